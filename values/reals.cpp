/*
 * Reals are kept in two forms: an atom holding a blank and the double's 8 bytes, and a tree of ((V
 * l) r) pairs over H/K leaves. realbits builds the tree from the bit pattern. realtest, realread,
 * realbyte and realwalk read a tree back through eightunder, which walks three V levels. realtest
 * or realbyte must pass before realread or realwalk is used, since the decoders assert the shape.
 */
#include "values/reals.h"

#include <cstdio>
#include <cstring>

#include "foundation/must.h"

namespace {

// The children of a V-node ((V l) r), or false when r is not one.
bool vnodeparts(const NodeRec* r, const NodeRec*& left, const NodeRec*& right) {
  if (atomtest(r)) return false;
  const NodeRec* head = leftrec(r);
  if (atomtest(head)) return false;
  const NodeRec* v = leftrec(head);
  // Only the first byte of the head is checked, so any atom beginning "V" serves as the V.
  if (!atomtest(v) || atombyts(v)[0] != 'V') return false;
  left = rghtrec(head);
  right = rghtrec(r);
  return true;
}

bool leaftest(const NodeRec* r) {
  if (!atomtest(r)) return false;
  unsigned char c = atombyts(r)[0];
  return c == 'H' || c == 'K';
}

// The subtrees three levels of V-nodes below r, left to right, into out[8];
// false when one of the seven V-nodes is missing.
bool eightunder(const NodeRec* r, const NodeRec* out[8]) {
  const NodeRec* level[8];
  int n = 1;
  level[0] = r;
  // Each pass doubles the frontier, from 1 to 2, 4 and then 8 subtrees. next is filled completely
  // before level is overwritten.
  for (int depth = 0; depth < 3; ++depth) {
    const NodeRec* next[8];
    for (int i = 0; i < n; ++i)
      if (!vnodeparts(level[i], next[2 * i], next[2 * i + 1])) return false;
    n *= 2;
    for (int i = 0; i < n; ++i) level[i] = next[i];
  }
  for (int i = 0; i < 8; ++i) out[i] = level[i];
  return true;
}

bool bytetree(const NodeRec* r) {
  const NodeRec* leaves[8];
  if (!eightunder(r, leaves)) return false;
  for (const NodeRec* leaf : leaves)
    if (!leaftest(leaf)) return false;
  return true;
}

unsigned char bytevalue(const NodeRec* r) {
  const NodeRec* leaves[8];
  MUST(eightunder(r, leaves));
  unsigned value = 0;
  for (int i = 0; i < 8; ++i) {
    MUST(leaftest(leaves[i]));
    // Leaf i sets bit i. For example, leaves H K H H H H H K give bits 1 and 7, which is 0x82, or
    // 130.
    if (atombyts(leaves[i])[0] == 'K') value |= 1u << i;
  }
  return static_cast<unsigned char>(value);
}

}  // namespace

Node realatom(double d) {
  unsigned char payload[9];
  // The leading blank is what realis tests. memcpy copies the double without alignment or aliasing
  // concerns.
  payload[0] = ' ';
  std::memcpy(payload + 1, &d, 8);
  return atomfrom(textmake(payload, 9));
}

bool realis(const Node& x) {
  MUST(x.rec != nullptr);
  return atomtest(x.rec) && atombyts(x.rec)[0] == ' ';
}

void realmust(const Node& x) { MUST(realis(x)); }

double realdubl(const Node& x) {
  realmust(x);
  double d;
  std::memcpy(&d, atombyts(x.rec) + 1, 8);
  return d;
}

uint64_t realpatt(const Node& x) {
  realmust(x);
  uint64_t b;
  std::memcpy(&b, atombyts(x.rec) + 1, 8);
  return b;
}

Text realtext(const Node& x) {
  double d = realdubl(x);
  char buf[99];
  int n = std::snprintf(buf, sizeof buf, "%e", d);
  // A "%e" text such as 1.500000e+00 fits easily; the check fails on an encoding error or
  // truncation.
  MUST(n > 0 && n < static_cast<int>(sizeof buf));
  return textmake(buf, n);
}

Node realbrak(const Node& x) {
  Text inner = realtext(x);
  Text out = textjoin(textchar('['), inner);
  textpush(out, ']');
  return atomfrom(out);
}

Node realbits(const Node& x) {
  uint64_t b = realpatt(x);
  Node h = atomcstr("H"), k = atomcstr("K"), v = atomcstr("V");
  Node level[64];
  for (int i = 0; i < 64; ++i) level[i] = (b >> i) & 1 ? k : h;
  // Pairs 64 nodes into 32, then 16, down to 1: six levels. Writing level[i] while reading 2i and
  // 2i+1 is safe because i ≤ 2i.
  for (int n = 32; n >= 1; n /= 2)
    for (int i = 0; i < n; ++i) level[i] = appltwo(v, level[2 * i], level[2 * i + 1]);
  return level[0];
}

bool realtest(const Node& x) {
  MUST(x.rec != nullptr);
  const NodeRec* bytes[8];
  // The eight subtrees are byte trees, one per byte of the pattern, left to right.
  if (!eightunder(x.rec, bytes)) return false;
  for (const NodeRec* t : bytes)
    if (!bytetree(t)) return false;
  return true;
}

Text realread(const Node& x) {
  MUST(x.rec != nullptr);
  const NodeRec* bytes[8];
  MUST(eightunder(x.rec, bytes));
  unsigned char out[8];
  for (int i = 0; i < 8; ++i) out[i] = bytevalue(bytes[i]);
  return textmake(out, 8);
}

bool realbyte(const Node& x) {
  MUST(x.rec != nullptr);
  return bytetree(x.rec);
}

unsigned char realwalk(const Node& x) {
  MUST(x.rec != nullptr);
  MUST(bytetree(x.rec));
  return bytevalue(x.rec);
}
