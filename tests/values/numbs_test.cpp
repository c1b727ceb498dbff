/*
 * Checks the Numb operations on numbers given as decimal atoms, as J/H/K lists or as Fracs with
 * bits set directly. The operations covered are shape tests, order, arithmetic, conversion to and
 * from doubles, and the aborts on bad input. Most checks run the same value in more than one form,
 * so atoms and lists must give the same answers. Conversion to a double is checked against exact
 * bit patterns and against mpq_get_d on random digit sets. The reverse conversion is checked
 * against GMP rationals for exactness.
 */
#include "values/numbs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <gmp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "foundation/failstop.h"
#include "tests/support/buglines.h"
#include "tests/support/child.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "tests/support/textstr.h"

namespace {

// The atom's own bytes as a std::string, so answers compare against literals.
std::string payload(const Node& n) { return str(atomtext(n)); }
Node atom(const char* s) { return atomcstr(s); }
// The list form of a decimal atom.
Node aslist(const char* s) { return bitsterm(bitsdecimal(textcstr(s))); }

// The raw 64-bit IEEE pattern of d; frompattern is its inverse, so patterns such as signed zero or
// subnormals compare exactly.
uint64_t pattern(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
double frompattern(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

// The Numb atom of the single digit 2^e, written as a Frac first.
Node power(int64_t e, bool positive = true) {
  Frac f;
  // Bit 0 of a Frac holds the sign, set for positive.
  bitsset(0, positive, f);
  // Digit 2^e sits at bit 2e+1 when e >= 0 and at bit -2e when e < 0, so the two halves interleave
  // past the sign bit: 2^3 sets bit 7, 2^-2 sets bit 4, 2^-1074 sets bit 2148.
  bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f);
  return fracnode(f);
}

// The Numb of a Frac with the given digits.
Node numb(bool positive, std::initializer_list<int64_t> exps) {
  Frac f;
  bitsset(0, positive, f);
  // An exponent given twice sets the same bit once, so it counts as one digit.
  for (int64_t e : exps) bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f);
  return fracnode(f);
}


TEST(Numbs, Shapes) {
  EXPECT_TRUE(numbtest(atom("00")));
  EXPECT_TRUE(numbtest(atom("003")));
  EXPECT_TRUE(numbtest(appltwo(atom("J"), atom("H"), atom("K"))));
  EXPECT_FALSE(numbtest(atom("0")));
  EXPECT_FALSE(numbtest(atom("12")));
  EXPECT_FALSE(numbtest(appltwo(atom("J"), atom("K"), atom("K"))));
  EXPECT_FALSE(numbtest(atom("K")));
  EXPECT_FALSE(numbtest(atomvoid()));
  EXPECT_FALSE(numbtest(applmake(atom("H"), atom("K"))));
  EXPECT_TRUE(numbodd(atom("00")));
  EXPECT_TRUE(numbodd(atom("003")));
  EXPECT_FALSE(numbodd(atom("000")));
  EXPECT_FALSE(numbodd(atom("0001")));
  EXPECT_FALSE(numbodd(aslist("0001")));
  EXPECT_TRUE(numbodd(aslist("00")));
  // A non-Numb atom must stop numbfrac at an assertion in values/numbs.cpp; the child process
  // keeps the abort from ending the test run.
  ChildEnd end = runchild([] { numbfrac(atom("12")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "values/numbs.cpp")) << end.err;
}

TEST(Numbs, ListsAndAtomsAreTheSameValues) {
  // ((J H) ((J H) K)) is -1 and ((J H) ((J K) K)) is 1.
  EXPECT_EQ(payload(numbmult(aslist("000"), atom("001"))), "000");
  EXPECT_EQ(payload(numbmult(aslist("001"), atom("001"))), "001");
  EXPECT_EQ(str(numbdeci(appltwo(atom("J"), atom("H"), appltwo(atom("J"), atom("H"), atom("K"))))), "000");
  EXPECT_TRUE(textsame(numbfrac(aslist("0021")), numbfrac(atom("0021"))));
}

TEST(Numbs, Compare) {
  struct Row {
    const char *a, *b;
    bool less;
  };
  const Row rows[] = {{"000", "002", true},   // -1 < 0.5
                      {"001", "004", true},   // 1 < 2
                      {"0002", "000", true},  // -3 < -1
                      {"000", "0002", false},
                      {"002", "0016", true},  // 0.5 < 4
                      {"004", "001", false},  // 2 < 1
                      {"003", "003", false},  // x < x
                      {"00", "00", false},
                      {"0000", "00", true},  // -0.5 < 0
                      {"00", "002", true}};
  for (const Row& r : rows) {
    // Each row is checked with the left side as an atom and again as a list, so both forms must
    // order alike.
    EXPECT_EQ(numbcmpr(atom(r.a), atom(r.b)), r.less) << r.a << " < " << r.b;
    EXPECT_EQ(numbcmpr(aslist(r.a), atom(r.b)), r.less) << r.a << " < " << r.b;
  }
  // -2 < -1.
  EXPECT_TRUE(numbcmpr(numb(false, {1}), numb(false, {0})));
  EXPECT_FALSE(numbcmpr(numb(false, {0}), numb(false, {1})));
}

TEST(Numbs, CentDashMult) {
  // With the zero "00" as second argument numbcent answers Z, whether that zero is an atom or a
  // list.
  EXPECT_EQ(payload(numbcent(numb(true, {1, -1}), atom("00"))), "Z");
  EXPECT_EQ(payload(numbcent(numb(true, {1, -1}), aslist("00"))), "Z");
  EXPECT_EQ(payload(numbcent(numb(false, {1, -1, -2}), atom("001"))), "008");
  EXPECT_EQ(payload(numbmult(atom("0021"), atom("002"))), "007");
  EXPECT_EQ(payload(numbmult(atom("0000"), atom("0000"))), "008");

  // Each subtraction logs its signs, the second that of the negated subtrahend
  // (1 - (-1) logs the sign of 1).
  struct Row {
    const char *a, *b, *diff, *line;
  } rows[] = {{"001", "001", "00", "jjaa10\n"}, {"001", "000", "004", "jjaa11\n"}, {"00", "00", "00", "jjaa11\n"}};
  for (const Row& r : rows) {
    BugRun run = buglines([&] { return payload(numbdash(atom(r.a), atom(r.b))); });
    EXPECT_EQ(run.lines, r.line);
    EXPECT_EQ(run.answer, r.diff);
  }
}

TEST(Numbs, MalformedListsAnswerZ) {
  // ((J H) ((J Z) K)): the first cell says Numb, the second is no digit.
  Node bad = appltwo(atom("J"), atom("H"), appltwo(atom("J"), atom("Z"), atom("K")));
  Node badtail = appltwo(atom("J"), atom("H"), atom("x"));
  // Both malformed values pass numbtest, which goes by the first cell, yet every operation answers
  // Z or an empty Frac instead of stopping.
  for (const Node* b : {&bad, &badtail}) {
    EXPECT_TRUE(numbtest(*b));
    EXPECT_EQ(payload(numbcent(*b, atom("001"))), "Z");
    EXPECT_EQ(payload(numbcent(atom("001"), *b)), "Z");
    EXPECT_EQ(payload(numbdash(*b, atom("001"))), "Z");
    EXPECT_EQ(payload(numbmult(atom("001"), *b)), "Z");
    EXPECT_EQ(payload(numbreal(*b)), "Z");
    EXPECT_EQ(textleng(numbfrac(*b)), 0);
  }
}

TEST(Numbs, ToReal) {
  struct Row {
    const char* name;
    Node x;
    uint64_t bits;
  };
  // 2^1023 is the largest power of two a double holds; 2^1024 and 2^-1075 lie past the double's
  // range and expect the fixed pattern 0x7FF9000000000000.
  const double largest2 = std::ldexp(1.0, 1023);
  // Digits below the last mantissa bit are cut. For 1 + 2^-53 the low digit is lost, while 2^-52
  // is the lowest mantissa bit. In "all ones", 2^-1..2^-3 give bits 51..49 (0xE), 2^-50..2^-52
  // give bits 2..0 (7) and the rest drop. In "subnormal cut", 2^-1040 lands on bit 34 (1074 -
  // 1040), 2^-1074 on bit 0, and 2^-1075 is dropped.
  const Row rows[] = {
      {"zero", atom("00"), pattern(0.0)},
      {"zero list", aslist("00"), pattern(0.0)},
      {"1.5", atom("003"), pattern(1.5)},
      {"-1.5", atom("0001"), pattern(-1.5)},
      {"7", atom("0021"), pattern(7.0)},
      {"2^1023", power(1023), pattern(largest2)},
      {"-2^1023", power(1023, false), pattern(-largest2)},
      {"2^1024", power(1024), 0x7FF9000000000000ull},
      {"-2^1024", power(1024, false), 0x7FF9000000000000ull},
      {"2^-1074", power(-1074), 1},
      {"-2^-1074", power(-1074, false), 0x8000000000000001ull},
      {"2^-1075", power(-1075), 0x7FF9000000000000ull},
      {"2^-1022", power(-1022), 0x0010000000000000ull},
      {"2^-1023", power(-1023), 0x0008000000000000ull},
      {"1 + 2^-53", numb(true, {0, -53}), pattern(1.0)},
      {"-(1 + 2^-53)", numb(false, {0, -53}), pattern(-1.0)},
      {"1 + 2^-52", numb(true, {0, -52}), pattern(1.0) + 1},
      {"all ones past the precision", numb(true, {0, -1, -2, -3, -50, -51, -52, -53, -54, -60}),
       pattern(1.0) | 0x000E000000000007ull},
      {"subnormal cut", numb(true, {-1040, -1074, -1075}), (uint64_t{1} << 34) | 1},
  };
  for (const Row& r : rows) {
    Node real = numbreal(r.x);
    // Asserted rather than expected so realpatt is never reached on a value that is not a real.
    ASSERT_TRUE(realis(real)) << r.name;
    EXPECT_EQ(realpatt(real), r.bits) << r.name;
  }
}

TEST(Numbs, FromReal) {
  struct Row {
    double d;
    const char* atom;
  };
  const Row rows[] = {{1.5, "003"},
                      {-0.5, "0000"},
                      {2.0, "004"},
                      {0.0, "00"},
                      {-0.0, "00"},
                      {std::numeric_limits<double>::infinity(), "00"},
                      {-std::numeric_limits<double>::infinity(), "00"},
                      {std::numeric_limits<double>::quiet_NaN(), "00"},
                      {-std::numeric_limits<double>::quiet_NaN(), "00"},
                      {frompattern(0x7FF0000000000001ull), "00"},
                      {7.0, "0021"},
                      {-1.0, "000"}};
  // Zero of either sign, both infinities and every NaN row come back as the zero atom "00".
  for (const Row& r : rows) EXPECT_EQ(payload(realexact(realatom(r.d))), r.atom) << r.d;
  // The smallest subnormal has the single digit 2^-1074.
  Node tiny = realexact(realatom(std::numeric_limits<double>::denorm_min()));
  // denorm_min is 2^-1074, and its Numb must convert back to the pattern 1.
  EXPECT_EQ(payload(tiny), payload(power(-1074)));
  EXPECT_EQ(realpatt(numbreal(tiny)), 1u);
}

TEST(Numbs, RealRoundTripAndExactValues) {
  // A fixed seed makes any failing pattern repeat on the next run.
  std::mt19937_64 rng(29);
  mpq_t want, got;
  mpq_init(want);
  mpq_init(got);
  mpz_t num;
  mpz_init(num);
  for (int i = 0; i < 100000; ++i) {
    uint64_t b = rng();
    // A quarter of the patterns are subnormal or zero, a quarter are normal with a random
    // exponent, and the rest are raw random bits.
    switch (i % 4) {
      case 0: b &= 0x800FFFFFFFFFFFFFull; break;                           // subnormal
      // The exponent field is forced into 1..2046 by taking (b >> 12) % 2046 + 1.
      case 1: b = (b & 0x800FFFFFFFFFFFFFull) | (uint64_t{1 + (b >> 12) % 2046} << 52); break;
      default: break;
    }
    // Clearing bit 62 turns an all-ones exponent (infinity or NaN) into a finite one.
    if (((b >> 52) & 2047) == 2047) b &= ~(uint64_t{1} << 62);  // keep it finite
    double d = frompattern(b);
    Node exact = realexact(realatom(d));
    uint64_t back = realpatt(numbreal(exact));
    // Negative zero reads as "00", which converts back to +0.0, so the pattern 1 << 63 expects 0.
    ASSERT_EQ(back, b == (uint64_t{1} << 63) ? 0 : b) << std::hex << b;
    // Every fiftieth value is compared exactly: mpq_set_d gives the double's exact rational.
    if (i % 50 == 0) {
      // The atom is the double's exact value.
      mpq_set_d(want, d);
      Frac f = numbfrac(exact);
      mpq_set_ui(got, 0, 1);
      mpz_set_ui(num, 0);
      // Every digit of a double is at or above 2^-1074, so shifting by 1074 makes each digit an
      // integer bit: 2^-1074 goes to bit 0 and 2^0 to bit 1074.
      int64_t low = -1074;
      for (int64_t p = 1; p < 8 * textleng(f); ++p) {
        if (!bitsget(p, f)) continue;
        // This undoes the bit layout of power: p = 7 gives e = 3 and p = 4 gives e = -2.
        int64_t e = p % 2 ? (p - 1) / 2 : -(p / 2);
        mpz_setbit(num, static_cast<mp_bitcnt_t>(e - low));
      }
      mpq_set_z(got, num);
      mpq_div_2exp(got, got, 1074);
      if (!bitsget(0, f)) mpq_neg(got, got);
      ASSERT_TRUE(mpq_equal(want, got)) << d;
    }
  }
  mpz_clear(num);
  mpq_clear(want);
  mpq_clear(got);
}

TEST(Numbs, ToRealCutsTowardZero) {
  // In the normal range the C library's own conversion of a rational
  // truncates, so it serves as the oracle.
  std::mt19937_64 rng(31);
  mpq_t q;
  mpq_init(q);
  mpz_t num;
  mpz_init(num);
  for (int i = 0; i < 3000; ++i) {
    // width is 1..200 digits and the lowest exponent is in [-900, 799], so values reach both the
    // subnormal and the normal range.
    int width = 1 + static_cast<int>(rng() % 200);
    int64_t low = static_cast<int64_t>(rng() % 1700) - 900;
    bool positive = rng() % 2;
    Frac f;
    bitsset(0, positive, f);
    mpz_set_ui(num, 0);
    for (int k = 0; k < width; ++k) {
      // Lower digits are dropped at random, but the top one (k = width - 1) is always kept, so the
      // span is exactly width.
      if (k + 1 < width && rng() % 2) continue;
      int64_t e = low + k;
      bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f);
      // num gets the same digits shifted down by low; the multiply or divide below restores their
      // scale.
      mpz_setbit(num, static_cast<mp_bitcnt_t>(k));
    }
    mpq_set_z(q, num);
    if (low >= 0)
      mpq_mul_2exp(q, q, static_cast<mp_bitcnt_t>(low));
    else
      mpq_div_2exp(q, q, static_cast<mp_bitcnt_t>(-low));
    if (!positive) mpq_neg(q, q);
    double want = mpq_get_d(q);
    ASSERT_EQ(realpatt(numbreal(fracnode(f))), pattern(want));
  }
  mpz_clear(num);
  mpq_clear(q);
}

TEST(Numbs, DoubleFields) {
  // Mantissa bit 0 is the lowest, and 1.5 has only bit 51 set.
  EXPECT_EQ(mantbit(0, frompattern(1)), 1);
  EXPECT_EQ(mantbit(51, 1.5), 1);
  EXPECT_EQ(mantbit(50, 1.5), 0);
  // exposet writes the biased exponent field and keeps sign and mantissa: 1024 on 1.0 gives 2.0, 0
  // on -1.0 leaves just the sign bit.
  EXPECT_EQ(exposet(1024, 1.0), 2.0);
  EXPECT_EQ(pattern(exposet(0, -1.0)), uint64_t{1} << 63);
  EXPECT_EQ(pattern(exposet(2047, 1.5)), 0x7FF8000000000000ull);
  struct Case {
    const char* name;
    std::function<void()> body;
  };
  // Each out-of-range index or non-real argument must abort, so each one runs in its own child.
  const Case cases[] = {{"mantissa bit -1", [] { mantbit(-1, 1.0); }},
                        {"mantissa bit 52", [] { mantbit(52, 1.0); }},
                        {"exponent -1", [] { exposet(-1, 1.0); }},
                        {"exponent 2048", [] { exposet(2048, 1.0); }},
                        {"real of a non-real", [] { realexact(atom("003")); }}};
  for (const Case& c : cases) {
    ChildEnd end = runchild(c.body);
    EXPECT_TRUE(end.aborted) << c.name;
    EXPECT_FALSE(end.err.empty()) << c.name;
  }
}

}  // namespace
