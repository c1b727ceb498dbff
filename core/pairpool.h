// Pair records made and taken apart on the evaluator's hot path, on raw
// records whose references the caller owns.
//
// A pair that nobody else holds is taken apart by stealing its children's
// references, and a redex is released by the evaluator itself; the records
// so freed are kept in a pool for the next pairs to be made, which saves the
// allocator a round trip per step. The pool holds records allocated exactly
// as the node store allocates pairs, so any pair made here may later be
// released by nodefree. Under AddressSanitizer the pool is off, so that a
// read of a released pair is still caught.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

#include "values/node.h"

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool pairpoolon = false;
#else
inline constexpr bool pairpoolon = true;
#endif

// Released pair records, linked through their left slot.
struct PairPool {
  PairRec* first = nullptr;
  size_t size = 0;
  uint64_t reused = 0;
  ~PairPool();
};
inline PairPool pairpool;

// Enough for the records a long continuation leaves when it unwinds, small
// enough not to keep memory the rest of the process wants.
inline constexpr size_t pairpoolmost = size_t{1} << 16;

inline bool lastref(const NodeRec* r) { return (r->head & nodecountmask) == 1; }
// Raises the count by one, as noderaise does, inline for the hot path.
inline void countup(NodeRec* r) {
  uint64_t count = (r->head + 1) & nodecountmask;
  MUST(count != 0);  // the count overflowed its 30 bits
  r->head = (r->head & ~nodecountmask) | count;
}
// Lowers a count known to stay above 0.
inline void countdown(NodeRec* r) { r->head = (r->head & ~nodecountmask) | ((r->head - 1) & nodecountmask); }

// Keeps the record of a pair whose last reference went (its children are
// the caller's business).
inline void shellfree(NodeRec* r) {
  if (pairpoolon && pairpool.size < pairpoolmost) {
    PairRec* s = reinterpret_cast<PairRec*>(r);
    s->left = reinterpret_cast<NodeRec*>(pairpool.first);
    pairpool.first = s;
    ++pairpool.size;
    return;
  }
  std::free(r);
}

// A new pair (l r) with one reference; the references on l and r are taken
// over.
inline NodeRec* pairnew(NodeRec* l, NodeRec* r) {
  PairRec* s;
  if (pairpoolon && pairpool.first) {
    s = pairpool.first;
    pairpool.first = reinterpret_cast<PairRec*>(s->left);
    --pairpool.size;
    ++pairpool.reused;
  } else {
    s = static_cast<PairRec*>(std::malloc(sizeof(PairRec)));
    if (!s) throw std::bad_alloc();
  }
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
    shellfree(p);
    return;
  }
  countup(l);
  countup(r);
  countdown(p);
}

// The release of a whole term whose top has lost its last reference.
void termfreeall(NodeRec* r);

// Releases one reference on r as nodefree does, keeping the records of the
// pairs it frees in the pool. Null is ignored.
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

// The number of pairs made from a pooled record so far (the rest come from
// the allocator).
inline uint64_t poolreuse() { return pairpool.reused; }
