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
  if (nodelast(p)) {
    recfree(p);  // the children's references pass to the caller
    return;
  }
  noderaise(l);
  noderaise(r);
  nodeshed(p);
}

// The release of a whole term whose top has lost its last reference.
void termfreeall(NodeRec* r);

// Releases one reference on r, not null, as nodefree does.
inline void termlose(NodeRec* r) {
  if (!nodelast(r)) {
    nodeshed(r);
    return;
  }
  if (atomtest(r)) {
    nodefree(r);
    return;
  }
  termfreeall(r);
}

// The same, null ignored.
inline void termfree(NodeRec* r) {
  if (r) termlose(r);
}
