// Pair records made and taken apart on the evaluator's hot path, on raw
// records whose references the caller owns.
//
// A pair that nobody else holds is taken apart by stealing its children's
// references, and a redex is released by the evaluator itself; the records
// so freed go straight back to the record store, whose free lists hand
// them to the next pairs made.
#pragma once

#include <cstdint>

#include "values/node.h"
#include "values/recstore.h"

inline bool lastref(const NodeRec* r) { return (r->head & nodecountmask) == 1; }
// Raises the count by one, as noderaise does, inline for the hot path.
inline void countup(NodeRec* r) {
  uint64_t count = (r->head + 1) & nodecountmask;
  MUST(count != 0);  // the count overflowed its 30 bits
  r->head = (r->head & ~nodecountmask) | count;
}
// Lowers a count known to stay above 0.
inline void countdown(NodeRec* r) { r->head = (r->head & ~nodecountmask) | ((r->head - 1) & nodecountmask); }

// A new pair (l r) with one reference; the references on l and r are taken
// over.
inline NodeRec* pairnew(NodeRec* l, NodeRec* r) {
  PairRec* s = static_cast<PairRec*>(recnew(sizeof(PairRec)));
  s->head = 1;  // one reference, nothing computed yet
  s->left = l;
  s->right = r;
  return reinterpret_cast<NodeRec*>(s);
}

// Takes over the reference on the pair p and hands out one reference on each
// of its children.
inline void pairopen(NodeRec* p, NodeRec*& l, NodeRec*& r) {
  l = leftrec(p);
  r = rghtrec(p);
  if (lastref(p)) {
    recfree(p);  // the children's references pass to the caller
    return;
  }
  countup(l);
  countup(r);
  countdown(p);
}

// The release of a whole term whose top has lost its last reference.
void termfreeall(NodeRec* r);

// Releases one reference on r as nodefree does. Null is ignored.
inline void termfree(NodeRec* r) {
  if (!r) return;
  if (!lastref(r)) {
    countdown(r);
    return;
  }
  if (atomtest(r)) {
    nodefree(r);
    return;
  }
  termfreeall(r);
}
