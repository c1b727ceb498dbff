#include "values/encoders.h"

#include <cstring>

#include "foundation/digits.h"
#include "foundation/halting.h"
#include "foundation/must.h"
#include "values/decwords.h"

namespace {

inline constexpr int64_t positionlimit = int64_t{1} << 30;

// The decimal digits of u, most significant first, into the end of buf;
// returns where they start.
char* decimalinto(uint64_t u, char* end) {
  char* p = end;
  for (; u >= 100; u /= 100) {
    p -= 2;
    std::memcpy(p, digitpairs + 2 * (u % 100), 2);
  }
  if (u >= 10) {
    p -= 2;
    std::memcpy(p, digitpairs + 2 * u, 2);
  } else {
    *--p = static_cast<char>('0' + u);
  }
  return p;
}

// The decimal digits of n before end, after the byte minus for a negative
// n; answers where they begin. The magnitude is taken unsigned, so that the
// most negative value has one.
char* signedinto(int64_t n, char minus, char* end) {
  uint64_t magn = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  char* p = decimalinto(magn, end);
  if (n < 0) *--p = minus;
  return p;
}

bool isdigitbyte(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

Text codename(int64_t n) {
  MUST(n >= 0);
  if (n >= positionlimit) return textcstr("!!!!!");
  char code[5];
  for (int i = 4; i >= 0; --i) {
    code[i] = digitset[n % 64];
    n /= 64;
  }
  return textmake(code, 5);
}

Text codefive(int32_t n) {
  if (n == positionlimit) return textcstr("!____");
  uint32_t v = static_cast<uint32_t>(n);
  char code[5];
  for (int i = 4; i >= 0; --i) {
    code[i] = digitset[v & 63];
    v >>= 6;
  }
  return textmake(code, 5);
}

Text wordpack(uint32_t w) {
  unsigned char b[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                        static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
  return textmake(b, 4);
}

Text numbtext(int64_t n) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = signedinto(n, '-', end);
  return textmake(p, end - p);
}

Node longnumb(int64_t n) {
  // Made in place, the digits written straight into the atom: the
  // arithmetic on small integers makes many of these.
  if (n >= 0 && n < 10) {
    // One digit, the commonest, without the width.
    NodeRec* r = atomraw(1);
    atombyts(r)[0] = static_cast<unsigned char>('0' + n);
    nodesetleng(r, 1);
    return nodehold(r);
  }
  uint64_t magn = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  size_t size = static_cast<size_t>(decwidth(magn)) + (n < 0);
  NodeRec* r = atomraw(size);
  char* p = decimalinto(magn, reinterpret_cast<char*>(atombyts(r)) + size);
  if (n < 0) p[-1] = '0';
  nodesetleng(r, size);
  return nodehold(r);
}

Node uintnumb(uint64_t u) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = decimalinto(u, end);
  return atomfrom(textmake(p, end - p));
}

int64_t ceildiv(int64_t a, int64_t b) {
  MUST(a >= 0);
  MUST(b >= 1);
  // a / b plus one for a remainder: a + b - 1 could overflow.
  return a / b + (a % b != 0);
}

Text numbtree(int64_t n) {
  MUST(n <= 676);
  MUST(n >= 0);
  if (n == 0) return textcstr("[]");
  uint64_t m = static_cast<uint64_t>(n - 1);
  uint64_t s = sqrtfloor(m);
  uint64_t r = m - s * s;
  int64_t a, b;
  if (r % 2 == 0) {
    a = static_cast<int64_t>(s);
    b = static_cast<int64_t>(r / 2);
  } else {
    a = static_cast<int64_t>((r - 1) / 2);
    b = static_cast<int64_t>(s);
  }
  // Both halves are far below n, so the depth stays small (n <= 676).
  Text left = numbtree(b);
  Text right = numbtree(a);
  Text out = textjoin(textchar('['), left);
  return textjoin(out, texttail(right, 1));
}

uint64_t sqrtfloor(uint64_t v) {
  // low * low <= v < high * high throughout; squares are formed in 128 bits.
  using Wide = unsigned __int128;
  Wide low = 0;
  Wide high = static_cast<Wide>(v) + 1;
  if (high > (Wide{1} << 32)) high = Wide{1} << 32;
  while (high - low > 1) {
    Wide mid = low + (high - low) / 2;
    if (mid * mid <= v)
      low = mid;
    else
      high = mid;
  }
  return static_cast<uint64_t>(low);
}

uint64_t maskbit(int64_t i, int flag, uint64_t mask) {
  MUST(i >= 0);
  MUST(i <= 63);
  uint64_t bit = uint64_t{1} << i;
  return flag ? mask | bit : mask & ~bit;
}

bool bitslist(const Node& v) {
  const NodeRec* r = v.rec;
  MUST(r != nullptr);
  if (atomtest(r)) {
    unsigned char c = atombyts(r)[0];
    return c != 'K' && isdigitbyte(c);
  }
  for (int64_t i = 0;; ++i) {
    haltstep(i);
    const NodeRec* cell = leftrec(r);
    MUST(cell != nullptr);
    if (atomtest(cell)) return false;
    const NodeRec* head = leftrec(cell);
    const NodeRec* digit = rghtrec(cell);
    MUST(head != nullptr);
    MUST(digit != nullptr);
    if (!atomtest(head) || atombyts(head)[0] != 'J') return false;
    if (!atomtest(digit)) return false;
    unsigned char d = atombyts(digit)[0];
    if (d != 'H' && d != 'K') return false;
    r = rghtrec(r);
    MUST(r != nullptr);
    if (atomtest(r)) {
      unsigned char c = atombyts(r)[0];
      return c == 'K' || isdigitbyte(c);
    }
  }
}
