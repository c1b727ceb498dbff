#include "values/intarith.h"

#include "values/declimbs.h"
#include "values/digits10.h"
#include "values/encoders.h"
#include "values/integers.h"
#include "values/numerals.h"

// The drivers read each operand's signed decimal text once and compute on
// its magnitude in machine words; the results are the decimal atoms that the
// digit-string routines of values/digits10.h would give.

namespace {

// The decimal text of an operand; false for a list that is no numeral.
bool operand(const Node& x, Text& t) {
  hintmust(x);
  t = hinttext(x);
  return textleng(t) > 0;
}

bool notnega(const Text& t) { return !(textleng(t) > 1 && textdata(t)[0] == '0'); }

DecLimbs magnitude(const Text& t) {
  const unsigned char* p = textdata(t);
  int64_t n = textleng(t), i = 0;
  while (i < n && p[i] == '0') ++i;
  return tensread(p + i, n - i);
}

// Floored or ceiled quotient of two magnitudes, b not zero.
DecLimbs quotient(bool down, const DecLimbs& a, const DecLimbs& b) {
  DecLimbs q, r;
  tensdivs(a, b, &q, &r);
  if (!down && !r.empty()) q = tensadds(q, tenssmall(1));
  return q;
}

Node wrong() { return atomcstr("Z"); }

}  // namespace

bool hintword(const NodeRec* r, int64_t& v) {
  if (!atomtest(r)) return false;
  const unsigned char* p = atombyts(r);
  if (p[0] < '0' || p[0] > '9') return false;
  // A number atom's length field holds its size, unless it is too long for
  // the field.
  int64_t n = nodeleng(r) ? nodeleng(r) : atomsizerec(r);
  if (n < 1 || n > 18) return false;
  if (p[0] == '0' && p[1] == '0') return false;
  int64_t i = 0;
  if (p[0] == '0') {
    if (n == 1) {
      v = 0;
      return true;
    }
    i = 1;
  }
  int64_t m = 0;
  for (; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    m = m * 10 + (p[i] - '0');
  }
  v = p[0] == '0' ? -m : m;
  return true;
}

Node plushint(Node x, Node y) {
  int64_t a, b;
  if (hintword(x.rec, a) && hintword(y.rec, b)) return longnumb(a + b);
  Text tx, ty;
  if (!operand(x, tx) || !operand(y, ty)) return wrong();
  Text sum = deciplus(tx, ty);
  decicheck(sum);
  return atomfrom(sum);
}

Node dashhint(Node x, Node y) {
  int64_t a, b;
  if (hintword(x.rec, a) && hintword(y.rec, b)) return longnumb(a - b);
  Text tx, ty;
  if (!operand(x, tx) || !operand(y, ty)) return wrong();
  Text diff = deciplus(tx, decinega(ty));
  decicheck(diff);
  return atomfrom(diff);
}

Node multhint(Node x, Node y) {
  Text tx, ty;
  if (!operand(x, tx) || !operand(y, ty)) return wrong();
  bool nega = notnega(tx) != notnega(ty);
  DecLimbs p = tensmult(magnitude(tx), magnitude(ty));
  return atomfrom(tenstext(p, nega));
}

Node overhint(Node x, Node y) {
  Text tx, ty;
  if (!operand(x, tx) || !operand(y, ty)) return wrong();
  DecLimbs b = magnitude(ty);
  if (b.empty()) return wrong();
  bool same = notnega(tx) == notnega(ty);
  // Signs that differ: the magnitudes' quotient rounded up, then negated.
  return atomfrom(tenstext(quotient(same, magnitude(tx), b), !same));
}

Node centhint(Node x, Node y) {
  Text tx, ty;
  if (!operand(x, tx) || !operand(y, ty)) return wrong();
  DecLimbs b = magnitude(ty);
  if (b.empty()) return wrong();
  DecLimbs r;
  tensdivs(magnitude(tx), b, nullptr, &r);
  if (notnega(tx) != notnega(ty) && !r.empty()) r = tenssubs(b, r);
  return atomfrom(tenstext(r, false));
}

Node powahint(Node x, Node y) {
  Text tx, ty;
  if (!operand(x, tx) || !operand(y, ty)) return wrong();
  if (!notnega(ty)) return atomcstr("0");
  DecLimbs e = magnitude(ty);
  if (e.empty()) return atomcstr("1");
  unsigned char last = textdata(ty)[textleng(ty) - 1];
  bool nega = !notnega(tx) && ((last - '0') & 1);
  DecLimbs a = magnitude(tx);
  // 0 and 1 stay as they are under any positive exponent, however long.
  if (a.empty() || tensunit(a)) return atomfrom(tenstext(a, nega));
  std::vector<uint64_t> bits = tensbins(e);
  if (bits.size() == 1) return atomfrom(tenstext(tenspowr(a, bits[0]), nega));
  // An exponent of 2^64 or more: the power has more digits than any memory
  // holds, so this runs until memory gives out, as any exact method must.
  DecLimbs p = a;
  for (size_t w = bits.size(); w-- > 0;) {
    int top = w + 1 == bits.size() ? 62 - __builtin_clzll(bits[w]) : 63;
    for (int i = top; i >= 0; --i) {
      p = tenssqua(p);
      if ((bits[w] >> i) & 1) p = tensmult(p, a);
    }
  }
  return atomfrom(tenstext(p, nega));
}

Node hintnega(Node x) {
  hintmust(x);
  if (atomtest(x.rec)) {
    const unsigned char* p = atombyts(x.rec);
    if (p[0] == 'K' || (p[0] == '0' && atomsizerec(x.rec) == 1)) return x;
    if (p[0] == '0') return atomfrom(texttail(atomtext(x), 1));
    return atomfrom(textjoin(textcstr("0"), atomtext(x)));
  }
  Text t = numbdeci(x);
  if (textleng(t) == 0) return wrong();
  return atomfrom(decinega(t));
}

Node overstep(bool down, Node a, Node b) {
  natlmust(a);
  natlmust(b);
  if (numbzero(b)) return atomcstr("K");
  return atomfrom(tenstext(quotient(down, magnitude(hinttext(a)), magnitude(hinttext(b))), false));
}
