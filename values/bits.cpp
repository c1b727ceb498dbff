#include "values/bits.h"

#include <algorithm>
#include <cstring>

#include "foundation/halting.h"
#include "foundation/must.h"
#include "values/limbs.h"

namespace {

// Bytes in use up to the last non-zero one.
int64_t usedbytes(const Bits& b) {
  const unsigned char* p = textdata(b);
  int64_t n = textleng(b);
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

// The count of binary digits of n as the bit-by-bit rule counts them: 0 for
// 0, 1 for 1, else one more than the count of n / 2 (truncating), so a
// negative n counts the digits of its magnitude.
int64_t binarydigits(int64_t n) {
  int64_t count = 0;
  while (n != 0 && n != 1) {
    ++count;
    n /= 2;
  }
  return count + (n == 1);
}

}  // namespace

int bitsget(int64_t i, const Bits& b) {
  MUST(i >= 0);
  if (i / 8 >= textleng(b)) return 0;
  return (textdata(b)[i / 8] >> (i % 8)) & 1;
}

Bits& bitsset(int64_t i, int v, Bits& b) {
  MUST(i >= 0);
  int64_t need = i / 8 + 1;
  int64_t have = textleng(b);
  if (have < need) {
    Text grown = textsize(need);
    unsigned char* p = textwrit(grown);
    haltcopy(p, textdata(b), static_cast<size_t>(have));
    haltfill(p + have, 0, static_cast<size_t>(need - have));
    b = grown;
  }
  unsigned char& byte = textwrit(b)[i / 8];
  unsigned char mask = static_cast<unsigned char>(1u << (i % 8));
  byte = v ? byte | mask : byte & static_cast<unsigned char>(~mask);
  return b;
}

Bits bitszero(int64_t n) {
  if (n <= 0) return Text();
  int64_t bytes = n / 8 + (n % 8 != 0);
  Text out = textsize(bytes);
  haltfill(textwrit(out), 0, static_cast<size_t>(bytes));
  return out;
}

int64_t bitslen(const Bits& b) {
  int64_t n = usedbytes(b);
  if (!n) return 0;
  return (n - 1) * 8 + (32 - __builtin_clz(textdata(b)[n - 1]));
}

bool bitsiszero(const Bits& b) { return usedbytes(b) == 0; }

bool bitsnonzero(const Bits& b) { return usedbytes(b) != 0; }

Bits bitstrim(const Bits& b) {
  int64_t n = usedbytes(b);
  if (n == textleng(b)) return b;
  return textmake(textdata(b), n);
}

Bits bitsincr(const Bits& b) {
  Text out = b;
  int64_t n = textleng(b);
  int64_t i = 0;
  // Clear the run of set bytes at the bottom, then add 1 to the next byte.
  if (n) {
    unsigned char* p = textwrit(out);
    while (i < n && p[i] == 0xFF) p[i++] = 0;
    if (i < n) {
      ++p[i];
      return out;
    }
  }
  return bitsset(8 * n, 1, out);
}

Bits bitsadd(const Bits& x, const Bits& y) {
  int64_t n = std::max(textleng(x), textleng(y)) + 1;
  return limbbyts(limbadds(limbtext(x), limbtext(y)), n);
}

Bits bitsaddsmall(const Bits& b, int64_t n) {
  int64_t width = 1 + std::max(bitslen(b), binarydigits(n));
  Limbs v = limbtext(b);
  if (n > 0) v = limbadds(v, Limbs{static_cast<uint64_t>(n)});
  return limbbyts(v, (width + 7) / 8);
}

Bits bitsshl(int64_t k, const Bits& b) {
  int64_t n = textleng(b);
  if (n == 0) return Text();
  MUST(k >= 0);
  return limbbyts(limbshl(limbtext(b), k), (8 * n + k + 7) / 8);
}

Bits bitsmulsmall(const Bits& b, int64_t n) {
  if (n <= 0) return Text();
  // The shift-and-add rule adds one byte per set bit of n over the longer of
  // the sum so far and the shifted operand; the value is just b * n.
  int64_t nb = textleng(b);
  int64_t length = 0;
  for (int k = 0; k < 63; ++k) {
    if (!((n >> k) & 1)) continue;
    int64_t shifted = nb ? (8 * nb + k + 7) / 8 : 0;
    length = std::max(length, shifted) + 1;
  }
  return limbbyts(limbmuladd(limbtext(b), static_cast<uint64_t>(n), 0), length);
}

Bits bitsdivsmall(const Bits& b, int64_t n) {
  MUST(n >= 1);
  uint64_t rem;
  return limbbyts(limbdivsmall(limbtext(b), static_cast<uint64_t>(n), rem), textleng(b));
}

int bitsmodten(const Bits& b) {
  // 2^8 = 256 is 6 modulo 10; Horner's rule over the bytes, top first.
  const unsigned char* p = textdata(b);
  unsigned r = 0;
  for (int64_t i = textleng(b); i-- > 0;) {
    haltstep(i);
    r = (r * 256 + p[i]) % 10;
  }
  return static_cast<int>(r);
}

bool bitsnorm(const Bits& b) {
  int64_t n = textleng(b);
  return n > 0 && textdata(b)[n - 1] != 0;
}

bool bitsmore(const Bits& b) { return bitsnorm(b) && !(textleng(b) == 1 && textdata(b)[0] == 1); }

void bitscheck(const Bits& b) { MUST(bitsnorm(b)); }

int64_t bitssize(const Bits& b) {
  bitscheck(b);
  return bitslen(b) - 1;
}

int bitsread(int64_t i, const Bits& b) {
  MUST(i >= 0);
  MUST(i < bitssize(b));
  return bitsget(i, b);
}

Bits bitsjoin(const Bits& x, const Bits& y) {
  int64_t sx = bitssize(x), sy = bitssize(y);
  // x's digits, y's digits above them, and one end marker on top.
  Limbs low = limbtext(x), high = limbtext(y);
  low = limbsubs(low, limbshl(Limbs{1}, sx));
  Limbs v = limbadds(low, limbshl(high, sx));
  return limbbyts(v, (sx + sy) / 8 + 1);
}
