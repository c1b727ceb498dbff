#include "values/integers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/halting.h"
#include "values/numerals.h"
#include "values/reals.h"

namespace {

const unsigned char* payload(const Node& x) { return atombyts(x.rec); }

bool digitbyte(unsigned char c) { return c >= '0' && c <= '9'; }

// An atom whose payload is exactly "0".
bool atomnought(const Node& x) {
  return atomtest(x.rec) && payload(x)[0] == '0' && atomsizerec(x.rec) == 1;
}

// A decimal atom in integer form: "0", "0" and a non-zero digit, or a
// digit 1 to 9 first.
bool atomwhole(const Node& x) {
  if (!atomtest(x.rec)) return false;
  const unsigned char* p = payload(x);
  if (p[0] == '0') return p[1] != '0';
  return p[0] >= '1' && p[0] <= '9';
}

// The first cell of a numeral list of an integer: ((J K) rest). Each broken
// part of the shape is its own check.
void cellmust(const Node& x) {
  NodeRec* cell = leftrec(x.rec);
  MUST(!atomtest(cell));
  NodeRec* head = leftrec(cell);
  MUST(atomtest(head) && atombyts(head)[0] == 'J');
  NodeRec* digit = rghtrec(cell);
  MUST(atomtest(digit) && atombyts(digit)[0] == 'K');
}

// Magnitude order of two decimal texts, leading zeros ignored, as the
// digit strings compare.
bool magnless(const Text& a, const Text& b) {
  const unsigned char *p = textdata(a), *q = textdata(b);
  int64_t na = textleng(a), nb = textleng(b), i = 0, j = 0;
  while (i < na && p[i] == '0') ++i;
  while (j < nb && q[j] == '0') ++j;
  if (na - i != nb - j) return na - i < nb - j;
  // The digits from the first that differs, found a block at a time.
  for (; i < na; i += haltspan, j += haltspan) {
    int64_t n = std::min(haltspan, na - i);
    if (int c = std::memcmp(p + i, q + j, static_cast<size_t>(n))) return c < 0;
    haltpoll();
  }
  return false;
}

}  // namespace

Text hinttext(const Node& x) {
  if (atomtest(x.rec)) return atomtext(x);
  return numbdeci(x);
}

bool hinttest(Node x) {
  if (atomtest(x.rec)) return payload(x)[0] == 'K' || atomwhole(x);
  NodeRec* cell = leftrec(x.rec);
  if (atomtest(cell)) return false;
  NodeRec* head = leftrec(cell);
  NodeRec* digit = rghtrec(cell);
  return atomtest(head) && atombyts(head)[0] == 'J' && atomtest(digit) && atombyts(digit)[0] == 'K';
}

void hintmust(Node x) { MUST(hinttest(static_cast<Node&&>(x))); }

bool numbzero(Node x) {
  if (atomtest(x.rec)) return payload(x)[0] == 'K' || atomnought(x);
  // A list counts by its value: the integer zero in any spelling.
  if (!listtest(x)) return false;
  Text t = numbdeci(x);
  return textleng(t) == 1 && textdata(t)[0] == '0';
}

bool signtest(Node x) {
  if (atomtest(x.rec)) return !(payload(x)[0] == '0' && atomsizerec(x.rec) != 1);
  // The decimal form of a numeral is negative exactly when its first two
  // digits are not both 1; a list that is no numeral has no sign.
  Bits b = listbits(x);
  if (!bitsnorm(b)) return true;
  return bitsget(0, b) && bitsget(1, b);
}

bool natltest(Node x) {
  if (atomtest(x.rec)) {
    unsigned char c = payload(x)[0];
    return c == 'K' || atomnought(x) || (c >= '1' && c <= '9');
  }
  if (!hinttest(x)) return false;
  Bits b = listbits(x);
  return bitsnorm(b) && bitsget(1, b);
}

void natlmust(Node x) { MUST(natltest(static_cast<Node&&>(x))); }

bool hintodd(Node x) {
  hintmust(x);
  if (atomtest(x.rec)) {
    if (payload(x)[0] == 'K') return false;
    unsigned char last = payload(x)[atomsizerec(x.rec) - 1];
    return (last - '0') & 1;
  }
  return bitsget(2, listbits(x));
}

int64_t numbbitlen(Node x) {
  hintmust(x);
  int64_t count = 0;
  const NodeRec* r = x.rec;
  while (!atomtest(r)) {
    ++count;
    r = rghtrec(r);
  }
  if (!digitbyte(atombyts(r)[0])) return count;
  // The decimal atom's end marker is the last of the binary digits of its
  // list form.
  return count + bitslen(bitsdecimal(atomtext(nodehold(const_cast<NodeRec*>(r))))) - 1;
}

Node numbmagn(Node x) {
  if (atomtest(x.rec)) {
    const unsigned char* p = payload(x);
    if (p[0] == 'K') return atomcstr("0");
    MUST(atomwhole(x));
    if (p[0] != '0' || atomsizerec(x.rec) == 1) return x;
    return atomfrom(texttail(atomtext(x), 1));
  }
  cellmust(x);
  Bits b = listbits(x);
  if (!bitsnorm(b)) return atomcstr("Z");
  bitsset(1, 1, b);
  return bitsnode(b);
}

uint64_t numbuint(Node x) {
  if (atomwhole(x)) {
    // The low 64 bits of the magnitude, by Horner's rule modulo 2^64.
    const unsigned char* p = payload(x);
    int64_t n = atomsizerec(x.rec);
    uint64_t v = 0;
    haltblocks(n, [&](int64_t from, int64_t to) {
      for (int64_t i = from == 0 && p[0] == '0' ? 1 : from; i < to; ++i) v = v * 10 + static_cast<uint64_t>(p[i] - '0');
    });
    return v;
  }
  Bits b = listbits(x);
  uint64_t v = 0;
  for (int i = 0; i < 64; ++i) v |= static_cast<uint64_t>(bitsget(i + 2, b)) << i;
  return v;
}

int64_t numblong(Node x) {
  bool plus = signtest(x);
  uint64_t v;
  if (atomtest(x.rec)) {
    v = numbuint(numbmagn(x));
  } else {
    cellmust(x);
    v = numbuint(x);  // the magnitude's bits, as those of its magnitude atom
  }
  return static_cast<int64_t>(plus ? v : 0 - v);
}

int64_t numbpeek(Node x) { return numblong(static_cast<Node&&>(x)); }

Node numbfloat(Node x) {
  hintmust(x);
  bool plus = signtest(x);
  Node m = numbmagn(x);
  Text digits = atomtext(m);
  if (!digitbyte(textdata(digits)[0])) return m;  // "Z": a list that is no numeral
  // 310 digits or more pass the largest double, whatever they are: the C
  // library would read every one of them, a long time for a long number
  // that nothing could stop.
  if (textleng(digits) > 309) return realatom(plus ? HUGE_VAL : -HUGE_VAL);
  std::string s = plus ? "" : "-";
  s.append(textchrs(digits), static_cast<size_t>(textleng(digits)));
  return realatom(std::strtod(s.c_str(), nullptr));
}

Bits hintbits(Node x) {
  hintmust(x);
  if (atomtest(x.rec)) return bitsdivsmall(bitsdecimal(atomtext(x)), 2);
  return bitsdivsmall(listbits(x), 2);
}

Node hintnumb(Node x) {
  Bits h = hintbits(static_cast<Node&&>(x));
  int64_t n = textleng(h);
  if (n == 0) return atomcstr("Z");
  if (n == 1 && textdata(h)[0] == 1) return atomcstr("00");
  // Magnitude bit e goes to the fraction position 2e + 1, the sign to
  // position 0; the numeral is twice that, so bit i of h lands at 2i and
  // the sign at 1.
  Bits f = bitszero(16 * n);
  unsigned char* q = textwrit(f);
  const unsigned char* p = textdata(h);
  if (p[0] & 1) q[0] |= 2;
  for (int64_t i = 1; i < 8 * n; ++i) {
    haltstep(i);
    if ((p[i / 8] >> (i % 8)) & 1) q[(2 * i) / 8] |= static_cast<unsigned char>(1u << ((2 * i) % 8));
  }
  return atomfrom(bitstext(f));
}

bool hintless(Node a, Node b) {
  hintmust(a);
  hintmust(b);
  bool s = signtest(a), t = signtest(b);
  if (s != t) return t;
  Text ta = hinttext(a), tb = hinttext(b);
  return s ? magnless(ta, tb) : magnless(tb, ta);
}

bool hintunder(Node a, Node b) { return !hintless(static_cast<Node&&>(a), static_cast<Node&&>(b)); }
