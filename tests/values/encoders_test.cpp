/*
 * Tests the small encoders of values/encoders: five-character position codes, a 32-bit word packed
 * as four bytes, machine integers written as signed text and as decimal atoms, rounded-up
 * division, integer square roots, numbered bracket trees, single-bit masks, and the numeral-shape
 * check bitslist. Inputs outside a routine's range run in a child process and must abort with an
 * assertion in values/encoders.cpp. Positions past the code's limit are the exception: they map to
 * one fixed code and do not abort.
 */
#include "values/encoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

std::string payload(const Node& n) { return str(atomtext(n)); }

// Builds a list cell: the atom "J" applied to a digit atom and to the rest of the list.
Node cell(const char* digit, Node rest) { return appltwo(atomcstr("J"), atomcstr(digit), std::move(rest)); }

TEST(Encoders, PositionCodes) {
  struct Row {
    int64_t n;
    const char* code;
  };
  // Each character carries six bits, so 63 fills the last place, 64 carries into the next, and
  // 2^30 − 1 fills all five places.
  const Row rows[] = {{0, "_____"},
                      {63, "____~"},
                      {64, "___a_"},
                      {(int64_t{1} << 30) - 1, "~~~~~"},
                      {int64_t{1} << 30, "!!!!!"},
                      // A position past the limit is no position, not a failure.
                      {(int64_t{1} << 30) + 1, "!!!!!"},
                      {std::numeric_limits<int64_t>::max(), "!!!!!"}};
  for (const Row& r : rows) EXPECT_EQ(str(codename(r.n)), r.code) << r.n;
}

TEST(Encoders, NegativePositionFails) {
  // Unlike a position that is too large, a negative one aborts.
  ChildEnd end = runchild([] { codename(-1); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "values/encoders.cpp")) << end.err;
}

TEST(Encoders, EditorOffsetCodes) {
  EXPECT_EQ(str(codefive(1 << 30)), "!____");
  // −1 has all of its low 30 bits set, so every place shows its highest character.
  EXPECT_EQ(str(codefive(-1)), "~~~~~");
  EXPECT_EQ(str(codefive(5)), "____e");
  EXPECT_EQ(str(codefive(64)), "___a_");
  // Only the low 30 bits count.
  EXPECT_EQ(str(codefive((1 << 30) + 64 + 1)), "___aa");
}

TEST(Encoders, WordPack) {
  // The word is packed least significant byte first, so 0x01020304 becomes the bytes 4, 3, 2, 1.
  Text t = wordpack(0x01020304u);
  ASSERT_EQ(textleng(t), 4);
  EXPECT_EQ(textdata(t)[0], 4);
  EXPECT_EQ(textdata(t)[1], 3);
  EXPECT_EQ(textdata(t)[2], 2);
  EXPECT_EQ(textdata(t)[3], 1);
}

TEST(Encoders, MachineNumbersAsText) {
  EXPECT_EQ(str(numbtext(-5)), "-5");
  EXPECT_EQ(str(numbtext(0)), "0");
  EXPECT_EQ(str(numbtext(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(str(numbtext(std::numeric_limits<int64_t>::max())), "9223372036854775807");

  // Decimal atoms write a negative number with a leading "0" in place of "−", so −120 becomes
  // "0120"; INT64_MIN and UINT64_MAX come out in full.
  EXPECT_EQ(payload(longnumb(0)), "0");
  EXPECT_EQ(payload(longnumb(7)), "7");
  EXPECT_EQ(payload(longnumb(-1)), "01");
  EXPECT_EQ(payload(longnumb(-120)), "0120");
  EXPECT_EQ(payload(longnumb(std::numeric_limits<int64_t>::min())), "09223372036854775808");
  EXPECT_EQ(payload(uintnumb(std::numeric_limits<uint64_t>::max())), "18446744073709551615");
  EXPECT_EQ(payload(uintnumb(0)), "0");
  // A decimal atom is a fresh node of count 1.
  Node n = longnumb(42);
  EXPECT_EQ(nodecount(n.rec), 1u);
}

// Two digits a step, the width from the bit length: both sides of every
// power of ten, with the atom's length field.
TEST(Encoders, MachineNumbersOfEveryWidth) {
  // The minimum plus one is used because its negation, pushed beside it, is still an int64_t.
  std::vector<int64_t> values = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() + 1};
  // The bound stops ten from being multiplied past the largest int64_t.
  for (int64_t ten = 1; ten <= std::numeric_limits<int64_t>::max() / 10; ten *= 10) {
    for (int64_t v : {ten - 1, ten, ten + 1, 10 * ten - 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (int64_t v : values) {
    std::string want = v < 0 ? "0" + std::to_string(v).substr(1) : std::to_string(v);
    Node got = longnumb(v);
    EXPECT_EQ(payload(got), want) << v;
    // The atom's length field must equal the number of characters written.
    EXPECT_EQ(nodeleng(got.rec), want.size()) << v;
    EXPECT_EQ(str(numbtext(v)), std::to_string(v));
  }
}

TEST(Encoders, CeilDiv) {
  EXPECT_EQ(ceildiv(7, 2), 4);
  EXPECT_EQ(ceildiv(8, 2), 4);
  EXPECT_EQ(ceildiv(0, 5), 0);
  // INT64_MAX / 2 rounds up to exactly 2^62 and does not wrap.
  EXPECT_EQ(ceildiv(std::numeric_limits<int64_t>::max(), 2), int64_t{1} << 62);
  EXPECT_EQ(ceildiv(std::numeric_limits<int64_t>::max(), 1), std::numeric_limits<int64_t>::max());
  // A negative numerator and a zero or negative divisor all abort.
  for (auto bad : {std::pair<int64_t, int64_t>{-1, 2}, {5, 0}, {5, -3}}) {
    ChildEnd end = runchild([bad] { ceildiv(bad.first, bad.second); });
    EXPECT_TRUE(end.aborted) << bad.first << "/" << bad.second;
    EXPECT_TRUE(assertline(end.err, "values/encoders.cpp")) << end.err;
  }
}

TEST(Encoders, SquareRootFloor) {
  // The result is the largest r with r·r ≤ v: 2^64 − 1 gives 2^32 − 1, and one below (2^32 − 1)²
  // drops the root to 2^32 − 2.
  const std::pair<uint64_t, uint64_t> rows[] = {{0, 0},
                                                {1, 1},
                                                {3, 1},
                                                {15, 3},
                                                {16, 4},
                                                {17, 4},
                                                {(uint64_t{1} << 32) * (uint64_t{1} << 32) - 1, (uint64_t{1} << 32) - 1},
                                                {uint64_t{4294967295} * 4294967295, 4294967295},
                                                {uint64_t{4294967295} * 4294967295 - 1, 4294967294}};
  for (auto [v, r] : rows) EXPECT_EQ(sqrtfloor(v), r) << v;
}

TEST(Encoders, BracketTrees) {
  const char* first[] = {"[]", "[[]]", "[[][]]", "[[[]]]", "[[[]][]]", "[[][][]]"};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(str(numbtree(n)), first[n]) << n;
  std::set<std::string> seen;
  // Numbers 0 to 676 are the defined range; 677 and −1 must abort.
  for (int n = 0; n <= 676; ++n) {
    std::string t = str(numbtree(n));
    // Every tree is balanced brackets, and no two numbers share one.
    int depth = 0;
    for (char c : t) {
      // The depth never goes below zero and ends at zero, so the brackets are balanced.
      depth += c == '[' ? 1 : -1;
      ASSERT_GE(depth, 0) << n;
    }
    EXPECT_EQ(depth, 0) << n;
    EXPECT_TRUE(seen.insert(t).second) << n;
  }
  for (int64_t bad : {int64_t{677}, int64_t{-1}}) {
    ChildEnd end = runchild([bad] { numbtree(bad); });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/encoders.cpp")) << end.err;
  }
}

TEST(Encoders, MaskBit) {
  // maskbit sets or clears one bit of the word; a value of 5 sets the bit like 1, and bit numbers
  // outside 0..63 abort.
  EXPECT_EQ(maskbit(3, 1, 0), 8u);
  EXPECT_EQ(maskbit(63, 0, ~uint64_t{0}), ~uint64_t{0} >> 1);
  EXPECT_EQ(maskbit(63, 5, 0), uint64_t{1} << 63);
  EXPECT_EQ(maskbit(0, 0, 1), 0u);
  for (int64_t bad : {int64_t{-1}, int64_t{64}}) {
    ChildEnd end = runchild([bad] { maskbit(bad, 1, 0); });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/encoders.cpp")) << end.err;
  }
}

TEST(Encoders, NumeralShapes) {
  // A lone "K" is not accepted, but decimal atoms such as "42" and "007" are, and so are J cells
  // of K or H digits ending in an accepted tail.
  EXPECT_FALSE(bitslist(atomcstr("K")));
  EXPECT_TRUE(bitslist(atomcstr("42")));
  EXPECT_TRUE(bitslist(atomcstr("007")));
  EXPECT_FALSE(bitslist(atomcstr("x")));
  EXPECT_TRUE(bitslist(cell("K", atomcstr("K"))));
  EXPECT_TRUE(bitslist(cell("H", cell("K", atomcstr("42")))));
  EXPECT_FALSE(bitslist(cell("H", atomcstr("H"))));
  EXPECT_FALSE(bitslist(cell("x", atomcstr("K"))));
  // A bad cell deeper in, or a head other than J.
  EXPECT_FALSE(bitslist(cell("K", cell("Z", atomcstr("K")))));
  EXPECT_FALSE(bitslist(appltwo(atomcstr("V"), atomcstr("K"), atomcstr("K"))));
  EXPECT_FALSE(bitslist(applmake(atomcstr("J"), atomcstr("K"))));
  // Digits that are pairs, and the head atoms read by their first byte.
  EXPECT_FALSE(bitslist(cell("K", applmake(atomcstr("a"), atomcstr("b")))));
  // Only the first byte of each head and digit atom is read, so "Jx" and "Kx" pass.
  EXPECT_TRUE(bitslist(appltwo(atomcstr("Jx"), atomcstr("Kx"), atomcstr("Ky"))));

  // A long list is walked without native recursion.
  Node list = atomcstr("K");
  // The list is built from the inside out, moving the previous list into each new cell.
  for (int i = 0; i < 1000000; ++i) list = cell(i % 3 ? "H" : "K", std::move(list));
  EXPECT_TRUE(bitslist(list));
}

}  // namespace
