#include "values/limbs.h"

#include <algorithm>
#include <cstring>

#include "foundation/halting.h"
#include "foundation/must.h"
#include "values/declimbs.h"

// The long kernels look at the stop flag (foundation/halting.h) once per
// block of their work, as those of the decimal engine do.

namespace {

using Wide = unsigned __int128;

// Below this many words a product is formed by the schoolbook method.
inline constexpr size_t karatsubacut = 32;

// (high:low) / d with high < d, for one-word quotients.
inline uint64_t divword(uint64_t high, uint64_t low, uint64_t d, uint64_t& rem) {
#if defined(__x86_64__)
  uint64_t q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(low), "d"(high), "rm"(d));
  rem = r;
  return q;
#else
  Wide n = (static_cast<Wide>(high) << 64) | low;
  rem = static_cast<uint64_t>(n % d);
  return static_cast<uint64_t>(n / d);
#endif
}

// out[0..na+nb) = a * b, schoolbook; out must not overlap a or b.
void mulschool(const uint64_t* a, size_t na, const uint64_t* b, size_t nb, uint64_t* out) {
  std::fill(out, out + na + nb, 0);
  // A long operand times one below the cut makes many rows, nb products
  // each.
  haltblocks(static_cast<int64_t>(na), [&](int64_t from, int64_t to) {
    for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) {
      uint64_t carry = 0, ai = a[i];
      if (ai == 0) continue;
      for (size_t j = 0; j < nb; ++j) {
        Wide t = static_cast<Wide>(ai) * b[j] + out[i + j] + carry;
        out[i + j] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
      }
      out[i + nb] = carry;
    }
  });
}

// acc[at..] += b, growing acc as needed.
void addinto(Limbs& acc, const Limbs& b, size_t at) {
  if (acc.size() < at + b.size()) acc.resize(at + b.size(), 0);
  uint64_t carry = 0;
  size_t i = 0;
  for (; i < b.size(); ++i) {
    Wide t = static_cast<Wide>(acc[at + i]) + b[i] + carry;
    acc[at + i] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  }
  for (size_t k = at + i; carry; ++k) {
    if (k == acc.size()) acc.push_back(0);
    uint64_t s = acc[k] + carry;
    carry = s < carry;
    acc[k] = s;
  }
}

Limbs slice(const Limbs& a, size_t from, size_t to) {
  from = std::min(from, a.size());
  to = std::min(to, a.size());
  Limbs out;
  if (to > from) haltappend(out, a.data() + from, to - from);
  limbtrim(out);
  return out;
}

// Karatsuba over trimmed operands; the recursion halves the operands, so
// its depth is logarithmic in their length.
Limbs mulfast(const Limbs& x, const Limbs& y) {
  const Limbs& a = x.size() >= y.size() ? x : y;
  const Limbs& b = x.size() >= y.size() ? y : x;
  if (b.empty()) return Limbs();
  if (b.size() < karatsubacut) {
    Limbs out = haltzeros<Limbs>(a.size() + b.size());
    mulschool(a.data(), a.size(), b.data(), b.size(), out.data());
    limbtrim(out);
    return out;
  }
  haltpoll();
  if (b.size() * 2 <= a.size()) {
    // Lopsided: cut the longer operand into pieces as long as the shorter.
    Limbs out = haltzeros<Limbs>(a.size() + b.size());
    for (size_t at = 0; at < a.size(); at += b.size()) {
      Limbs part = mulfast(slice(a, at, at + b.size()), b);
      addinto(out, part, at);
    }
    limbtrim(out);
    return out;
  }
  size_t m = a.size() / 2;
  Limbs a0 = slice(a, 0, m), a1 = slice(a, m, a.size());
  Limbs b0 = slice(b, 0, m), b1 = slice(b, m, b.size());
  Limbs z0 = mulfast(a0, b0);
  Limbs z2 = mulfast(a1, b1);
  Limbs z1 = mulfast(limbadds(a0, a1), limbadds(b0, b1));
  z1 = limbsubs(limbsubs(z1, z0), z2);
  Limbs out = haltzeros<Limbs>(a.size() + b.size());
  haltcopy(out.data(), z0.data(), z0.size() * sizeof out[0]);
  addinto(out, z1, m);
  addinto(out, z2, 2 * m);
  limbtrim(out);
  return out;
}

}  // namespace

void limbtrim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

Limbs limbread(const unsigned char* p, int64_t n) {
  MUST(n >= 0);
  Limbs out = haltzeros<Limbs>(static_cast<size_t>((n + 7) / 8));
  haltcopy(out.data(), p, static_cast<size_t>(n));  // little-endian words
  limbtrim(out);
  return out;
}

Text limbbyts(const Limbs& a, int64_t n) {
  MUST(n >= 0);
  MUST(static_cast<uint64_t>(limbbits(a)) <= static_cast<uint64_t>(n) * 8);
  Text out = textsize(n);
  if (n == 0) return out;
  unsigned char* p = textwrit(out);
  size_t have = std::min(static_cast<size_t>(n), a.size() * 8);
  haltcopy(p, a.data(), have);
  haltfill(p + have, 0, static_cast<size_t>(n) - have);
  return out;
}

int64_t limbbits(const Limbs& a) {
  size_t n = a.size();
  while (n && a[n - 1] == 0) --n;
  if (!n) return 0;
  return static_cast<int64_t>(n - 1) * 64 + (64 - __builtin_clzll(a[n - 1]));
}

bool limbzero(const Limbs& a) {
  for (uint64_t w : a)
    if (w) return false;
  return true;
}

void limbsetbit(Limbs& a, int64_t i) {
  MUST(i >= 0);
  size_t w = static_cast<size_t>(i >> 6);
  if (a.size() <= w) a.resize(w + 1, 0);
  a[w] |= uint64_t{1} << (i & 63);
}

int limbcmpr(const Limbs& a, const Limbs& b) {
  size_t n = std::max(a.size(), b.size());
  for (size_t i = n; i-- > 0;) {
    uint64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

Limbs limbadds(const Limbs& a, const Limbs& b) {
  Limbs out;
  out.reserve(std::max(a.size(), b.size()) + 1);
  haltappend(out, a.data(), a.size());
  addinto(out, b, 0);
  limbtrim(out);
  return out;
}

Limbs limbsubs(const Limbs& a, const Limbs& b) {
  MUST(limbcmpr(a, b) >= 0);
  Limbs out;
  haltappend(out, a.data(), a.size());
  uint64_t borrow = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    uint64_t y = i < b.size() ? b[i] : 0;
    if (!borrow && i >= b.size()) break;
    uint64_t d = out[i] - y - borrow;
    borrow = (out[i] < y) || (out[i] - y < borrow);
    out[i] = d;
  }
  limbtrim(out);
  return out;
}

Limbs limbshl(const Limbs& a, int64_t k) {
  MUST(k >= 0);
  if (limbzero(a)) return Limbs();
  size_t ws = static_cast<size_t>(k >> 6);
  int bs = static_cast<int>(k & 63);
  Limbs out = haltzeros<Limbs>(a.size() + ws + 1);
  for (size_t i = 0; i < a.size(); ++i) {
    out[i + ws] |= a[i] << bs;
    if (bs) out[i + ws + 1] |= a[i] >> (64 - bs);
  }
  limbtrim(out);
  return out;
}

Limbs limbshr(const Limbs& a, int64_t k) {
  MUST(k >= 0);
  size_t ws = static_cast<size_t>(k >> 6);
  if (ws >= a.size()) return Limbs();
  int bs = static_cast<int>(k & 63);
  Limbs out = haltzeros<Limbs>(a.size() - ws);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = a[i + ws] >> bs;
    if (bs && i + ws + 1 < a.size()) out[i] |= a[i + ws + 1] << (64 - bs);
  }
  limbtrim(out);
  return out;
}

Limbs limbmult(const Limbs& a, const Limbs& b) {
  // Trimmed operands, the usual ones, are used as they are.
  if ((a.empty() || a.back()) && (b.empty() || b.back())) return mulfast(a, b);
  Limbs x = slice(a, 0, a.size()), y = slice(b, 0, b.size());
  return mulfast(x, y);
}

Limbs limbmuladd(const Limbs& a, uint64_t m, uint64_t c) {
  Limbs out = haltzeros<Limbs>(a.size() + 1);
  uint64_t carry = c;
  haltblocks(static_cast<int64_t>(a.size()), [&](int64_t from, int64_t to) {
    for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) {
      Wide t = static_cast<Wide>(a[i]) * m + carry;
      out[i] = static_cast<uint64_t>(t);
      carry = static_cast<uint64_t>(t >> 64);
    }
  });
  out[a.size()] = carry;
  limbtrim(out);
  return out;
}

Limbs limbdivsmall(const Limbs& a, uint64_t d, uint64_t& rem) {
  MUST(d >= 1);
  Limbs out = haltzeros<Limbs>(a.size());
  uint64_t r = 0;
  haltblocksdown(static_cast<int64_t>(a.size()), [&](int64_t from, int64_t to) {
    for (size_t i = static_cast<size_t>(to); i-- > static_cast<size_t>(from);) out[i] = divword(r, a[i], d, r);
  });
  rem = r;
  limbtrim(out);
  return out;
}

Limbs limbmods(const Limbs& a, const Limbs& b) { return limbdivs(a, b, nullptr); }

Limbs limbdivs(const Limbs& a, const Limbs& b, Limbs* quot) {
  Limbs v = slice(b, 0, b.size()), r = slice(a, 0, a.size());
  MUST(!v.empty());
  if (limbcmpr(r, v) < 0) {
    if (quot) quot->clear();
    return r;
  }
  if (v.size() == 1) {
    uint64_t rem;
    Limbs q = limbdivsmall(r, v[0], rem);
    if (quot) *quot = static_cast<Limbs&&>(q);
    return rem ? Limbs{rem} : Limbs();
  }
  // Long division a word at a time: shift so that the divisor's top word
  // has its high bit set, then take the divisor times each estimated
  // quotient word away from the top of the running remainder.
  int s = __builtin_clzll(v.back());
  v = limbshl(v, s);
  Limbs u = limbshl(r, s);
  size_t n = v.size();
  if (u.size() < r.size() + 1) u.resize(r.size() + 1, 0);
  size_t m = u.size() - n;
  uint64_t vtop = v[n - 1], vnext = v[n - 2];
  if (quot) *quot = haltzeros<Limbs>(m);
  for (size_t j = m; j-- > 0;) {
    haltpoll();  // n words of work a quotient word, n at least 2
    uint64_t qhat, rhat;
    bool refine = true;
    if (u[j + n] >= vtop) {
      // The estimate saturates at the largest word; a remainder estimate of
      // 2^64 or more means it cannot be too large by the next-word test.
      qhat = ~uint64_t{0};
      Wide rw = ((static_cast<Wide>(u[j + n]) << 64) | u[j + n - 1]) - static_cast<Wide>(qhat) * vtop;
      refine = (rw >> 64) == 0;
      rhat = static_cast<uint64_t>(rw);
    } else {
      qhat = divword(u[j + n], u[j + n - 1], vtop, rhat);
    }
    while (refine && static_cast<Wide>(qhat) * vnext > ((static_cast<Wide>(rhat) << 64) | u[j + n - 2])) {
      --qhat;
      uint64_t before = rhat;
      rhat += vtop;
      if (rhat < before) break;  // rhat passed 2^64: the test holds from here
    }
    // u[j .. j+n] -= qhat * v
    uint64_t borrow = 0, carry = 0;
    // A divisor of millions of words: blocks of it.
    haltblocks(static_cast<int64_t>(n), [&](int64_t from, int64_t to) {
      for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(to); ++i) {
        Wide p = static_cast<Wide>(qhat) * v[i] + carry;
        carry = static_cast<uint64_t>(p >> 64);
        uint64_t low = static_cast<uint64_t>(p);
        uint64_t x = u[j + i];
        uint64_t d = x - low - borrow;
        borrow = (x < low) || (x - low < borrow);
        u[j + i] = d;
      }
    });
    uint64_t x = u[j + n];
    uint64_t d = x - carry - borrow;
    bool negative = (x < carry) || (x - carry < borrow);
    u[j + n] = d;
    if (negative) {
      // The estimate was one too large: add the divisor back once.
      uint64_t c = 0;
      for (size_t i = 0; i < n; ++i) {
        Wide t = static_cast<Wide>(u[j + i]) + v[i] + c;
        u[j + i] = static_cast<uint64_t>(t);
        c = static_cast<uint64_t>(t >> 64);
      }
      u[j + n] += c;
      --qhat;
    }
    if (quot) (*quot)[j] = qhat;
  }
  if (quot) limbtrim(*quot);
  u.resize(n);
  return limbshr(u, s);
}

namespace {

inline constexpr uint64_t tenchunk = 10000000000000000000ull;  // 10^19
inline constexpr int64_t chunkdigits = 19;
// Below this many limbs' worth of digits a text is read 19 digits at a time.
inline constexpr size_t splitcut = 40;

}  // namespace

std::string limbdeci(const Limbs& a) {
  // Through the decimal engine: its conversion of binary words costs about
  // what a product does, where halving by divisions costs a square.
  DecLimbs d = tensfrom(a);
  if (d.empty()) return std::string();
  std::string out;
  haltgrow(out, static_cast<size_t>(tenssize(d, false)));
  tensfill(reinterpret_cast<unsigned char*>(out.data()), d, false);
  return out;
}

namespace {

Limbs readsimple(const unsigned char* p, int64_t n) {
  static constexpr uint64_t powers[20] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull,
                                          10000000000000000000ull};
  Limbs v;
  int64_t i = 0;
  while (i < n) {
    int64_t take = std::min<int64_t>(19, n - i);
    bool plain = true;
    uint64_t c = 0;
    for (int64_t j = 0; j < take; ++j) {
      unsigned char ch = p[i + j];
      if (ch < '0' || ch > '9') {
        plain = false;
        break;
      }
      c = c * 10 + (ch - '0');
    }
    uint64_t m = powers[take];
    if (!plain) {
      // A byte other than a digit: one step of the general rule.
      int d = static_cast<int>(p[i]) - '0';
      m = 10;
      c = d > 0 ? static_cast<uint64_t>(d) : 0;
      take = 1;
    }
    for (uint64_t& w : v) {
      Wide t = static_cast<Wide>(w) * m + c;
      w = static_cast<uint64_t>(t);
      c = static_cast<uint64_t>(t >> 64);
    }
    if (c) v.push_back(c);
    i += take;
  }
  return v;
}

// The value of p[0..n) as the sum of its high part times 10^(19 * 2^k) and
// its low 19 * 2^k bytes, each part read the same way.
Limbs readsplit(const unsigned char* p, int64_t n, std::vector<Limbs>& powers) {
  if (n <= chunkdigits * static_cast<int64_t>(splitcut)) return readsimple(p, n);
  size_t k = 0;
  while ((chunkdigits << (k + 1)) < n) ++k;
  while (powers.size() <= k) powers.push_back(limbmult(powers.back(), powers.back()));
  int64_t lowdigits = chunkdigits << k;
  Limbs high = readsplit(p, n - lowdigits, powers);
  Limbs low = readsplit(p + n - lowdigits, lowdigits, powers);
  return limbadds(limbmult(high, powers[k]), low);
}

}  // namespace

Limbs decilimb(const unsigned char* p, int64_t n) {
  MUST(n >= 0);
  std::vector<Limbs> powers{Limbs{tenchunk}};
  return readsplit(p, n, powers);
}
