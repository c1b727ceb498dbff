#include "values/numerals.h"

#include <cstring>
#include <string>

#include "foundation/evalplain.h"
#include "foundation/halting.h"
#include "foundation/must.h"
#include "values/declimbs.h"
#include "values/limbs.h"
#include "values/recstore.h"

namespace {

bool isdigitbyte(unsigned char c) { return c >= '0' && c <= '9'; }

bool bitsone(const Bits& b) { return textleng(b) == 1 && textdata(b)[0] == 1; }

// The Bits of value v, trimmed.
Bits limbsbits(const Limbs& v) { return limbbyts(v, (limbbits(v) + 7) / 8); }

// The cell shape ((J d) rest) with d an atom beginning "H" or "K": the
// digit's first byte, or 0 for any other shape.
unsigned char celldigit(const NodeRec* r) {
  if (atomtest(r)) return 0;
  const NodeRec* cell = leftrec(r);
  MUST(cell != nullptr);
  if (atomtest(cell)) return 0;
  const NodeRec* head = leftrec(cell);
  const NodeRec* digit = rghtrec(cell);
  MUST(head != nullptr);
  MUST(digit != nullptr);
  if (!atomtest(head) || atombyts(head)[0] != 'J') return 0;
  if (!atomtest(digit)) return 0;
  unsigned char d = atombyts(digit)[0];
  return d == 'H' || d == 'K' ? d : 0;
}

// The index of the lowest set bit of v above bit 0; v has one.
int64_t lowestabove0(const Limbs& v) {
  for (size_t i = 0;; ++i) {
    haltstep(static_cast<int64_t>(i));
    uint64_t w = i ? v[i] : v[i] & ~uint64_t{1};
    if (w) return static_cast<int64_t>(i) * 64 + __builtin_ctzll(w);
  }
}

// The number of "0" bytes p[0, n) begins with, eight a step: the fractions
// between 0 and 1 begin with as many as they have binary places.
int64_t zerorun(const unsigned char* p, int64_t n) {
  constexpr uint64_t zeros = 0x3030303030303030ull;
  int64_t z = 0;
  for (int64_t step = 0; z + 8 <= n; z += 8, ++step) {
    haltstep(step);
    uint64_t w;
    std::memcpy(&w, p + z, 8);
    if (w != zeros) break;
  }
  while (z < n && p[z] == '0') ++z;
  return z;
}

}  // namespace

Text bitstext(const Bits& b) {
  Bits t = bitstrim(b);
  MUST(bitsmore(t));
  if (textleng(t) == 1 && textdata(t)[0] == 2) return textcstr("00");
  if (textleng(t) == 1 && textdata(t)[0] == 3) return textcstr("0");
  Limbs v = limbtext(t);
  int64_t zeros;       // "0" bytes in front of the digits
  Limbs rest;          // the number the digits write, when there are any
  bool some = true;
  if (limbgetbit(v, 0)) {
    zeros = limbgetbit(v, 1) ? 0 : 1;
    rest = limbshr(v, 2);
  } else {
    int64_t e = limbbits(v) - 1;
    int64_t p = lowestabove0(v);  // at most e: the end marker is set
    zeros = p + 1;  // "00" and p - 1 zeros
    some = p != e;
    if (some) rest = limbshr(v, p + 1);
  }
  recwant(static_cast<uint64_t>(zeros + decibound(limbbits(rest))), true);
  std::string digits;  // the decimal part, possibly none
  if (some) digits = limbdeci(rest);
  int64_t n = static_cast<int64_t>(digits.size());
  Text out = textsize(zeros + n);
  unsigned char* w = textwrit(out);
  haltfill(w, '0', static_cast<size_t>(zeros));
  haltcopy(w + zeros, digits.data(), static_cast<size_t>(n));
  return out;
}

Bits bitsdecimal(const Text& t) {
  int64_t n = textleng(t);
  const unsigned char* p = textdata(t);
  MUST(n > 0);
  if (p[0] == '0' && n == 1) return textchar(3);
  if (p[0] == '0' && p[1] == '0') {
    int64_t z = zerorun(p + 2, n - 2);
    Limbs v;
    limbsetbit(v, z + 1);
    if (2 + z < n) v = limbadds(v, limbshl(decilimb(p + 2 + z, n - 2 - z), z + 2));
    return limbsbits(v);
  }
  if (p[0] == '0') {
    Bits rest = bitsdecimal(texttail(t, 1));
    if (bitsget(1, rest)) bitsset(1, 0, rest);
    return bitstrim(rest);
  }
  Limbs d = decilimb(p, n);
  return limbsbits(limbadds(limbshl(d, 2), Limbs{3}));
}

Node bitsnode(const Bits& b) {
  bitscheck(b);
  if (bitsone(b)) return atomcstr("K");
  return atomfrom(bitstext(b));
}

Node bitsterm(const Bits& b) {
  int64_t size = bitssize(b);
  // A pair for each digit, asked for before the list is built.
  recwant(static_cast<uint64_t>(size) * sizeof(PairRec), false);
  Node list = atomcstr("K");
  if (size == 0) return list;
  Node jay = atomcstr("J");
  // Every cell's head is one of two shared pairs (J K) and (J H).
  Node one = applmake(jay, list), zero = applmake(jay, atomcstr("H"));
  const unsigned char* p = textdata(b);
  haltblocksdown(size, [&](int64_t from, int64_t to) {
    for (int64_t i = to; i-- > from;) list = applmake((p[i / 8] >> (i % 8)) & 1 ? one : zero, list);
  });
  return list;
}

bool listtest(const Node& x) {
  MUST(x.rec != nullptr);
  if (atomtest(x.rec)) {
    unsigned char c = atombyts(x.rec)[0];
    return c == 'K' || isdigitbyte(c);
  }
  return celldigit(x.rec) != 0;
}

void listmust(const Node& x) { MUST(listtest(x)); }

Bits listbits(const Node& x) {
  listmust(x);
  Limbs digits;
  int64_t count = 0;
  const NodeRec* r = x.rec;
  while (!atomtest(r)) {
    haltstep(count);
    unsigned char d = celldigit(r);
    if (!d) return Text();
    if (d == 'K') limbsetbit(digits, count);
    ++count;
    r = rghtrec(r);
    MUST(r != nullptr);
  }
  unsigned char c = atombyts(r)[0];
  if (c == 'K') {
    limbsetbit(digits, count);
    return limbsbits(digits);
  }
  if (!isdigitbyte(c)) return Text();
  // A decimal atom's digits continue the list, its end marker on top.
  Bits tail = bitsdecimal(atomtext(nodehold(const_cast<NodeRec*>(r))));
  return limbsbits(limbadds(digits, limbshl(limbtext(tail), count)));
}

Text numbdeci(const Node& x) {
  // An atom of digits alone is already the decimal atom text of its
  // numeral: every such text reads into a numeral that writes back to the
  // same bytes. Copying them costs what printing the atom does; the round
  // trip through the numeral costs two conversions of the whole number,
  // a thousand times that at a million digits.
  if (!evalplain && atomtest(x.rec)) {
    const unsigned char* p = atombyts(x.rec);
    int64_t n = atomsizerec(x.rec);
    if (n > 0 && tenspure(p, n)) {
      Text out = textsize(n);
      haltcopy(textwrit(out), p, static_cast<size_t>(n));
      return out;
    }
  }
  Bits b = listbits(x);
  if (!bitsnorm(b)) return Text();
  if (bitsone(b)) return textcstr("K");
  return bitstext(b);
}

Node decihead(const Text& t) {
  bool fraction = textleng(t) >= 2 && textdata(t)[0] == '0' && textdata(t)[1] == '0';
  return atomcstr(fraction ? "H" : "K");
}

Node decirest(const Text& t) {
  Bits b = bitsdecimal(t);
  if (textleng(b) == 1 && (textdata(b)[0] == 2 || textdata(b)[0] == 3)) return atomcstr("K");
  return atomfrom(bitstext(bitsdivsmall(b, 2)));
}
