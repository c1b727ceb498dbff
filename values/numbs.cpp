/*
 * Reads Numbs into Fracs and back, either from a Frac the record keeps or by halving the numeral's
 * Bits, and answers "Z" when a list holds no numeral. It also converts between Numbs and doubles
 * by building the IEEE bit pattern directly. numbreal sets the sign and exponent with exposet and
 * ORs in the mantissa digits. realexact goes the other way, setting one Frac digit per set
 * mantissa bit.
 */
#include "values/numbs.h"

#include <cstring>

#include "foundation/must.h"
#include "values/numerals.h"
#include "values/reals.h"

namespace {

inline constexpr uint64_t quietnan = 0x7FF9000000000000ull;
inline constexpr uint64_t signmask = uint64_t{1} << 63;
inline constexpr uint64_t mantmask = (uint64_t{1} << 52) - 1;

uint64_t patternof(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

double doubleof(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

// The Frac of a Numb, or false when its list is no numeral further in.
bool numbread(const Node& x, Frac& f) {
  f = numbfrac(x);
  // numbfrac gives the empty Bits for a list that is no numeral further in, so a zero length means
  // there is no Frac.
  return textleng(f) != 0;
}

// Sets the digit of 2^e.
void fracset(int64_t e, Frac& f) { bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f); }

}  // namespace

bool numbtest(const Node& x) {
  MUST(x.rec != nullptr);
  const NodeRec* r = x.rec;
  if (atomtest(r)) {
    const unsigned char* p = atombyts(r);
    return p[0] == '0' && p[1] == '0';
  }
  const NodeRec* cell = leftrec(r);
  if (atomtest(cell)) return false;
  const NodeRec* head = leftrec(cell);
  const NodeRec* digit = rghtrec(cell);
  return atomtest(head) && atombyts(head)[0] == 'J' && atomtest(digit) && atombyts(digit)[0] == 'H';
}

void numbmust(const Node& x) { MUST(numbtest(x)); }

Frac numbfrac(const Node& x) {
  numbmust(x);
  Frac kept;
  // A record that keeps its Frac answers without walking its list.
  if (frackept(x.rec, kept)) return kept;
  Bits b = listbits(x);
  if (textleng(b) == 0) return b;
  return bitsdivsmall(b, 2);
}

bool numbodd(const Node& x) {
  numbmust(x);
  return bitsget(1, listbits(x));
}

bool numbcmpr(const Node& a, const Node& b) {
  bool sa = numbodd(a), sb = numbodd(b);
  // The signs differ, and numbodd is true for non-negative values, so a < b exactly when b is the
  // non-negative one.
  if (sa != sb) return sb;
  Frac fa = numbfrac(a), fb = numbfrac(b);
  // The larger magnitude is the smaller value among negative numbers.
  return sa ? fracless(fa, fb) : fracless(fb, fa);
}

Node numbcent(const Node& a, const Node& b) {
  numbmust(a);
  numbmust(b);
  Frac fa, fb;
  if (!numbread(a, fa) || !numbread(b, fb)) return atomcstr("Z");
  if (fraczero(fb)) return atomcstr("Z");
  return fracnode(fraccent(fa, fb));
}

Node numbdash(const Node& a, const Node& b) {
  numbmust(a);
  numbmust(b);
  Frac fa, fb;
  if (!numbread(a, fa) || !numbread(b, fb)) return atomcstr("Z");
  return fracnode(jjaa(fa, fracnega(fb)));
}

Node numbmult(const Node& a, const Node& b) {
  numbmust(a);
  numbmust(b);
  Frac fa, fb;
  if (!numbread(a, fa) || !numbread(b, fb)) return atomcstr("Z");
  return fracnode(fracmultop(fa, fb));
}

Node numbreal(const Node& x) {
  numbmust(x);
  Frac f;
  if (!numbread(x, f)) return atomcstr("Z");
  if (fraczero(f)) return realatom(0.0);
  // Bit 0 of a Frac is set for positive values; m sets it for both signs, so rakerank ranks the
  // magnitude alone.
  bool positive = bitsget(0, f);
  Frac m = f;
  bitsset(0, 1, m);
  int64_t e = rakerank(m);
  if (e > 1023 || e < -1074) return realatom(doubleof(quietnan));
  double d = positive ? 1.0 : -1.0;
  uint64_t mant = 0;
  // Normal range: the exponent field is e + 1023 (e = 0 gives 1023), and mantissa bit j takes the
  // digit of weight 2^(e-52+j).
  if (e >= -1022) {
    d = exposet(static_cast<int16_t>(e + 1023), d);
    // The leading digit is the hidden bit; lower digits are cut off.
    for (int j = 51; j >= 0; --j)
      if (fracdigit(e - 52 + j, m)) mant |= uint64_t{1} << j;
  } else {
    // Subnormal range: the field is 0, and mantissa bit j weighs 2^(j-1074).
    d = exposet(0, d);
    for (int j = 0; j <= 51; ++j)
      if (fracdigit(j - 1074, m)) mant |= uint64_t{1} << j;
  }
  // d comes from ±1.0, whose mantissa bits are all zero, so ORing in mant completes the pattern.
  return realatom(doubleof(patternof(d) | mant));
}

Node realexact(const Node& x) {
  uint64_t b = realpatt(x);
  int64_t field = static_cast<int64_t>((b >> 52) & 2047);
  // Both zeros, the infinities and the NaNs (field 2047) answer the fraction zero "00".
  if (b == signmask || field == 2047 || b == 0) return atomcstr("00");
  double d = doubleof(b);
  int64_t e;
  if (field >= 1) {
    e = field - 1023;
  } else {
    // In a subnormal, the leading digit is the highest set mantissa bit j, of weight 2^(j-1074).
    int j = 63 - __builtin_clzll(b & mantmask);  // b is no zero here
    e = j - 1074;
  }
  Frac f = (b & signmask) ? Text() : fracpluszero();
  fracset(e, f);
  if (e >= -1022) {
    for (int j = 51; j >= 0; --j)
      if (mantbit(j, d)) fracset(e - 52 + j, f);
  } else {
    // Subnormal digits below the leading one: mantissa bit k + 1074 weighs 2^k.
    for (int64_t k = e - 1; k >= -1074; --k)
      if (mantbit(k + 1074, d)) fracset(k, f);
  }
  return fracnode(f);
}

int mantbit(int64_t i, double d) {
  MUST(i >= 0);
  MUST(i <= 51);
  return static_cast<int>((patternof(d) >> i) & 1);
}

double exposet(int16_t e, double d) {
  MUST(e >= 0);
  MUST(e <= 2047);
  uint64_t b = patternof(d);
  // Clears the 11-bit exponent field at bits 52..62 and puts e there, keeping the sign and the
  // mantissa.
  b = (b & ~(uint64_t{2047} << 52)) | (static_cast<uint64_t>(e) << 52);
  return doubleof(b);
}
