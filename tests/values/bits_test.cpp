/*
 * Tests the bit strings of values/bits in two ways: against fixed byte strings, and against a
 * bit-by-bit model written here, which a fixed-seed random test compares with the word-wise code
 * for add, addsmall, shl, mulsmall, divsmall and modten. Bit i sits in byte i/8 at position i%8,
 * so byte 0 holds the lowest bits. Calls that must fail run in a child through runchild, and the
 * test requires an abort whose message names values/bits.cpp.
 */
#include "values/bits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/child.h"

namespace {

// Bits as byte strings, for writing expectations byte by byte.
using Bytes = std::string;

Bytes bytes(const Text& t) { return Bytes(textchrs(t), static_cast<size_t>(textleng(t))); }
Text text(const Bytes& b) { return textmake(b.data(), static_cast<int64_t>(b.size())); }
Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int c : v) out += static_cast<char>(c);
  return out;
}

// An independent bit-by-bit model of the rules, to hold the word-wise code
// to the same values and byte lengths.
int getbit(const Bytes& b, int64_t i) {
  // Bits past the end read as 0: getbit({0x13}, 4) is 1, and getbit({0x13}, 8) is 0.
  return i / 8 < static_cast<int64_t>(b.size()) ? (static_cast<unsigned char>(b[i / 8]) >> (i % 8)) & 1 : 0;
}
void setbit(Bytes& b, int64_t i, int v) {
  while (static_cast<int64_t>(b.size()) * 8 <= i) b += '\0';
  unsigned char c = static_cast<unsigned char>(b[i / 8]);
  c = v ? c | (1u << (i % 8)) : c & ~(1u << (i % 8));
  b[i / 8] = static_cast<char>(c);
}
int64_t lenbits(const Bytes& b) {
  // One past the highest set bit, or 0 when none is set: {0x13, 0} gives 5.
  for (int64_t i = static_cast<int64_t>(b.size()) * 8 - 1; i >= 0; --i)
    if (getbit(b, i)) return i + 1;
  return 0;
}
Bytes modeladd(const Bytes& x, const Bytes& y) {
  // One bit wider than the wider operand, so the sum always has one byte more than it; two empty
  // operands give width 1 and the single byte {0}.
  int64_t width = 8 * static_cast<int64_t>(std::max(x.size(), y.size())) + 1;
  Bytes r;
  int c = 0;
  for (int64_t i = 0; i < width; ++i) {
    int s = getbit(x, i) + getbit(y, i) + c;
    setbit(r, i, s & 1);
    c = s >> 1;
  }
  return r;
}
// For negative n, C++ division rounds toward 0, so -1 gives 1 and -1000 gives 10; the width then
// counts those digits.
int64_t modeldigits(int64_t n) { return n == 0 ? 0 : n == 1 ? 1 : 1 + modeldigits(n / 2); }
Bytes modeladdsmall(const Bytes& b, int64_t n) {
  // lenbits ignores high zero bytes: {5, 0, 0} plus 3 has width 1 + max(3, 2) = 4, which is the
  // one byte {8}.
  int64_t width = 1 + std::max(lenbits(b), modeldigits(n));
  Bytes r;
  int c = 0;
  for (int64_t i = 0; i < width; ++i) {
    // For negative n, (n >> i) % 2 is 0 or -1 and never 1, so a negative number adds no bits.
    // Keeping i below 63 stops the shift from reaching the 64-bit width, where it would be
    // undefined.
    int nb = i < 63 && (n >> i) % 2 == 1;
    int s = getbit(b, i) + nb + c;
    setbit(r, i, s & 1);
    c = s >> 1;
  }
  return r;
}
Bytes modelshl(int64_t k, const Bytes& b) {
  Bytes r;
  // Zero bits are set as well, so the length covers every shifted byte: shl(9, {129}) moves bits
  // 0..7 to 9..16, which is {0, 2, 1}.
  for (int64_t i = 0; i < 8 * static_cast<int64_t>(b.size()); ++i) setbit(r, i + k, getbit(b, i));
  return r;
}
Bytes modelmulsmall(const Bytes& b, int64_t n) {
  Bytes r;
  for (int k = 0; k < 63; ++k)
    if ((n >> k) % 2 == 1) r = modeladd(r, modelshl(k, b));
  return r;
}
Bytes modeldivsmall(const Bytes& b, int64_t n) {
  Bytes q(b.size(), '\0');
  // 128 bits, so 2*r + bit cannot overflow while r < n ≤ 2^63 − 1. The quotient keeps b's byte
  // length: {0, 1} / 10 = 256 / 10 = {25, 0}.
  unsigned __int128 r = 0;
  for (int64_t i = 8 * static_cast<int64_t>(b.size()) - 1; i >= 0; --i) {
    r = 2 * r + getbit(b, i);
    if (r >= static_cast<unsigned __int128>(n)) {
      setbit(q, i, 1);
      r -= n;
    }
  }
  return q;
}

Bytes randombytes(std::mt19937_64& rng, size_t n) {
  Bytes out;
  // About one byte in four is zero, so high zero bytes and zero runs are common.
  for (size_t i = 0; i < n; ++i) out += static_cast<char>(rng() % 4 == 0 ? 0 : rng() & 0xFF);
  return out;
}

TEST(Bits, GetAndSet) {
  EXPECT_EQ(bitsget(0, Text()), 0);
  EXPECT_EQ(bitsget(1000, Text()), 0);
  Text t;
  bitsset(20, 0, t);
  EXPECT_EQ(bytes(t), B({0, 0, 0}));
  bitsset(9, 1, t);
  EXPECT_EQ(bytes(t), B({0, 2, 0}));
  EXPECT_EQ(bitsget(9, t), 1);
  bitsset(9, 0, t);
  EXPECT_EQ(bytes(t), B({0, 0, 0}));
  // Any non-zero value sets.
  bitsset(0, 7, t);
  EXPECT_EQ(bitsget(0, t), 1);

  // Setting a bit on one copy must leave the other copy's bytes as they were.
  Text shared = text(B({5}));
  Text other = shared;
  bitsset(1, 1, shared);
  EXPECT_EQ(bytes(shared), B({7}));
  EXPECT_EQ(bytes(other), B({5}));

  // A negative index must abort, even on an empty Text.
  for (int64_t bad : {int64_t{-1}, int64_t{-9}}) {
    ChildEnd end = runchild([bad] {
      Text x;
      bitsset(bad, 1, x);
    });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/bits.cpp")) << end.err;
  }
}

TEST(Bits, ZerosTrimAndLength) {
  // bitszero(n) has ceil(n/8) zero bytes, and bitstrim drops high zero bytes only.
  EXPECT_EQ(bytes(bitszero(0)), "");
  EXPECT_EQ(bytes(bitszero(1)), B({0}));
  EXPECT_EQ(bytes(bitszero(8)), B({0}));
  EXPECT_EQ(bytes(bitszero(9)), B({0, 0}));
  EXPECT_EQ(bytes(bitszero(1000)), Bytes(125, '\0'));
  EXPECT_EQ(bytes(bitstrim(text(B({5, 0, 0})))), B({5}));
  EXPECT_EQ(bytes(bitstrim(text(B({0, 0})))), "");
  EXPECT_EQ(bytes(bitstrim(text(B({0, 3})))), B({0, 3}));
  EXPECT_EQ(bitslen(text(B({0, 0}))), 0);
  EXPECT_EQ(bitslen(text(B({0x13, 0}))), 5);
  EXPECT_EQ(bitslen(text(B({0, 0x80, 0}))), 16);
  EXPECT_TRUE(bitsiszero(Text()));
  EXPECT_TRUE(bitsiszero(text(B({0, 0}))));
  EXPECT_FALSE(bitsnonzero(text(B({0, 0}))));
  EXPECT_TRUE(bitsnonzero(text(B({0, 0, 1}))));
}

TEST(Bits, Increment) {
  EXPECT_EQ(bytes(bitsincr(text(B({255})))), B({0, 1}));
  // The carry adds a byte only when the top byte overflows, so {255, 0} stays two bytes.
  EXPECT_EQ(bytes(bitsincr(text(B({255, 0})))), B({0, 1}));
  EXPECT_EQ(bytes(bitsincr(text(B({255, 255, 7})))), B({0, 0, 8}));
  EXPECT_EQ(bytes(bitsincr(Text())), B({1}));
  EXPECT_EQ(bytes(bitsincr(text(B({4, 0})))), B({5, 0}));
  Text keep = text(B({1}));
  Text inc = bitsincr(keep);
  EXPECT_EQ(bytes(keep), B({1}));
  EXPECT_EQ(bytes(inc), B({2}));
}

TEST(Bits, TableOfSmallCases) {
  EXPECT_EQ(bytes(bitsadd(text(B({1})), text(B({2})))), B({3, 0}));
  // 200 + 100 = 300 = 256 + 44 gives {44, 1}, and 256 mod 10 is 6.
  EXPECT_EQ(bytes(bitsadd(text(B({200})), text(B({100})))), B({44, 1}));
  EXPECT_EQ(bytes(bitsadd(Text(), Text())), B({0}));
  EXPECT_EQ(bytes(bitsdivsmall(text(B({0, 1})), 10)), B({25, 0}));
  EXPECT_EQ(bitsmodten(text(B({0, 1}))), 6);
  EXPECT_EQ(bitsmodten(Text()), 0);
  EXPECT_EQ(bytes(bitsmulsmall(text(B({3})), 0)), "");
  EXPECT_EQ(bytes(bitsmulsmall(text(B({3})), -5)), "");
  EXPECT_EQ(bytes(bitsmulsmall(Text(), 3)), B({0, 0}));
  // A negative number adds nothing, though its digits count for the width.
  EXPECT_EQ(bytes(bitsaddsmall(text(B({5})), -1)), B({5}));
  EXPECT_EQ(bytes(bitsaddsmall(text(B({5})), -1000)), B({5, 0}));
  EXPECT_EQ(bytes(bitsaddsmall(Text(), 0)), B({0}));
  EXPECT_EQ(bytes(bitsaddsmall(text(B({5, 0, 0})), 3)), B({8}));
  EXPECT_EQ(bytes(bitsshl(3, Text())), "");
  EXPECT_EQ(bytes(bitsshl(0, text(B({1, 0})))), B({1, 0}));
  EXPECT_EQ(bytes(bitsshl(9, text(B({129})))), B({0, 2, 1}));
}

TEST(Bits, WordArithmeticKeepsTheRulesBytes) {
  // With the fixed seed, a failing round comes back on every run. Shifting right by a random
  // amount spreads n over all magnitudes, and one round in eight negates it.
  std::mt19937_64 rng(11);
  for (int round = 0; round < 3000; ++round) {
    Bytes x = randombytes(rng, rng() % 40), y = randombytes(rng, rng() % 40);
    int64_t n = static_cast<int64_t>(rng() >> (rng() % 64));
    if (rng() % 8 == 0) n = -n;
    int64_t k = static_cast<int64_t>(rng() % 150);
    ASSERT_EQ(bytes(bitsadd(text(x), text(y))), modeladd(x, y));
    ASSERT_EQ(bytes(bitsaddsmall(text(x), n)), modeladdsmall(x, n)) << n;
    ASSERT_EQ(bytes(bitsshl(k, text(x))), modelshl(k, x));
    if (round % 4 == 0) {
      ASSERT_EQ(bytes(bitsmulsmall(text(x), n)), modelmulsmall(x, n)) << n;
    }
    // Division needs a positive divisor: when n is not positive, a random one from 1 to 1000 is
    // used.
    int64_t d = n > 0 ? n : 1 + static_cast<int64_t>(rng() % 1000);
    ASSERT_EQ(bytes(bitsdivsmall(text(x), d)), modeldivsmall(x, d)) << d;
    unsigned mod = 0;
    // Horner's rule from the top bit down gives x mod 10.
    for (int64_t i = 8 * static_cast<int64_t>(x.size()) - 1; i >= 0; --i) mod = (2 * mod + getbit(x, i)) % 10;
    ASSERT_EQ(bitsmodten(text(x)), static_cast<int>(mod));
  }
}

TEST(Bits, DivisionByZeroFails) {
  ChildEnd end = runchild([] { bitsdivsmall(text(B({5})), 0); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "values/bits.cpp")) << end.err;
}

TEST(Bits, NumeralView) {
  // The highest set bit marks the end and the bits below it are digits, so {0x13} = 10011 has four
  // digits, 1, 1, 0, 0, read from bit 0. Empty Text and a high zero byte are not well formed.
  EXPECT_FALSE(bitsnorm(Text()));
  EXPECT_FALSE(bitsmore(Text()));
  EXPECT_FALSE(bitsmore(text(B({1}))));
  EXPECT_FALSE(bitsnorm(text(B({3, 0}))));
  EXPECT_TRUE(bitsmore(text(B({2}))));
  EXPECT_TRUE(bitsmore(text(B({1, 1}))));
  EXPECT_EQ(bitssize(text(B({1}))), 0);
  EXPECT_EQ(bitssize(text(B({0x13}))), 4);
  EXPECT_EQ(bitsread(0, text(B({0x13}))), 1);
  EXPECT_EQ(bitsread(2, text(B({0x13}))), 0);
  EXPECT_EQ(bitsread(3, text(B({0x13}))), 0);

  // 3 (one digit 1) joined with 6 (digits 0, 1) is 13: digits 1, 0, 1.
  EXPECT_EQ(bytes(bitsjoin(text(B({3})), text(B({6})))), B({13}));
  // {1} has no digits, so joining it with another number on either side gives that number back.
  EXPECT_EQ(bytes(bitsjoin(text(B({1})), text(B({6})))), B({6}));
  EXPECT_EQ(bytes(bitsjoin(text(B({6})), text(B({1})))), B({6}));
  // Across a byte boundary: 7 digits of ones joined with 3 digits.
  EXPECT_EQ(bytes(bitsjoin(text(B({0xFF})), text(B({0x0D})))), B({0xFF, 0x06}));
}

TEST(Bits, NumeralViewFailures) {
  struct Case {
    const char* name;
    std::function<void()> body;
  };
  // Each case breaks a rule above: empty or unnormed input, an index outside 0 up to the digit
  // count, or a join with no marker.
  const Case cases[] = {
      {"check of empty", [] { bitscheck(Text()); }},
      {"size of a high zero byte", [] { bitssize(text(B({3, 0}))); }},
      {"read below zero", [] { bitsread(-1, text(B({0x13}))); }},
      {"read at the marker", [] { bitsread(4, text(B({0x13}))); }},
      {"join of empty", [] { bitsjoin(Text(), text(B({3}))); }},
      {"join onto empty", [] { bitsjoin(text(B({3})), text(B({0}))); }},
  };
  for (const Case& c : cases) {
    ChildEnd end = runchild(c.body);
    EXPECT_TRUE(end.aborted) << c.name;
    EXPECT_TRUE(assertline(end.err, "values/bits.cpp")) << c.name << ": " << end.err;
  }
}

}  // namespace
