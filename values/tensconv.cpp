// Decimal text to and from limbs, many digits a step. On x86-64 the sixteen
// low digits of a limb go through one SSE2 register (part of every x86-64
// processor); elsewhere through two 64-bit words of eight digit bytes each,
// folded in pairs, fours and eights by three multiplications and split the
// same way back. Whether every byte was a digit is tested on the same
// registers, so a reader tells a caller that needs to know at no cost of its
// own pass. Each pass looks at the stop flag (foundation/halting.h) once per
// block of limbs.
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/halting.h"
#include "values/declimbs.h"
#include "values/decwords.h"

namespace {

constexpr uint64_t bytes1 = 0x0101010101010101ull;
constexpr uint64_t zerobytes = 0x30 * bytes1;  // eight "0" bytes
constexpr uint64_t highnibs = 0xF0 * bytes1;
constexpr uint64_t tento8 = 100000000ull;
constexpr uint64_t tento16 = tento8 * tento8;

// The eight bytes at p as a word whose lowest byte is p[0].
inline uint64_t wordload(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

inline void wordstore(unsigned char* p, uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

// Not zero when a byte of w is not a digit. The first term leaves only bytes
// 0x30 to 0x3F, which the addition cannot carry out of; the second catches
// 0x3A to 0x3F.
inline uint64_t wordbad(uint64_t w) {
  return ((w & highnibs) ^ zerobytes) | (((w + 0x06 * bytes1) & highnibs) ^ zerobytes);
}

// The value of eight digit bytes, the lowest byte the most significant
// digit. Bytes that are not digits give a value of no meaning.
inline uint64_t wordvalue(uint64_t w) {
  w -= zerobytes;
  w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFull;
  w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFull;
  return (w * 10000 + (w >> 32)) & 0xFFFFFFFFull;
}

// The eight digit bytes of v (below 10^8) as a word, its lowest byte the most
// significant digit: split into two fours, each four into two pairs (x / 100
// as x * 10486 >> 20 is exact below 10^4), each pair into two digits (x / 10
// as x * 103 >> 10 is exact below 100), every lane at once.
inline uint64_t wordtext(uint64_t v) {
  uint64_t x = (v / 10000) | ((v % 10000) << 32);
  uint64_t h = ((x * 10486) >> 20) & 0x0000007F0000007Full;
  x = h | ((x - h * 100) << 16);
  uint64_t t = ((x * 103) >> 10) & 0x000F000F000F000Full;
  x = t | ((x - t * 10) << 8);
  return x + zerobytes;
}

inline unsigned digitof(unsigned char c) { return static_cast<unsigned>(c) - '0'; }

// The digits p[0, n), n at most 19, one at a time; a byte that is not a digit
// reads as 0 and is counted in bad.
uint64_t readslow(const unsigned char* p, int64_t n, uint64_t& bad) {
  uint64_t v = 0;
  for (int64_t k = 0; k < n; ++k) {
    unsigned d = digitof(p[k]);
    bad |= d > 9;
    v = v * 10 + (d <= 9 ? d : 0);
  }
  return v;
}

#if defined(__SSE2__)

// The sixteen digit bytes at p as two values of eight digits each; false
// when a byte is not a digit. Pairs are formed in 16-bit lanes, then fours
// and eights by multiply-and-add.
inline bool readsixteen(const unsigned char* p, uint64_t& high, uint64_t& low) {
  __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  __m128i nine = _mm_set1_epi8(9);
  int digits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(d, nine), nine));
  __m128i firsts = _mm_and_si128(d, _mm_set1_epi16(0xFF));
  __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(firsts, _mm_set1_epi16(10)), _mm_srli_epi16(d, 8));
  __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));  // 100, 1
  __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10^4, 1
  uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
  high = both & 0xFFFFFFFFu;
  low = both >> 32;
  return digits == 0xFFFF;
}

// The sixteen digit bytes of high and low (each below 10^8) at p: each value
// splits into two fours (x / 10^4 by a 32-bit reciprocal), each four into two
// pairs (x / 100 as x * 5243 >> 19, exact below 10^4), each pair into two
// digits (x / 10 as x * 6554 >> 16, exact below 100), all lanes at once.
inline void writesixteen(unsigned char* p, uint64_t high, uint64_t low) {
  __m128i v = _mm_set_epi64x(static_cast<long long>(low), static_cast<long long>(high));
  __m128i q = _mm_srli_epi64(_mm_mul_epu32(v, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
  __m128i r = _mm_sub_epi32(v, _mm_mul_epu32(q, _mm_set1_epi32(10000)));
  __m128i fours = _mm_or_si128(q, _mm_slli_epi64(r, 32));
  __m128i h = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
  __m128i l = _mm_sub_epi16(fours, _mm_mullo_epi16(h, _mm_set1_epi16(100)));
  __m128i pairs = _mm_or_si128(h, _mm_slli_epi32(l, 16));
  __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  __m128i units = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  __m128i text = _mm_or_si128(tens, _mm_slli_epi16(units, 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_add_epi8(text, _mm_set1_epi8('0')));
}

#else

inline bool readsixteen(const unsigned char* p, uint64_t& high, uint64_t& low) {
  uint64_t a = wordload(p), b = wordload(p + 8);
  high = wordvalue(a);
  low = wordvalue(b);
  return (wordbad(a) | wordbad(b)) == 0;
}

inline void writesixteen(unsigned char* p, uint64_t high, uint64_t low) {
  wordstore(p, wordtext(high));
  wordstore(p + 8, wordtext(low));
}

#endif

// The 19 digits at p, most significant first; bad becomes non-zero when a
// byte is not a digit, and the value is then read again one byte at a time.
inline uint64_t readlimb(const unsigned char* p, uint64_t& bad) {
  uint64_t high, low;
  unsigned d0 = digitof(p[0]), d1 = digitof(p[1]), d2 = digitof(p[2]);
  if (!readsixteen(p + 3, high, low) || d0 > 9 || d1 > 9 || d2 > 9) {
    bad = 1;
    uint64_t ignored = 0;
    return readslow(p, tensdigits, ignored);
  }
  return (d0 * 100 + d1 * 10 + d2) * tento16 + high * tento8 + low;
}

// The same for the 19 digits at p in the other order, p[0] least
// significant; a byte that is not a digit reads as 0.
inline uint64_t readrevs(const unsigned char* p) {
  uint64_t a = __builtin_bswap64(wordload(p + 8)), b = __builtin_bswap64(wordload(p));
  unsigned d0 = digitof(p[18]), d1 = digitof(p[17]), d2 = digitof(p[16]);
  uint64_t wrong = wordbad(a) | wordbad(b) | (d0 > 9) | (d1 > 9) | (d2 > 9);
  if (wrong) {
    uint64_t v = 0;
    for (int k = tensdigits; k-- > 0;) {
      unsigned d = digitof(p[k]);
      v = v * 10 + (d <= 9 ? d : 0);
    }
    return v;
  }
  return (d0 * 100 + d1 * 10 + d2) * tento16 + wordvalue(a) * tento8 + wordvalue(b);
}

// The 19 digits of v (below 10^19), most significant first, at p.
inline void writelimb(unsigned char* p, uint64_t v) {
  uint64_t top = v / tento16, rest = v % tento16;
  p[0] = static_cast<unsigned char>('0' + top / 100);
  std::memcpy(p + 1, digitpairs + 2 * (top % 100), 2);
  writesixteen(p + 3, rest / tento8, rest % tento8);
}

// The same digits in the other order, least significant first.
inline void writerevs(unsigned char* p, uint64_t v) {
  uint64_t top = v / tento16, rest = v % tento16;
  wordstore(p, __builtin_bswap64(wordtext(rest % tento8)));
  wordstore(p + 8, __builtin_bswap64(wordtext(rest / tento8)));
  p[16] = static_cast<unsigned char>('0' + top % 10);
  p[17] = static_cast<unsigned char>('0' + top / 10 % 10);
  p[18] = static_cast<unsigned char>('0' + top / 100);
}

// One block of tensfill: the limbs a[0, n), the highest first, at p;
// answers the end. The blocks keep the look at the stop flag out of the
// loop, whose registers it would crowd.
[[gnu::noinline]] unsigned char* fillrun(unsigned char* p, const uint64_t* a, size_t n) {
  for (size_t i = n; i-- > 0; p += tensdigits) writelimb(p, a[i]);
  return p;
}

void trim(DecLimbs& a) {
  size_t n = a.size();
  while (n > 0 && a[n - 1] == 0) --n;
  a.resize(n);
}

}  // namespace

bool tensscan(const unsigned char* p, int64_t n, DecLimbs& a) {
  haltgrow(a, static_cast<size_t>((n + tensdigits - 1) / tensdigits));
  uint64_t bad = 0;
  int64_t whole = n / tensdigits, rest = n % tensdigits;
  // Limb i holds the digits that end (i digits) * 19 bytes before p + n.
  haltblocks(whole, [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) a[static_cast<size_t>(i)] = readlimb(p + n - (i + 1) * tensdigits, bad);
  });
  if (rest > 0) a[static_cast<size_t>(whole)] = readslow(p, rest, bad);
  trim(a);
  return bad == 0;
}

bool tenspure(const unsigned char* p, int64_t n) {
  uint64_t high, low;
  int64_t groups = n / 16;
  for (int64_t from = 0; from < groups; from += haltspan) {
    if (from) haltpoll();
    for (int64_t g = from, to = std::min(groups, from + haltspan); g < to; ++g)
      if (!readsixteen(p + 16 * g, high, low)) return false;
  }
  for (int64_t i = 16 * groups; i < n; ++i)
    if (digitof(p[i]) > 9) return false;
  return true;
}

DecLimbs tensread(const unsigned char* p, int64_t n) {
  DecLimbs a;
  tensscan(p, n, a);
  return a;
}

DecLimbs tensmagn(const Text& t) {
  const unsigned char* p = textdata(t);
  int64_t n = textleng(t), i = 0;
  while (i < n && p[i] == '0') ++i;
  return tensread(p + i, n - i);
}

DecLimbs tensrevs(const Text& digits) {
  int64_t n = textleng(digits);
  const unsigned char* p = textdata(digits);
  DecLimbs a;
  haltgrow(a, static_cast<size_t>((n + tensdigits - 1) / tensdigits));
  int64_t whole = n / tensdigits, beg = whole * tensdigits;
  haltblocks(whole, [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) a[static_cast<size_t>(i)] = readrevs(p + i * tensdigits);
  });
  if (beg < n) {
    uint64_t v = 0;
    for (int64_t k = n; k-- > beg;) {
      unsigned d = digitof(p[k]);
      v = v * 10 + (d <= 9 ? d : 0);
    }
    a[static_cast<size_t>(whole)] = v;
  }
  trim(a);
  return a;
}

int64_t tenswide(const DecLimbs& a) {
  if (a.empty()) return 0;
  return static_cast<int64_t>(a.size() - 1) * tensdigits + decwidth(a.back());
}

Text tensdigs(const DecLimbs& a, int64_t n) {
  MUST(n >= tenswide(a));
  Text t = textsize(n);
  if (n == 0) return t;
  unsigned char* p = textwrit(t);
  haltblocks(static_cast<int64_t>(a.size()), [&](int64_t from, int64_t to) {
    for (int64_t i = from; i < to; ++i) {
      int64_t at = i * tensdigits;
      if (at + tensdigits <= n) {
        writerevs(p + at, a[static_cast<size_t>(i)]);
      } else {
        // The top limb's high zeros may reach past the end.
        unsigned char part[tensdigits];
        writerevs(part, a[static_cast<size_t>(i)]);
        std::memcpy(p + at, part, static_cast<size_t>(n - at));
      }
    }
  });
  int64_t at = static_cast<int64_t>(a.size()) * tensdigits;
  if (at < n) haltfill(p + at, '0', static_cast<size_t>(n - at));
  return t;
}

int64_t tenssize(const DecLimbs& a, bool nega) {
  if (a.empty()) return 1;
  return (nega ? 1 : 0) + tenswide(a);
}

void tensfill(unsigned char* p, const DecLimbs& a, bool nega) {
  if (a.empty()) {
    *p = '0';
    return;
  }
  if (nega) *p++ = '0';
  unsigned char part[tensdigits];
  writelimb(part, a.back());
  int top = decwidth(a.back());
  std::memcpy(p, part + tensdigits - top, static_cast<size_t>(top));
  p += top;
  // The limbs below the top one, a block at a time from the top.
  haltblocksdown(static_cast<int64_t>(a.size()) - 1,
                 [&](int64_t from, int64_t to) { p = fillrun(p, a.data() + from, static_cast<size_t>(to - from)); });
}

Text tenstext(const DecLimbs& a, bool nega) {
  Text t = textsize(tenssize(a, nega));
  tensfill(textwrit(t), a, nega);
  return t;
}
