#include "values/fracs.h"

#include <algorithm>
#include <cstring>

#include "foundation/failstop.h"
#include "foundation/halting.h"
#include "foundation/must.h"
#include "values/limbs.h"
#include "values/numerals.h"

namespace {

// A magnitude as m * 2^lo, m without low zero bits (zero: m empty, lo 0).
struct Scaled {
  Limbs m;
  int64_t lo = 0;
};

// Exponents stay far inside the range where their positions are computed.
inline constexpr int64_t exponentlimit = int64_t{1} << 60;

void scaledtidy(Scaled& s) {
  limbtrim(s.m);
  if (s.m.empty()) {
    s.lo = 0;
    return;
  }
  size_t w = 0;
  while (s.m[w] == 0) ++w;
  int64_t tz = static_cast<int64_t>(w) * 64 + __builtin_ctzll(s.m[w]);
  if (tz) s.m = limbshr(s.m, tz);
  s.lo += tz;
}

// The digits of f, its sign position ignored.
Scaled scaledread(const Frac& f) {
  const unsigned char* p = textdata(f);
  int64_t n = textleng(f);
  Scaled s;
  s.lo = -4 * n;  // below every exponent a Frac of n bytes holds
  // Room for every digit from the start: growing as they come would copy
  // the words so far again and again.
  haltgrow(s.m, static_cast<size_t>(n / 8 + 2));
  for (int64_t i = 0; i < n; ++i) {
    haltstep(i);
    unsigned c = p[i];
    if (i == 0) c &= ~1u;
    while (c) {
      int k = __builtin_ctz(c);
      c &= c - 1;
      int64_t pos = 8 * i + k;
      int64_t e = pos % 2 ? (pos - 1) / 2 : -(pos / 2);
      limbsetbit(s.m, e - s.lo);
    }
  }
  scaledtidy(s);
  return s;
}

// The Frac of the digits of s with the given sign position.
Frac scaledfrac(const Scaled& s, bool sign) {
  int64_t bits = limbbits(s.m);
  int64_t top = 0;  // highest position written
  if (bits) {
    int64_t emax = s.lo + bits - 1, emin = s.lo;
    MUST(emax < exponentlimit);
    MUST(emin > -exponentlimit);
    if (emax >= 0) top = std::max(top, 2 * emax + 1);
    if (emin < 0) top = std::max(top, -2 * emin);
  }
  int64_t n = top / 8 + 1;
  Text out = textsize(n);
  unsigned char* p = textwrit(out);
  haltfill(p, 0, static_cast<size_t>(n));
  if (sign) p[0] = 1;
  for (size_t w = 0; w < s.m.size(); ++w) {
    haltstep(static_cast<int64_t>(w));
    uint64_t word = s.m[w];
    while (word) {
      int k = __builtin_ctzll(word);
      word &= word - 1;
      int64_t e = s.lo + static_cast<int64_t>(w) * 64 + k;
      int64_t pos = e >= 0 ? 2 * e + 1 : -2 * e;
      p[pos / 8] = static_cast<unsigned char>(p[pos / 8] | (1u << (pos % 8)));
    }
  }
  return out;
}

// a and b scaled to one common low exponent.
void scaledalign(const Scaled& a, const Scaled& b, Limbs& x, Limbs& y, int64_t& lo) {
  if (a.m.empty() || b.m.empty()) {
    lo = a.m.empty() ? b.lo : a.lo;
  } else {
    lo = std::min(a.lo, b.lo);
  }
  x = a.m.empty() ? Limbs() : limbshl(a.m, a.lo - lo);
  y = b.m.empty() ? Limbs() : limbshl(b.m, b.lo - lo);
}

int scaledcmpr(const Scaled& a, const Scaled& b) {
  if (a.m.empty() || b.m.empty()) return a.m.empty() ? (b.m.empty() ? 0 : -1) : 1;
  // Compare leading exponents first; only equal ones need the digits.
  int64_t ta = a.lo + limbbits(a.m), tb = b.lo + limbbits(b.m);
  if (ta != tb) return ta < tb ? -1 : 1;
  Limbs x, y;
  int64_t lo;
  scaledalign(a, b, x, y, lo);
  return limbcmpr(x, y);
}

Scaled scaledsum(const Scaled& a, const Scaled& b, bool minus) {
  Scaled r;
  Limbs x, y;
  scaledalign(a, b, x, y, r.lo);
  r.m = minus ? limbsubs(x, y) : limbadds(x, y);
  scaledtidy(r);
  return r;
}

bool signbit0(const Frac& f) { return textleng(f) > 0 && (textdata(f)[0] & 1); }

// f with position 0 set.
Frac magnitude(Frac f) {
  if (!signbit0(f)) bitsset(0, 1, f);
  return f;
}

}  // namespace

Frac fracpluszero() { return textchar(1); }

int fracdigit(int64_t e, const Frac& f) {
  if (e >= exponentlimit || e <= -exponentlimit) return 0;
  return bitsget(e >= 0 ? 2 * e + 1 : -2 * e, f);
}

void fracmust(const Frac& f) { MUST(signbit0(f)); }

bool fraczero(const Frac& f) {
  if (!signbit0(f)) return false;
  const unsigned char* p = textdata(f);
  if (p[0] != 1) return false;
  for (int64_t i = 1; i < textleng(f); ++i) {
    haltstep(i);
    if (p[i]) return false;
  }
  return true;
}

bool fracnone(const Frac& f) {
  fracmust(f);
  return fraczero(f);
}

bool fracless(const Frac& a, const Frac& b) { return scaledcmpr(scaledread(a), scaledread(b)) < 0; }

bool fraclteq(const Frac& a, const Frac& b) { return scaledcmpr(scaledread(a), scaledread(b)) <= 0; }

int64_t rakerank(const Frac& f) {
  fracmust(f);
  Scaled s = scaledread(f);
  MUST(!s.m.empty());
  return s.lo + limbbits(s.m) - 1;
}

Frac fracadds(const Frac& a, const Frac& b) {
  fracmust(a);
  fracmust(b);
  if (fracnone(a)) return b;
  if (fracnone(b)) return a;
  return scaledfrac(scaledsum(scaledread(a), scaledread(b), false), true);
}

Frac fracsubs(const Frac& a, const Frac& b) {
  fracmust(a);
  fracmust(b);
  Scaled x = scaledread(a), y = scaledread(b);
  MUST(scaledcmpr(y, x) <= 0);
  return scaledfrac(scaledsum(x, y, true), true);
}

Frac fracshift(const Frac& f, int64_t k) {
  Scaled s = scaledread(f);
  if (!s.m.empty()) {
    MUST(k < exponentlimit && k > -exponentlimit);
    s.lo += k;
  }
  return scaledfrac(s, true);
}

Frac fracmult(const Frac& a, const Frac& b) {
  fracmust(a);
  fracmust(b);
  if (fracnone(a) || fracnone(b)) return fracpluszero();
  Scaled x = scaledread(a), y = scaledread(b);
  Scaled r;
  r.m = limbmult(x.m, y.m);
  r.lo = x.lo + y.lo;
  scaledtidy(r);
  return scaledfrac(r, true);
}

Frac fracdivs(bool same, const Frac& a, const Frac& b) {
  fracmust(a);
  fracmust(b);
  // A zero divisor would never leave the remainder loop.
  MUST(!fracnone(b));
  Scaled x = scaledread(a), y = scaledread(b);
  // With both on one scale, a = q b + r for a whole q is the remainder of
  // the whole numbers, found by binary long division.
  Scaled r;
  Limbs xm, ym;
  scaledalign(x, y, xm, ym, r.lo);
  r.m = limbmods(xm, ym);
  scaledtidy(r);
  if (same) return scaledfrac(r, true);
  if (r.m.empty()) return fracpluszero();
  return scaledfrac(scaledsum(y, r, true), true);
}

Frac fracnega(Frac f) {
  if (fraczero(f)) return fracpluszero();
  bitsset(0, !signbit0(f), f);
  return f;
}

Frac fracsign(bool s, Frac f) {
  if (fraczero(f)) return fracpluszero();
  bitsset(0, s, f);
  return f;
}

Frac fracmultop(const Frac& a, const Frac& b) {
  if (fraczero(a) || fraczero(b)) return fracpluszero();
  bool sa = signbit0(a), sb = signbit0(b);
  return fracsign(sa == sb, fracmult(magnitude(a), magnitude(b)));
}

Frac fraccent(const Frac& a, const Frac& b) {
  MUST(!fraczero(b));
  bool sa = signbit0(a), sb = signbit0(b);
  return fracdivs(sa == sb, magnitude(a), magnitude(b));
}

Frac jjaa(const Frac& a, const Frac& b) {
  bool sa = signbit0(a), sb = signbit0(b);
  char line[] = {'j', 'j', 'a', 'a', sa ? '1' : '0', sb ? '1' : '0', '\n'};
  buglog(textmake(line, 7));
  Frac ma = magnitude(a), mb = magnitude(b);
  if (sa == sb) return fracsign(sa, fracadds(ma, mb));
  if (fracless(ma, mb)) return fracsign(sb, fracsubs(mb, ma));
  return fracsign(sa, fracsubs(ma, mb));
}

Node fracnode(const Frac& f) {
  MUST(bitsnonzero(f));
  return atomfrom(bitstext(bitsshl(1, f)));
}
