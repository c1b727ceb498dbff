#include "values/fracs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "foundation/evalplain.h"
#include "foundation/failstop.h"
#include "foundation/halting.h"
#include "foundation/must.h"
#include "values/declimbs.h"
#include "values/limbs.h"
#include "values/numerals.h"
#include "values/recstore.h"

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

// The bits of x at even positions, gathered into the low 32 bits.
inline uint64_t evenbits(uint64_t x) {
  x &= 0x5555555555555555ull;
  x = (x | x >> 1) & 0x3333333333333333ull;
  x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | x >> 4) & 0x00FF00FF00FF00FFull;
  x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
  return (x | x >> 16) & 0x00000000FFFFFFFFull;
}

// The low 32 bits of x spread to the even positions: evenbits undone.
inline uint64_t spreadbits(uint64_t x) {
  x &= 0x00000000FFFFFFFFull;
  x = (x | x << 16) & 0x0000FFFF0000FFFFull;
  x = (x | x << 8) & 0x00FF00FF00FF00FFull;
  x = (x | x << 4) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | x << 2) & 0x3333333333333333ull;
  return (x | x << 1) & 0x5555555555555555ull;
}

inline uint64_t reverseword(uint64_t x) {
  x = __builtin_bswap64(x);
  x = (x >> 4 & 0x0F0F0F0F0F0F0F0Full) | (x & 0x0F0F0F0F0F0F0F0Full) << 4;
  x = (x >> 2 & 0x3333333333333333ull) | (x & 0x3333333333333333ull) << 2;
  return (x >> 1 & 0x5555555555555555ull) | (x & 0x5555555555555555ull) << 1;
}

// Half-word t of a (its 32 bits t * 32 and up); 0 past the end.
inline uint64_t halfword(const Limbs& a, size_t t) {
  return t / 2 < a.size() ? (a[t / 2] >> (32 * (t % 2))) & 0xFFFFFFFFull : 0;
}

// Bits 0 .. top of a in reverse order: bit i becomes bit top - i.
Limbs reversed(const Limbs& a, int64_t top) {
  size_t k = static_cast<size_t>(top / 64 + 1);
  Limbs r = haltzeros<Limbs>(k);
  haltblocks(static_cast<int64_t>(std::min(k, a.size())), [&](int64_t from, int64_t to) {
    for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) r[k - 1 - i] = reverseword(a[i]);
  });
  // Bit i went to 64k - 1 - i; top - i lies 64k - 1 - top below it. Bits of
  // a above top land below 0 and go.
  return limbshr(r, static_cast<int64_t>(64 * k) - 1 - top);
}

// The digits of f, its sign position ignored. The odd positions hold the
// whole part's digits in order, the even ones the fraction's from 2^-1 down,
// so a word of f gives 32 digits of each at once; the fraction's are read
// backwards to place them under the whole part.
Scaled scaledread(const Frac& f) {
  int64_t n = textleng(f);
  size_t words = static_cast<size_t>((n + 7) / 8);
  Limbs w = haltzeros<Limbs>(words);
  haltcopy(w.data(), textdata(f), static_cast<size_t>(n));
  if (words) w[0] &= ~uint64_t{1};
  // whole: bit e is the digit of 2^e; part: bit j that of 2^-j.
  Limbs whole = haltzeros<Limbs>((words + 1) / 2), part = haltzeros<Limbs>((words + 1) / 2);
  haltblocks(static_cast<int64_t>(words), [&](int64_t from, int64_t to) {
    for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) {
      int shift = 32 * static_cast<int>(i % 2);
      whole[i / 2] |= evenbits(w[i] >> 1) << shift;
      part[i / 2] |= evenbits(w[i]) << shift;
    }
  });
  Scaled s;
  int64_t low = limbbits(part) - 1;  // the lowest fraction digit's exponent, negated
  if (low <= 0) {
    s.m = static_cast<Limbs&&>(whole);
  } else {
    MUST(low < exponentlimit);
    Limbs below = reversed(part, low);  // bit low - j: the digit of 2^-j
    s.m = limbzero(whole) ? static_cast<Limbs&&>(below) : limbadds(limbshl(whole, low), below);
    s.lo = -low;
  }
  scaledtidy(s);
  return s;
}

// The Frac of the digits of s with the given sign position: scaledread
// undone.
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
  Limbs whole, part;
  if (bits && s.lo >= 0) {
    whole = limbshl(s.m, s.lo);
  } else if (bits) {
    int64_t low = -s.lo;
    whole = limbshr(s.m, low);
    // The fraction: the low `low` bits, the digit of 2^-j at bit low - j.
    Limbs below = haltzeros<Limbs>(static_cast<size_t>(low / 64 + 1));
    haltcopy(below.data(), s.m.data(), std::min(below.size(), s.m.size()) * sizeof below[0]);
    below[static_cast<size_t>(low / 64)] &= (uint64_t{1} << (low % 64)) - 1;
    part = reversed(below, low);
  }
  size_t words = static_cast<size_t>((n + 7) / 8);
  Limbs w = haltzeros<Limbs>(words);
  haltblocks(static_cast<int64_t>(words), [&](int64_t from, int64_t to) {
    for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i)
      w[i] = spreadbits(halfword(whole, i)) << 1 | spreadbits(halfword(part, i));
  });
  if (sign) w[0] |= 1;
  Text out = textsize(n);
  haltcopy(textwrit(out), w.data(), static_cast<size_t>(n));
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

// The Fracs of the last long atoms fracnode wrote, with the bytes it wrote:
// a long computation mostly takes the result of one step as an operand of
// the next, and comparing its bytes with those kept costs far less than
// reading its decimal digits again. The bytes are compared in full, so an
// atom that a program wrote into, or a new atom at a released one's
// address, is never taken for what it is not. A few entries, the last used
// first, each of a bounded size.
// A positive atom's text is "00" and the decimal digits of its numeral over
// 4, which are kept too when there are any (digits empty otherwise).
struct Kept {
  const NodeRec* rec = nullptr;
  std::vector<unsigned char> text;
  Frac frac;
  DecLimbs digits;
};
constexpr size_t keptcount = 4;
constexpr int64_t keepleast = 512, keepmost = int64_t{1} << 20;  // bytes

std::array<Kept, keptcount>& kept() {
  static std::array<Kept, keptcount> entries;
  return entries;
}

// Keeps the Frac of the atom r just written, in front; the least recently
// used entry goes.
void keepnew(const NodeRec* r, int64_t n, Frac f, DecLimbs digits) {
  if (evalplain || n < keepleast || n > keepmost) return;
  std::array<Kept, keptcount>& k = kept();
  std::rotate(k.begin(), k.end() - 1, k.end());
  const unsigned char* p = atombyts(r);
  k[0].rec = r;
  k[0].text.assign(p, p + n);
  k[0].frac = static_cast<Frac&&>(f);
  k[0].digits = static_cast<DecLimbs&&>(digits);
}

// The entry of the atom r when it still holds the bytes kept, moved to the
// front; null when there is none.
const Kept* keptfind(const NodeRec* r) {
  if (evalplain || !atomtest(r)) return nullptr;
  int64_t n = atomsizerec(r);
  if (n < keepleast || n > keepmost) return nullptr;
  const unsigned char* p = atombyts(r);
  std::array<Kept, keptcount>& k = kept();
  for (size_t i = 0; i < keptcount; ++i) {
    if (k[i].rec != r || static_cast<int64_t>(k[i].text.size()) != n || std::memcmp(k[i].text.data(), p, static_cast<size_t>(n)) != 0)
      continue;
    std::rotate(k.begin(), k.begin() + static_cast<std::ptrdiff_t>(i), k.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return &k[0];
  }
  return nullptr;
}

// The atom "00" and the decimal digits d.
Node digitsnode(const DecLimbs& d) {
  Text t = textsize(2 + tenssize(d, false));
  unsigned char* p = textwrit(t);
  p[0] = p[1] = '0';
  tensfill(p + 2, d, false);
  return atomfrom(static_cast<Text&&>(t));
}

// The bug-log line of a signed sum: "jjaa", the operands' sign digits.
void sumline(bool sa, bool sb) {
  char line[] = {'j', 'j', 'a', 'a', sa ? '1' : '0', sb ? '1' : '0', '\n'};
  buglog(textmake(line, 7));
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
  sumline(sa, sb);
  Frac ma = magnitude(a), mb = magnitude(b);
  if (sa == sb) return fracsign(sa, fracadds(ma, mb));
  if (fracless(ma, mb)) return fracsign(sb, fracsubs(mb, ma));
  return fracsign(sa, fracsubs(ma, mb));
}

Node fracnode(const Frac& f) {
  MUST(bitsnonzero(f));
  Bits numeral = bitstrim(bitsshl(1, f));
  // What reading the atom back gives: the numeral's bytes halved.
  Frac back = bitsdivsmall(numeral, 2);
  if (!evalplain && bitsget(1, numeral) && textleng(numeral) >= keepleast / 4) {
    // Positive and long: "00" and the digits of the numeral over 4, kept
    // for the sums fracmeld makes. A power of two, as the powers of a
    // single digit are, is made in the decimal engine directly.
    Limbs m = limbshr(limbtext(numeral), 2);
    if (!m.empty()) {
      int64_t words = 0;
      bool single = true;
      for (uint64_t w : m)
        if (w) single = single && ++words == 1 && (w & (w - 1)) == 0;
      // "00" and the digits, asked for before they are computed (bitstext).
      recwant(static_cast<uint64_t>(2 + decibound(limbbits(m))), true);
      DecLimbs digits = single ? tenstwos(static_cast<uint64_t>(limbbits(m) - 1)) : tensfrom(m);
      Node out = digitsnode(digits);
      keepnew(out.rec, atomsizerec(out.rec), static_cast<Frac&&>(back), static_cast<DecLimbs&&>(digits));
      return out;
    }
  }
  Node out = atomfrom(bitstext(numeral));
  keepnew(out.rec, atomsizerec(out.rec), static_cast<Frac&&>(back), DecLimbs());
  return out;
}

bool frackept(const NodeRec* r, Frac& f) {
  const Kept* k = keptfind(r);
  if (!k) return false;
  f = k->frac;
  return true;
}

bool fracmeld(const Node& x, const Node& y, Node& out) {
  const Kept* k = keptfind(x.rec);
  if (!k || k->digits.empty()) return false;
  Frac a = k->frac;
  DecLimbs da = k->digits;
  k = keptfind(y.rec);
  if (!k || k->digits.empty()) return false;
  const Frac& b = k->frac;
  // Both positive (they have digits). No position but the sign in common:
  // the sum has no carry, its Frac is the two joined.
  int64_t na = textleng(a), nb = textleng(b);
  const unsigned char *pa = textdata(a), *pb = textdata(b);
  int64_t both = std::min(na, nb);
  // The sign is bit 0 of the first byte only: it is checked there alone, so
  // that a digit both share at bit 0 of a later byte is not taken for it.
  if ((pa[0] & pb[0]) != 1) return false;
  Text sum = textsize(std::max(na, nb));
  unsigned char* ps = textwrit(sum);
  ps[0] = pa[0] | pb[0];
  unsigned char common = 0;
  haltblocks(both, [&](int64_t from, int64_t to) {
    for (int64_t i = std::max<int64_t>(from, 1); i < to; ++i) {
      common |= pa[i] & pb[i];
      ps[i] = pa[i] | pb[i];
    }
  });
  if (common != 0) return false;
  haltcopy(ps + both, (na > nb ? pa : pb) + both, static_cast<size_t>(std::max(na, nb) - both));
  sumline(true, true);
  // The numeral over 4 of a join of positions is the sum of those of its
  // parts, the doubled sign digit aside.
  DecLimbs digits = tensadds(da, k->digits);
  out = digitsnode(digits);
  keepnew(out.rec, atomsizerec(out.rec), static_cast<Frac&&>(sum), static_cast<DecLimbs&&>(digits));
  return true;
}
