#include "values/declimbs.h"

#include <algorithm>

#include "foundation/halting.h"

// The long kernels look at the stop flag (foundation/halting.h) once per
// block of their work: a Karatsuba step above its cut, a few hundred
// columns of a product, a limb of a long division's quotient, a block of
// limbs of the linear passes that divide or convert. The sums and
// differences, which run at the speed of memory, need none; fresh memory,
// which does not (a page fault per page), is zeroed or copied a block at a
// time with a look between blocks.

namespace {

using u128 = unsigned __int128;

constexpr uint64_t base = tensbase;
// The reciprocal of 10^19 for dividing two words by it (Moller and Granlund,
// "Improved division by invariant integers"): floor((2^128 - 1) / 10^19) - 2^64.
// 10^19 has its top bit set, so it needs no shift first.
constexpr uint64_t baseinv = static_cast<uint64_t>(~u128{0} / base - (u128{1} << 64));

// Operands shorter than these many limbs multiply column by column.
constexpr size_t karamulcut = 32;
constexpr size_t karasqrcut = 48;

// (hi * 2^64 + lo) divided by 10^19, hi below 10^19: the quotient, and the
// remainder in rem.
inline uint64_t divbase(uint64_t hi, uint64_t lo, uint64_t& rem) {
  u128 q = u128{baseinv} * hi + ((u128{hi} << 64) | lo);
  uint64_t q1 = static_cast<uint64_t>(q >> 64) + 1;
  uint64_t q0 = static_cast<uint64_t>(q);
  uint64_t r = lo - q1 * base;
  // This step is taken about as often as not, so a mask does it rather than
  // a branch that would be mispredicted; the next one is rare.
  uint64_t back = 0 - static_cast<uint64_t>(r > q0);
  q1 += back;
  r += back & base;
  if (r >= base) [[unlikely]] {
    ++q1;
    r -= base;
  }
  rem = r;
  return q1;
}

// One limb of a sum: a + b + carry, carry in and out 0 or 1. Two limbs can
// pass 2^64 (2 * 10^19 > 2^64), so the wrap counts as a carry too.
inline uint64_t addlimb(uint64_t a, uint64_t b, uint64_t& carry) {
  uint64_t t = a + carry;
  uint64_t s = t + b;
  bool c = s < t || s >= base;
  carry = c;
  return c ? s - base : s;
}

void trim(DecLimbs& a) {
  size_t n = a.size();
  while (n > 0 && a[n - 1] == 0) --n;
  a.resize(n);
}

size_t trimmed(const uint64_t* a, size_t n) {
  while (n > 0 && a[n - 1] == 0) --n;
  return n;
}

// r[0, nr) += a[0, na), na <= nr; the sum must fit in nr limbs.
void addinto(uint64_t* r, size_t nr, const uint64_t* a, size_t na) {
  uint64_t c = 0;
  size_t i = 0;
  for (; i < na; ++i) r[i] = addlimb(r[i], a[i], c);
  for (; c && i < nr; ++i) {
    uint64_t s = r[i] + 1;
    c = s == base;
    r[i] = c ? 0 : s;
  }
  MUST(c == 0);
}

// r[0, nr) -= a[0, na), na <= nr; a must not exceed r.
void subfrom(uint64_t* r, size_t nr, const uint64_t* a, size_t na) {
  uint64_t b = 0;
  size_t i = 0;
  for (; i < na; ++i) {
    uint64_t t = a[i] + b;
    b = r[i] < t;
    r[i] = b ? r[i] + base - t : r[i] - t;
  }
  for (; b && i < nr; ++i) {
    b = r[i] == 0;
    r[i] = b ? base - 1 : r[i] - 1;
  }
  MUST(b == 0);
}

// r[0, n + 1) = a[0, n) + c[0, m), m <= n.
void sumhalves(uint64_t* r, const uint64_t* a, size_t n, const uint64_t* c, size_t m) {
  uint64_t k = 0;
  for (size_t i = 0; i < n; ++i) r[i] = addlimb(a[i], i < m ? c[i] : 0, k);
  r[n] = k;
}

// Column by column: r[0, na + nb) = a * b. Each column's products gather in
// three words, so the split into a digit limb and a carry happens once per
// column rather than once per product.
void mulbase(uint64_t* r, const uint64_t* a, size_t na, const uint64_t* b, size_t nb) {
  size_t nr = na + nb;
  uint64_t c0 = 0, c1 = 0;
  // A short operand times a long one makes many columns, at most
  // karamulcut products each.
  haltblocks(static_cast<int64_t>(nr - 1), [&](int64_t from, int64_t to) {
    for (size_t k = static_cast<size_t>(from); k < static_cast<size_t>(to); ++k) {
      u128 lo = (u128{c1} << 64) | c0;
      uint64_t hi = 0;
      size_t ib = k >= nb ? k - nb + 1 : 0;
      size_t ie = k < na ? k : na - 1;
      for (size_t i = ib; i <= ie; ++i) {
        u128 p = u128{a[i]} * b[k - i];
        lo += p;
        hi += lo < p;
      }
      uint64_t r1, r0;
      c1 = divbase(hi, static_cast<uint64_t>(lo >> 64), r1);
      c0 = divbase(r1, static_cast<uint64_t>(lo), r0);
      r[k] = r0;
    }
  });
  r[nr - 1] = c0;
}

// r[0, 2n) = a * a, each cross product formed once and doubled.
void sqrbase(uint64_t* r, const uint64_t* a, size_t n) {
  uint64_t c0 = 0, c1 = 0;
  for (size_t k = 0; k + 1 < 2 * n; ++k) {
    u128 lo = 0;
    uint64_t hi = 0;
    size_t ib = k >= n ? k - n + 1 : 0;
    for (size_t i = ib; 2 * i < k; ++i) {
      u128 p = u128{a[i]} * a[k - i];
      lo += p;
      hi += lo < p;
    }
    hi = (hi << 1) | static_cast<uint64_t>(lo >> 127);
    lo <<= 1;
    if (k % 2 == 0) {
      u128 p = u128{a[k / 2]} * a[k / 2];
      lo += p;
      hi += lo < p;
    }
    u128 c = (u128{c1} << 64) | c0;
    lo += c;
    hi += lo < c;
    uint64_t r1, r0;
    c1 = divbase(hi, static_cast<uint64_t>(lo >> 64), r1);
    c0 = divbase(r1, static_cast<uint64_t>(lo), r0);
    r[k] = r0;
  }
  r[2 * n - 1] = c0;
}

// Scratch that karamul and karasqr need for n limbs.
size_t karawork(size_t n) { return 4 * n + 1024; }

// r[0, 2n) = a[0, n) * b[0, n); w is scratch of karawork(n) limbs.
void karamul(uint64_t* r, const uint64_t* a, const uint64_t* b, size_t n, uint64_t* w) {
  if (n < karamulcut) {
    mulbase(r, a, n, b, n);
    return;
  }
  haltpoll();
  size_t h = (n + 1) / 2, m = n - h;
  karamul(r, a, b, h, w);
  karamul(r + 2 * h, a + h, b + h, m, w);
  uint64_t* sa = w;
  uint64_t* sb = sa + (h + 1);
  uint64_t* z = sb + (h + 1);
  sumhalves(sa, a, h, a + h, m);
  sumhalves(sb, b, h, b + h, m);
  karamul(z, sa, sb, h + 1, z + 2 * (h + 1));
  subfrom(z, 2 * h + 2, r, 2 * h);
  subfrom(z, 2 * h + 2, r + 2 * h, 2 * m);
  addinto(r + h, 2 * n - h, z, trimmed(z, 2 * h + 2));
}

void karasqr(uint64_t* r, const uint64_t* a, size_t n, uint64_t* w) {
  if (n < karasqrcut) {
    sqrbase(r, a, n);
    return;
  }
  haltpoll();
  size_t h = (n + 1) / 2, m = n - h;
  karasqr(r, a, h, w);
  karasqr(r + 2 * h, a + h, m, w);
  uint64_t* sa = w;
  uint64_t* z = sa + (h + 1);
  sumhalves(sa, a, h, a + h, m);
  karasqr(z, sa, h + 1, z + 2 * (h + 1));
  subfrom(z, 2 * h + 2, r, 2 * h);
  subfrom(z, 2 * h + 2, r + 2 * h, 2 * m);
  addinto(r + h, 2 * n - h, z, trimmed(z, 2 * h + 2));
}

// r[0, na + nb) = a * b for na >= nb >= 1. A long a is cut into pieces of
// b's length, so that every piece multiplies by Karatsuba at full size.
void mulany(uint64_t* r, const uint64_t* a, size_t na, const uint64_t* b, size_t nb) {
  if (nb < karamulcut) {
    mulbase(r, a, na, b, nb);
    return;
  }
  DecLimbs work = haltzeros<DecLimbs>(karawork(nb));
  if (na == nb) {
    karamul(r, a, b, nb, work.data());
    return;
  }
  haltfill(r, 0, (na + nb) * sizeof *r);
  DecLimbs part = haltzeros<DecLimbs>(2 * nb);
  for (size_t off = 0; off < na; off += nb) {
    size_t len = std::min(nb, na - off);
    if (len == nb)
      karamul(part.data(), a + off, b, nb, work.data());
    else
      mulany(part.data(), b, nb, a + off, len);
    addinto(r + off, na + nb - off, part.data(), trimmed(part.data(), len + nb));
  }
}

// One block of divsmall: a[0, n) divided in place, the remainder r of the
// limbs above in and out. The blocks keep the look at the stop flag out of
// the loop, whose registers it would crowd.
[[gnu::noinline]] uint64_t divrun(uint64_t* a, size_t n, uint64_t d, uint64_t r) {
  for (size_t i = n; i-- > 0;) {
    u128 cur = u128{r} * base + a[i];
    a[i] = static_cast<uint64_t>(cur / d);
    r = static_cast<uint64_t>(cur % d);
  }
  return r;
}

// Divides a[0, n) in place by one limb d and returns the remainder.
uint64_t divsmall(uint64_t* a, size_t n, uint64_t d) {
  uint64_t r = 0;
  haltblocksdown(static_cast<int64_t>(n),
                 [&](int64_t from, int64_t to) { r = divrun(a + from, static_cast<size_t>(to - from), d, r); });
  return r;
}

// One block of mulsmall: a[0, n) times d into r[0, n), the carry c in and
// out. Each limb's product is split into limb and carry on its own, so the
// splits do not wait on each other; only the one-word additions of the
// carries run in sequence.
[[gnu::noinline]] uint64_t mulrun(uint64_t* r, const uint64_t* a, size_t n, uint64_t d, uint64_t c) {
  for (size_t i = 0; i < n; ++i) {
    u128 p = u128{a[i]} * d;
    uint64_t lo;
    uint64_t hi = divbase(static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p), lo);
    // lo + c can pass 2^64 (2 * 10^19 > 2^64): the wrap is a carry too.
    uint64_t t = lo + c;
    bool over = t < lo || t >= base;
    r[i] = over ? t - base : t;
    c = hi + over;
  }
  return c;
}

// a[0, n) times one limb d into r[0, n + 1).
void mulsmall(uint64_t* r, const uint64_t* a, size_t n, uint64_t d) {
  uint64_t c = 0;
  haltblocks(static_cast<int64_t>(n),
             [&](int64_t from, int64_t to) { c = mulrun(r + from, a + from, static_cast<size_t>(to - from), d, c); });
  r[n] = c;
}

// Long division by whole limbs (Knuth's algorithm D in base 10^19). u holds
// the normalised dividend in m + n + 1 limbs and becomes the remainder in
// its low n limbs; v is the normalised divisor, its top limb at least half
// the base; q gets m + 1 limbs.
void divlong(uint64_t* u, size_t m, const uint64_t* v, size_t n, uint64_t* q) {
  uint64_t v1 = v[n - 1], v2 = v[n - 2];
  for (size_t j = m + 1; j-- > 0;) {
    haltpoll();  // n limbs of work a quotient limb, n at least 2
    u128 num = u128{u[j + n]} * base + u[j + n - 1];
    u128 qhat = num / v1, rhat = num % v1;
    while (qhat >= base || qhat * v2 > rhat * base + u[j + n - 2]) {
      --qhat;
      rhat += v1;
      if (rhat >= base) break;
    }
    uint64_t qd = static_cast<uint64_t>(qhat);
    uint64_t carry = 0;
    // A divisor of millions of limbs: blocks of it.
    haltblocks(static_cast<int64_t>(n), [&](int64_t from, int64_t to) {
      for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) {
        u128 p = u128{qd} * v[i] + carry;
        uint64_t lo;
        uint64_t hi = divbase(static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p), lo);
        uint64_t t = u[i + j];
        if (t >= lo) {
          u[i + j] = t - lo;
          carry = hi;
        } else {
          u[i + j] = t + (base - lo);
          carry = hi + 1;
        }
      }
    });
    uint64_t top = u[j + n];
    if (top >= carry) {
      u[j + n] = top - carry;
    } else {
      // The estimate was one too large: add the divisor back once; the
      // carry out of the top limb cancels the borrow taken above.
      u[j + n] = top + (base - carry);
      --qd;
      uint64_t c = 0;
      for (size_t i = 0; i < n; ++i) u[i + j] = addlimb(u[i + j], v[i], c);
      uint64_t s = u[j + n] + c;
      u[j + n] = s >= base ? s - base : s;
    }
    q[j] = qd;
  }
}

// Long division for any divisor: scaled so that the divisor's top limb is
// at least half the base, after which the quotient limb guessed from two
// limbs is at most two too large.
void knuthdiv(const DecLimbs& a, const DecLimbs& b, DecLimbs& quot, DecLimbs& rem) {
  if (tenscmpr(a, b) < 0) {
    quot.clear();
    rem.clear();
    haltappend(rem, a.data(), a.size());
    return;
  }
  size_t n = b.size();
  if (n == 1) {
    quot.clear();
    haltappend(quot, a.data(), a.size());
    uint64_t r = divsmall(quot.data(), quot.size(), b[0]);
    trim(quot);
    rem = tenssmall(r);
    return;
  }
  size_t m = a.size() - n;
  uint64_t f = base / (b[n - 1] + 1);
  DecLimbs v = haltzeros<DecLimbs>(n + 1), u = haltzeros<DecLimbs>(a.size() + 1);
  mulsmall(v.data(), b.data(), n, f);
  mulsmall(u.data(), a.data(), a.size(), f);
  MUST(v[n] == 0);
  quot = haltzeros<DecLimbs>(m + 1);
  divlong(u.data(), m, v.data(), n, quot.data());
  trim(quot);
  u.resize(n);
  MUST(divsmall(u.data(), n, f) == 0);
  trim(u);
  rem = static_cast<DecLimbs&&>(u);
}

// Recursive division (Burnikel and Ziegler): a quotient of n limbs is found
// as two halves, each from a division of 3h by 2h limbs whose first step
// divides by the divisor's upper half only and whose correction costs one
// product. With Karatsuba products below, long divisors cost far less than
// limb by limb.
constexpr size_t recudivcut = 40;

// Limbs [from, from + count) of a, trimmed.
DecLimbs tensslice(const DecLimbs& a, size_t from, size_t count) {
  if (from >= a.size()) return DecLimbs();
  size_t end = std::min(a.size(), from + count);
  DecLimbs s;
  haltappend(s, a.data() + from, end - from);
  trim(s);
  return s;
}

// hi * base^k + lo, lo below base^k.
DecLimbs tensjoin(const DecLimbs& hi, size_t k, const DecLimbs& lo) {
  MUST(lo.size() <= k);
  if (hi.empty()) return lo;
  DecLimbs r = haltzeros<DecLimbs>(k + hi.size());
  haltcopy(r.data(), lo.data(), lo.size() * sizeof r[0]);
  haltcopy(r.data() + k, hi.data(), hi.size() * sizeof r[0]);
  return r;
}

void divthree(const DecLimbs& a, const DecLimbs& b, size_t h, DecLimbs& q, DecLimbs& r);

// a / b for b of exactly n limbs, its top limb at least half the base, and
// a below b * base^n.
void divtwo(const DecLimbs& a, const DecLimbs& b, size_t n, DecLimbs& q, DecLimbs& r) {
  if (n % 2 != 0 || n < recudivcut) {
    knuthdiv(a, b, q, r);
    return;
  }
  size_t h = n / 2;
  DecLimbs q1, r1, q2;
  divthree(tensslice(a, h, 3 * h), b, h, q1, r1);
  divthree(tensjoin(r1, h, tensslice(a, 0, h)), b, h, q2, r);
  q = tensjoin(q1, h, q2);
}

// a / b for b of exactly 2h limbs, its top limb at least half the base, and
// a below b * base^h; the quotient is below base^h.
void divthree(const DecLimbs& a, const DecLimbs& b, size_t h, DecLimbs& q, DecLimbs& r) {
  haltpoll();
  DecLimbs b1 = tensslice(b, h, h), b2 = tensslice(b, 0, h);
  DecLimbs a12 = tensslice(a, h, 2 * h), a1 = tensslice(a, 2 * h, h);
  DecLimbs r1;
  if (tenscmpr(a1, b1) < 0) {
    divtwo(a12, b1, h, q, r1);
  } else {
    // The quotient's estimate is capped at base^h - 1.
    q = haltzeros<DecLimbs>(h);
    std::fill(q.begin(), q.end(), base - 1);
    r1 = tenssubs(tensadds(a12, b1), tensjoin(b1, h, DecLimbs()));
  }
  DecLimbs rest = tensjoin(r1, h, tensslice(a, 0, h));
  DecLimbs d = tensmult(q, b2);
  // The estimate from b's upper half is at most two too large.
  for (int fix = 0; tenscmpr(rest, d) < 0; ++fix) {
    MUST(fix < 2);
    q = tenssubs(q, tenssmall(1));
    rest = tensadds(rest, b);
  }
  r = tenssubs(rest, d);
}

void recudivs(const DecLimbs& a, const DecLimbs& b, DecLimbs& quot, DecLimbs& rem) {
  // Scale as for long division, then pad the divisor with low zero limbs to
  // n = m * 2^k limbs, m below the cut, so that it halves evenly.
  uint64_t f = base / (b.back() + 1);
  DecLimbs v = tensmuls(b, f), u = tensmuls(a, f);
  size_t k = 0;
  while ((v.size() >> k) >= recudivcut) ++k;
  size_t n = ((v.size() + (size_t{1} << k) - 1) >> k) << k;
  size_t s = n - v.size();
  v = tensjoin(v, s, DecLimbs());
  u = tensjoin(u, s, DecLimbs());
  // Blocks of n limbs from the top; the top block has a zero top limb, so
  // it lies below v, and every two-block step divides below v * base^n.
  size_t t = std::max<size_t>(2, (u.size() + n) / n);
  DecLimbs r = tensslice(u, (t - 1) * n, n);
  DecLimbs q = haltzeros<DecLimbs>((t - 1) * n);
  for (size_t i = t - 1; i-- > 0;) {
    DecLimbs qi;
    divtwo(tensjoin(r, n, tensslice(u, i * n, n)), v, n, qi, r);
    MUST(qi.size() <= n);
    std::copy(qi.begin(), qi.end(), q.begin() + static_cast<std::ptrdiff_t>(i * n));
  }
  trim(q);
  quot = static_cast<DecLimbs&&>(q);
  for (size_t i = 0; i < s && i < r.size(); ++i) MUST(r[i] == 0);
  rem = tensslice(r, s, r.size());
  MUST(divsmall(rem.data(), rem.size(), f) == 0);
  trim(rem);
}

}  // namespace

DecLimbs tenssmall(uint64_t v) {
  DecLimbs a;
  while (v) {
    a.push_back(v % base);
    v /= base;
  }
  return a;
}

bool tensunit(const DecLimbs& a) { return a.size() == 1 && a[0] == 1; }

int tenscmpr(const DecLimbs& a, const DecLimbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

DecLimbs tensadds(const DecLimbs& a, const DecLimbs& b) {
  const DecLimbs& l = a.size() >= b.size() ? a : b;
  const DecLimbs& s = a.size() >= b.size() ? b : a;
  DecLimbs r = haltzeros<DecLimbs>(l.size() + 1);
  sumhalves(r.data(), l.data(), l.size(), s.data(), s.size());
  trim(r);
  return r;
}

DecLimbs tenssubs(const DecLimbs& a, const DecLimbs& b) {
  MUST(tenscmpr(a, b) >= 0);
  DecLimbs r;
  haltappend(r, a.data(), a.size());
  subfrom(r.data(), r.size(), b.data(), b.size());
  trim(r);
  return r;
}

DecLimbs tensmult(const DecLimbs& a, const DecLimbs& b) {
  if (a.empty() || b.empty()) return DecLimbs();
  // One limb: one split into limb and carry per limb, not per column pass.
  if (b.size() == 1) return tensmuls(a, b[0]);
  if (a.size() == 1) return tensmuls(b, a[0]);
  DecLimbs r = haltzeros<DecLimbs>(a.size() + b.size());
  if (a.size() >= b.size())
    mulany(r.data(), a.data(), a.size(), b.data(), b.size());
  else
    mulany(r.data(), b.data(), b.size(), a.data(), a.size());
  trim(r);
  return r;
}

DecLimbs tenssqua(const DecLimbs& a) {
  if (a.empty()) return DecLimbs();
  size_t n = a.size();
  DecLimbs r = haltzeros<DecLimbs>(2 * n);
  if (n < karasqrcut) {
    sqrbase(r.data(), a.data(), n);
  } else {
    DecLimbs work = haltzeros<DecLimbs>(karawork(n));
    karasqr(r.data(), a.data(), n, work.data());
  }
  trim(r);
  return r;
}

DecLimbs tensmuls(const DecLimbs& a, uint64_t d) {
  MUST(d < base);
  if (a.empty() || d == 0) return DecLimbs();
  DecLimbs r = haltzeros<DecLimbs>(a.size() + 1);
  mulsmall(r.data(), a.data(), a.size(), d);
  trim(r);
  return r;
}

void tensdivs(const DecLimbs& a, const DecLimbs& b, DecLimbs* quot, DecLimbs* rem) {
  MUST(!b.empty());
  DecLimbs q, r;
  if (b.size() < recudivcut || a.size() < b.size() + recudivcut)
    knuthdiv(a, b, q, r);
  else
    recudivs(a, b, q, r);
  if (quot) *quot = static_cast<DecLimbs&&>(q);
  if (rem) *rem = static_cast<DecLimbs&&>(r);
}

std::vector<uint64_t> tensbins(const DecLimbs& a) {
  // No more binary words than limbs (10^19 < 2^64): reserved, out never
  // moves.
  std::vector<uint64_t> out;
  out.reserve(a.size() + 1);
  DecLimbs cur;
  haltappend(cur, a.data(), a.size());
  while (!cur.empty()) {
    // A pass over the whole number per binary word: the square of the
    // length in all.
    haltpoll();
    uint64_t r = 0;
    for (size_t i = cur.size(); i-- > 0;) {
      u128 x = u128{r} * base + cur[i];
      cur[i] = static_cast<uint64_t>(x >> 64);
      r = static_cast<uint64_t>(x);
    }
    out.push_back(r);
    trim(cur);
  }
  return out;
}

namespace {

// Binary numbers of at most this many words are converted word by word.
constexpr size_t fromcut = 24;

// acc * 2^64 + add, in place: a whole word a pass over acc. Every limb is
// below 10^19, so each step's quotient fits a word and carries on; the last
// carry may pass 10^19 and then makes two limbs.
void shiftin(DecLimbs& acc, uint64_t add) {
  uint64_t c = add;
  for (uint64_t& limb : acc) c = divbase(limb, c, limb);
  if (c >= base) {
    acc.push_back(c - base);
    acc.push_back(1);
  } else if (c) {
    acc.push_back(c);
  }
}

DecLimbs fromwords(const uint64_t* w, size_t n) {
  DecLimbs acc;
  for (size_t i = n; i-- > 0;) shiftin(acc, w[i]);
  return acc;
}

// w[0, n) as the high words times 2^(64h) plus the low h words, h the
// largest fromcut * 2^k below n, so that both halves and the power are
// about as long; powers[k] holds 2^(64 fromcut 2^k), squared as needed.
DecLimbs fromsplit(const uint64_t* w, size_t n, std::vector<DecLimbs>& powers) {
  while (n > 0 && w[n - 1] == 0) --n;
  if (n <= fromcut) return fromwords(w, n);
  size_t k = 0;
  while ((fromcut << (k + 1)) < n) ++k;
  while (powers.size() <= k) powers.push_back(tenssqua(powers.back()));
  size_t h = fromcut << k;
  return tensadds(tensmult(fromsplit(w + h, n - h, powers), powers[k]), fromsplit(w, h, powers));
}

}  // namespace

DecLimbs tensfrom(const std::vector<uint64_t>& bins) {
  std::vector<uint64_t> unit(fromcut + 1, 0);
  unit[fromcut] = 1;
  std::vector<DecLimbs> powers{fromwords(unit.data(), unit.size())};
  return fromsplit(bins.data(), bins.size(), powers);
}

DecLimbs tenspowr(const DecLimbs& a, uint64_t e) {
  if (e == 0) return tenssmall(1);
  if (a.empty() || tensunit(a)) return a;
  int top = 63 - __builtin_clzll(e);
  DecLimbs r = a;
  for (int i = top - 1; i >= 0; --i) {
    haltpoll();
    r = tenssqua(r);
    if ((e >> i) & 1) r = tensmult(r, a);
  }
  return r;
}

DecLimbs tenstwos(uint64_t e) {
  struct Last {
    bool made = false;
    uint64_t e = 0;
    DecLimbs value;
  };
  static Last last;
  // 2^63 is below 10^19: a step of up to 63 is one limb.
  if (last.made && last.e <= e && e - last.e <= 63) {
    if (e != last.e) last.value = tensmuls(last.value, uint64_t{1} << (e - last.e));
  } else {
    last.value = tenspowr(tenssmall(2), e);
  }
  last.made = true;
  last.e = e;
  return last.value;
}
