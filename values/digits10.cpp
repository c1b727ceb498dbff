#include "values/digits10.h"

#include <algorithm>
#include <cstring>

#include "foundation/halting.h"
#include "values/declimbs.h"

namespace {

// Length of a Digits without its high zeros.
int64_t digstrim(const Text& x) {
  const unsigned char* p = textdata(x);
  int64_t n = textleng(x);
  while (n > 0 && p[n - 1] == '0') --n;
  return n;
}

// x < y by value, high zeros ignored.
bool digsless(const Text& x, const Text& y) {
  int64_t nx = digstrim(x), ny = digstrim(y);
  if (nx != ny) return nx < ny;
  const unsigned char *p = textdata(x), *q = textdata(y);
  for (int64_t i = nx; i-- > 0;)
    if (p[i] != q[i]) return p[i] < q[i];
  return false;
}

Text repeat(unsigned char c, int64_t n) {
  Text t = textsize(n);
  if (n > 0) haltfill(textwrit(t), c, static_cast<size_t>(n));
  return t;
}

// The length rule of the schoolbook product: each partial product keeps the
// length of the longer factor, shifted, so the sum never has fewer digits
// than la + lb - 1; an empty factor gives the empty product.
int64_t multwide(int64_t la, int64_t lb, const DecLimbs& product) {
  if (la == 0 || lb == 0) return 0;
  // Lengths can only grow this far when a factor carries high zeros; keep
  // the arithmetic defined, the allocation of the result fails anyway.
  constexpr int64_t huge = INT64_MAX / 4;
  int64_t w = la >= huge || lb >= huge ? huge : la + lb - 1;
  return std::max(w, tenswide(product));
}

bool negative(const Text& t) { return textleng(t) > 1 && textdata(t)[0] == '0'; }

}  // namespace

Text decidigs(Text t) {
  const unsigned char* p = textdata(t);
  int64_t n = textleng(t), i = 0;
  while (i < n && p[i] == '0') ++i;
  Text r = textsize(n - i);
  if (n == i) return r;
  unsigned char* q = textwrit(r);
  for (int64_t k = 0; k < n - i; ++k) q[k] = p[n - 1 - k];
  return r;
}

Text decitext(Text x) {
  int64_t n = digstrim(x);
  if (n == 0) return textcstr("0");
  const unsigned char* p = textdata(x);
  Text r = textsize(n);
  unsigned char* q = textwrit(r);
  for (int64_t k = 0; k < n; ++k) q[k] = p[n - 1 - k];
  return r;
}

bool decizero(Text x) { return digstrim(x) == 0; }

bool deciunit(Text x) { return textleng(x) > 0 && textdata(x)[0] == '1' && digstrim(x) == 1; }

bool decieven(Text x) {
  if (textleng(x) == 0) return true;
  unsigned char c = textdata(x)[0];
  return c == '0' || c == '2' || c == '4' || c == '6' || c == '8';
}

bool decicmpr(Text x, Text y) { return digsless(x, y); }

bool decigteq(Text x, Text y) { return !digsless(y, x); }

Text deciadds(Text x, Text y) {
  DecLimbs s = tensadds(tensrevs(x), tensrevs(y));
  int64_t n = std::max({textleng(x), textleng(y), tenswide(s)});
  return tensdigs(s, n);
}

Text decisubs(Text x, Text y) {
  MUST(!digsless(x, y));
  return tensdigs(tenssubs(tensrevs(x), tensrevs(y)), textleng(x));
}

Text decidigit(signed char d, Text x) {
  MUST(d >= 0);
  MUST(d < 10);
  DecLimbs p = tensmuls(tensrevs(x), static_cast<uint64_t>(d));
  return tensdigs(p, std::max(textleng(x), tenswide(p)));
}

Text decishift(Text x, int64_t i) {
  if (i >= 0) return textjoin(repeat('0', i), x);
  if (-i >= textleng(x)) return textcstr("0");
  return texttail(x, -i);
}

Text decimult(Text x, Text y) {
  DecLimbs p = tensmult(tensrevs(x), tensrevs(y));
  return tensdigs(p, multwide(textleng(x), textleng(y), p));
}

Text decimods(Text x, Text y) {
  DecLimbs b = tensrevs(y);
  // Long division by zero subtracts nothing from any partial remainder.
  if (b.empty()) return x;
  DecLimbs r;
  tensdivs(tensrevs(x), b, nullptr, &r);
  return tensdigs(r, textleng(x));
}

Text decidivs(bool down, Text x, Text y) {
  DecLimbs a = tensrevs(x), b = tensrevs(y);
  if (b.empty()) {
    // Every trial digit against a zero divisor comes out 9.
    int64_t n = textleng(x);
    if (down || a.empty()) return repeat('9', n);
    return textjoin(repeat('0', n), textcstr("1"));
  }
  DecLimbs q, r;
  tensdivs(a, b, &q, &r);
  if (!down && !r.empty()) q = tensadds(q, tenssmall(1));
  return tensdigs(q, tenswide(q));
}

Text decipowr(Text x, Text y) {
  DecLimbs e = tensrevs(y);
  if (e.empty()) return textcstr("1");
  if (tensunit(e)) return x;
  // Square and multiply from the exponent's top binary digit down: the
  // same products, in the same order, as halving the exponent recursively,
  // so each step's digit count follows the product rule.
  std::vector<uint64_t> bits = tensbins(e);
  int top = 63 - __builtin_clzll(bits.back());
  DecLimbs a = tensrevs(x);
  int64_t la = textleng(x);
  DecLimbs p = a;
  int64_t lp = la;
  for (size_t w = bits.size(); w-- > 0;) {
    for (int i = w + 1 == bits.size() ? top - 1 : 63; i >= 0; --i) {
      DecLimbs sq = tenssqua(p);
      int64_t lsq = multwide(lp, lp, sq);
      if ((bits[w] >> i) & 1) {
        p = tensmult(a, sq);
        lp = multwide(la, lsq, p);
      } else {
        p = static_cast<DecLimbs&&>(sq);
        lp = lsq;
      }
    }
  }
  return tensdigs(p, lp);
}

bool decitest(Text t) {
  if (textleng(t) == 0) return false;
  const unsigned char* p = textdata(t);
  if (p[0] == '0') return p[1] != '0';  // p[1] is the final 0 byte for "0"
  return p[0] >= '1' && p[0] <= '9';
}

void decicheck(Text t) { MUST(decitest(static_cast<Text&&>(t))); }

bool decisign(Text t) {
  decicheck(t);
  return !negative(t);
}

Text decimake(bool plus, Text m) {
  MUST(textleng(m) > 0);
  if (textleng(m) == 1 && textdata(m)[0] == '0') return m;
  MUST(textdata(m)[0] != '0');
  if (plus) return m;
  return textjoin(textcstr("0"), static_cast<Text&&>(m));
}

Text decinega(Text t) {
  decicheck(t);
  if (textleng(t) == 1 && textdata(t)[0] == '0') return t;
  if (negative(t)) return texttail(t, 1);
  return textjoin(textcstr("0"), static_cast<Text&&>(t));
}

Text deciplus(Text t, Text u) {
  bool s = decisign(t), v = decisign(u);
  DecLimbs a = tensmagn(t), b = tensmagn(u);
  if (s == v) return tenstext(tensadds(a, b), !s);
  if (tenscmpr(a, b) < 0) return tenstext(tenssubs(b, a), !v);
  return tenstext(tenssubs(a, b), !s);
}

Text decihalf(Text t) {
  bool s = decisign(t);
  if (textleng(t) == 1) {
    if (textdata(t)[0] == '0') return t;
  }
  DecLimbs q;
  tensdivs(tensmagn(t), tenssmall(2), &q, nullptr);
  return tenstext(q, !s);
}

Node decinode(Text t) {
  decicheck(t);
  return atomfrom(static_cast<Text&&>(t));
}
