#include "values/vectors.h"

#include <cstring>
#include <utility>

#include "foundation/halting.h"
#include "values/recstore.h"

namespace {

unsigned char* slotat(NodeRec* v, int64_t i) { return atombyts(v) + 1 + 8 * i; }

void slotset(NodeRec* v, int64_t i, NodeRec* x) { std::memcpy(slotat(v, i), &x, sizeof x); }

// A new vector record of n slots, all empty, held by the returned handle.
// A count beyond the length field would be cut short there, leaving slots
// that no one releases or reads: it is refused as a broken invariant.
Node craynew(int64_t n) {
  MUST(n >= 0 && n <= craymost);
  NodeRec* r = atomraw(1 + 8 * static_cast<size_t>(n));
  atombyts(r)[0] = 10;
  nodesetleng(r, static_cast<uint64_t>(n));
  return nodehold(r);
}

// Copies n slots of src from index from into dst at index to, each filled
// slot gaining a reference.
void slotcopy(NodeRec* dst, int64_t to, const NodeRec* src, int64_t from, int64_t n) {
  haltblocks(n, [&](int64_t lo, int64_t hi) {
    for (int64_t i = lo; i < hi; ++i) {
      NodeRec* s = crayraw(src, from + i);
      if (s) noderaise(s);
      slotset(dst, to + i, s);
    }
  });
}

bool emptier(const Node& x) { return atomtest(x.rec) && atombyts(x.rec)[0] == 'U'; }

// The slot value x stands for: null for the atom "U", else x with one more
// reference.
NodeRec* slotvalue(const Node& x) {
  if (emptier(x)) return nullptr;
  noderaise(x.rec);
  return x.rec;
}

}  // namespace

void crayfill(NodeRec* v, int64_t i, NodeRec* x) {
  MUST(i >= 0 && i < craysize(v) && crayraw(v, i) == nullptr);
  if (x) noderaise(x);
  slotset(v, i, x);
}

NodeRec* crayraw(const NodeRec* v, int64_t i) {
  NodeRec* s;
  std::memcpy(&s, atombyts(v) + 1 + 8 * i, sizeof s);
  return s;
}

void craycheck(Node v) { MUST(atomtest(v.rec) && atombyts(v.rec)[0] == 10); }

Node craynone(int64_t n) { return craynew(n); }

Node crayplus(Node v, Node x) {
  craycheck(v);
  int64_t n = craysize(v.rec);
  Node r = craynew(n + 1);
  slotcopy(r.rec, 0, v.rec, 0, n);
  slotset(r.rec, n, slotvalue(x));
  return r;
}

Node crayadds(Node x, Node v) {
  craycheck(v);
  int64_t n = craysize(v.rec);
  Node r = craynew(n + 1);
  slotset(r.rec, 0, slotvalue(x));
  slotcopy(r.rec, 1, v.rec, 0, n);
  return r;
}

Node crayjoin(Node a, Node b) {
  craycheck(a);
  craycheck(b);
  int64_t na = craysize(a.rec), nb = craysize(b.rec);
  Node r = craynew(na + nb);
  slotcopy(r.rec, 0, a.rec, 0, na);
  slotcopy(r.rec, na, b.rec, 0, nb);
  return r;
}

Node craycopy(Node v) {
  int64_t n = craysize(v.rec);
  Node r = craynew(n);
  // The same header fields: slot count, class and flags, a count of one.
  r.rec->head = (v.rec->head & ~nodecountmask) | 1;
  slotcopy(r.rec, 0, v.rec, 0, n);
  return r;
}

Node crayslot(Node v, int64_t i) {
  MUST(i >= 0);
  MUST(i < craysize(v.rec));
  NodeRec* s = crayraw(v.rec, i);
  return s ? nodehold(s) : atomcstr("Z");
}

void crayput(Node v, int64_t i, const Node& x) {
  MUST(i >= 0);
  MUST(i < craysize(v.rec));
  // The new value gains its reference before the old one is released, so
  // storing the value the slot already holds is safe.
  NodeRec* value = slotvalue(x);
  NodeRec* old = crayraw(v.rec, i);
  slotset(v.rec, i, value);
  nodefree(old);
}

Node craylist(Node v) {
  craycheck(v);
  // Each cell is two pairs and an atom, asked for before the list is built:
  // a vector holds a slot in eight bytes.
  recwant(static_cast<uint64_t>(craysize(v.rec)) * 3 * recsmall, false);
  Node list = atomcstr("K");
  for (int64_t i = craysize(v.rec); i-- > 0;) {
    haltstep(i);
    list = applmake(applmake(atomcstr("J"), crayslot(v, i)), std::move(list));
  }
  return list;
}
