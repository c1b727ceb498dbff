/*
 * Tests the predicates and conversions of values/integers on two encodings: decimal atoms, where
 * one leading "0" marks a negative value, and numeral lists of ((J digit) rest) cells ending in K.
 * Each test builds its nodes with the small helpers below and compares one group of functions
 * against fixed expected results. The groups are the integer tests, parity, bit length, magnitude,
 * machine words, reals, fractions and comparisons. Broken contracts are run in a child process,
 * and each must abort with its own assertion message from values/integers.cpp.
 */
#include "values/integers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "tests/support/child.h"
#include "values/reals.h"
#include "tests/support/textstr.h"

namespace {

// Builds an atom whose bytes are exactly s; payload reads an atom's bytes back, so expected
// results below are compared as text.
Node atom(const std::string& s) { return atomfrom(txt(s)); }
std::string payload(const Node& n) { return str(atomtext(n)); }
// One numeral-list cell: the digit atom applied under J, then the rest of the list.
Node cell(const char* digit, Node rest) { return applmake(applmake(atomcstr("J"), atomcstr(digit)), rest); }
Node K() { return atomcstr("K"); }

// Numeral lists used below.
Node zerolist() { return cell("K", K()); }                   // Bits 3: zero
Node minusone() { return cell("K", cell("H", K())); }        // Bits 5: -1
Node two() { return cell("K", cell("K", cell("H", K()))); }  // Bits 11: 2
Node broken() { return cell("K", cell("Z", K())); }          // no numeral further in

// Copies sizeof(double) bytes starting at the second byte of the atom, where the real's value is
// read from.
double realof(const Node& r) {
  double d;
  std::memcpy(&d, atombyts(r.rec) + 1, sizeof d);
  return d;
}

// hint is hinttest, sign is signtest, zero is numbzero and natl is natltest. The rows with a K
// first digit and a junk tail (the "anything" and broken() rows) still pass hinttest and signtest
// but fail natltest. So the first two accept a list by its first cell alone.
TEST(Integers, Tests) {
  struct Row {
    std::function<Node()> make;
    bool hint, sign, zero, natl;
  } rows[] = {
      {[] { return K(); }, true, true, true, true},
      {[] { return atom("0"); }, true, true, true, true},
      {[] { return atom("7"); }, true, true, false, true},
      {[] { return atom("07"); }, true, false, false, false},
      {[] { return atom("05"); }, true, false, false, false},
      {[] { return zerolist(); }, true, true, true, true},
      {[] { return minusone(); }, true, false, false, false},
      {[] { return two(); }, true, true, false, true},
      {[] { return cell("K", atomcstr("anything")); }, true, true, false, false},
      {[] { return broken(); }, true, true, false, false},
  };
  for (const Row& r : rows) {
    Node x = r.make();
    EXPECT_EQ(hinttest(x), r.hint) << payload(x);
    EXPECT_EQ(signtest(x), r.sign) << payload(x);
    EXPECT_EQ(numbzero(x), r.zero) << payload(x);
    EXPECT_EQ(natltest(x), r.natl) << payload(x);
  }
  // None of these is an integer: more than one leading zero, a lone H, a list starting with H, a
  // non-J application, or a real.
  std::function<Node()> others[] = {
      [] { return atom("00"); },
      [] { return atom("007"); },
      [] { return atomcstr("H"); },
      [] { return cell("H", K()); },
      [] { return applmake(atomcstr("f"), atomcstr("x")); },
      [] { return realatom(1.0); },
  };
  for (auto& make : others) {
    EXPECT_FALSE(hinttest(make()));
    EXPECT_FALSE(numbzero(make()));
  }
  EXPECT_FALSE(natltest(atom("00")));
}

// Parity goes by magnitude: -7 ("07") and the list -1 are both odd.
TEST(Integers, Parity) {
  struct Row {
    std::function<Node()> make;
    bool odd;
  } rows[] = {
      {[] { return atom("12"); }, false}, {[] { return atom("13"); }, true}, {[] { return atom("07"); }, true},
      {[] { return atom("0"); }, false},  {[] { return K(); }, false},       {[] { return minusone(); }, true},
      {[] { return two(); }, false},
  };
  for (const Row& r : rows) EXPECT_EQ(hintodd(r.make()), r.odd);
}

// numbbitlen counts the digits of the numeral list: for 5, 4*5+3 = 23 = 10111 has 4 bits below the
// top; for -5, 21 = 10101 also gives 4; for 0, 3 = 11 gives 1. Bare K has no digits, so it gives
// 0.
TEST(Integers, BitLength) {
  EXPECT_EQ(numbbitlen(K()), 0);
  EXPECT_EQ(numbbitlen(atom("0")), 1);
  EXPECT_EQ(numbbitlen(atom("5")), 4);
  EXPECT_EQ(numbbitlen(atom("05")), 4);
  // One K digit in front of the atom's 4 digits.
  EXPECT_EQ(numbbitlen(cell("K", atom("5"))), 5);
  EXPECT_EQ(numbbitlen(two()), 3);
  // 4*(2^59-1)+3 = 2^61-1 has 61 bits, 60 below the top; 2^59 gives 2^61+3, with 61.
  EXPECT_EQ(numbbitlen(atom("576460752303423487")), 60);  // 2^59 - 1
  EXPECT_EQ(numbbitlen(atom("576460752303423488")), 61);  // 2^59
  EXPECT_EQ(numbbitlen(atom("18446744073709551616")), 66);  // 2^64
}

TEST(Integers, Magnitude) {
  EXPECT_EQ(payload(numbmagn(atom("07"))), "7");
  EXPECT_EQ(payload(numbmagn(K())), "0");
  EXPECT_EQ(payload(numbmagn(minusone())), "1");
  EXPECT_EQ(payload(numbmagn(zerolist())), "0");
  EXPECT_EQ(payload(numbmagn(two())), "2");
  EXPECT_EQ(payload(numbmagn(broken())), "Z");
  // A non-negative atom is already its own magnitude, and the same node comes back.
  Node five = atom("5");
  Node same = numbmagn(five);
  EXPECT_EQ(same.rec, five.rec);
}

// numblong keeps the value modulo 2^64: 2^64 gives 0, 2^63 wraps to LLONG_MIN, and -(2^64+1) gives
// -1.
TEST(Integers, MachineIntegers) {
  EXPECT_EQ(numblong(atom("18446744073709551616")), 0);
  EXPECT_EQ(numblong(atom("9223372036854775808")), LLONG_MIN);
  EXPECT_EQ(numblong(atom("01")), -1);
  EXPECT_EQ(numblong(atom("018446744073709551617")), -1);
  EXPECT_EQ(numblong(K()), 0);
  EXPECT_EQ(numblong(minusone()), -1);
  EXPECT_EQ(numblong(two()), 2);
  EXPECT_EQ(numbpeek(atom("042")), -42);
  // numbuint drops the sign and keeps the magnitude modulo 2^64: "01" gives 1, 2^64+3 gives 3.
  EXPECT_EQ(numbuint(atom("01")), 1u);
  EXPECT_EQ(numbuint(atom("18446744073709551619")), 3u);
  EXPECT_EQ(numbuint(atom("0")), 0u);
  EXPECT_EQ(numbuint(K()), 0u);
  EXPECT_EQ(numbuint(two()), 2u);
}

TEST(Integers, Reals) {
  EXPECT_EQ(realof(numbfloat(atom("05"))), -5.0);
  EXPECT_EQ(realof(numbfloat(two())), 2.0);
  EXPECT_EQ(realof(numbfloat(K())), 0.0);
  // A magnitude of 10^400 is past the double range, so it comes out as plus or minus HUGE_VAL.
  EXPECT_EQ(realof(numbfloat(atom("1" + std::string(400, '0')))), HUGE_VAL);
  EXPECT_EQ(realof(numbfloat(atom("01" + std::string(400, '0')))), -HUGE_VAL);
  EXPECT_EQ(payload(numbfloat(broken())), "Z");
}

TEST(Integers, Fractions) {
  struct Row {
    std::function<Node()> make;
    const char* numb;
  } rows[] = {
      {[] { return atom("0"); }, "00"},  {[] { return zerolist(); }, "00"}, {[] { return atom("1"); }, "001"},
      {[] { return atom("01"); }, "000"}, {[] { return atom("2"); }, "004"},  {[] { return atom("3"); }, "005"},
      {[] { return atom("03"); }, "0002"}, {[] { return atom("7"); }, "0021"}, {[] { return two(); }, "004"},
      {[] { return broken(); }, "Z"},
  };
  for (const Row& r : rows) EXPECT_EQ(payload(hintnumb(r.make())), r.numb);
  // «5» is the Bits 23; shifted down one place, 11 in one byte.
  EXPECT_EQ(str(hintbits(atom("5"))), std::string(1, 11));
  // The Bits of 2 is 11 (1011); shifted down one place it gives 5.
  EXPECT_EQ(str(hintbits(two())), std::string(1, 5));
}

// hintless is numeric order, so -7 is below -5. hintunder differs: it also ranks "05" below "07"
// and the list two() below the atom "2", where hintless says neither.
TEST(Integers, Comparisons) {
  EXPECT_TRUE(hintless(atom("05"), atom("3")));
  EXPECT_FALSE(hintless(atom("05"), atom("07")));
  EXPECT_TRUE(hintunder(atom("05"), atom("07")));
  EXPECT_TRUE(hintless(atom("07"), atom("05")));
  EXPECT_FALSE(hintless(atom("3"), atom("05")));
  EXPECT_TRUE(hintless(atom("99"), atom("100")));
  EXPECT_FALSE(hintless(atom("0"), atom("0")));
  EXPECT_TRUE(hintless(minusone(), atom("0")));
  // A list and the decimal atom of the same value: neither is below.
  EXPECT_FALSE(hintless(two(), atom("2")));
  EXPECT_FALSE(hintless(atom("2"), two()));
  EXPECT_TRUE(hintunder(two(), atom("2")));
}

TEST(Integers, BrokenContractsAbort) {
  std::function<void()> cases[] = {
      [] { hintmust(atom("00")); },
      [] { natlmust(atom("05")); },
      [] { numbmagn(atomcstr("H")); },
      [] { numbmagn(applmake(atomcstr("f"), atomcstr("x"))); },
      [] { numbmagn(applmake(applmake(atomcstr("Q"), K()), K())); },
      [] { numbmagn(cell("H", K())); },
  };
  // Holds each abort message, six for the six cases, so that no two contracts fail at the same
  // check.
  std::string lines[6];
  int k = 0;
  for (auto& body : cases) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/integers.cpp")) << end.err;
    lines[k++] = end.err;
  }
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) EXPECT_NE(lines[i], lines[j]) << i << " " << j;
}

}  // namespace
