#include "values/numerals.h"

#include <gtest/gtest.h>

#include <gmp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/child.h"
#include "values/encoders.h"
#include "tests/support/gmptext.h"
#include "tests/support/textstr.h"

namespace {

std::string payload(const Node& n) { return str(atomtext(n)); }

Node cell(const char* digit, Node rest) { return appltwo(atomcstr("J"), atomcstr(digit), std::move(rest)); }

// A list from its digits written lowest first ("KH" is K then H) and a tail.
Node list(const std::string& digits, Node tail) {
  Node out = std::move(tail);
  for (size_t i = digits.size(); i-- > 0;) out = cell(digits[i] == 'K' ? "K" : "H", std::move(out));
  return out;
}
Node list(const std::string& digits) { return list(digits, atomcstr("K")); }

// The value of a Bits as an unsigned number (small cases).
uint64_t value(const Bits& b) {
  uint64_t v = 0;
  for (int64_t i = textleng(b); i-- > 0;) v = v * 256 + textdata(b)[i];
  return v;
}
Bits bitsof(uint64_t v) {
  Bits b;
  for (int i = 0; v; ++i, v >>= 1)
    if (v & 1) bitsset(i, 1, b);
  return b;
}

// The digits of a list as a string of K and H, with its tail's payload.
std::string spell(const Node& n) {
  std::string out;
  const NodeRec* r = n.rec;
  while (!atomtest(r)) {
    out += static_cast<char>(atombyts(rghtrec(leftrec(r)))[0]);
    r = rghtrec(r);
  }
  return out + "|" + reinterpret_cast<const char*>(atombyts(r));
}

TEST(Numerals, DecimalAtomTable) {
  struct Row {
    const char* text;
    uint64_t bits;
  };
  const Row rows[] = {{"0", 3},   {"00", 2},    {"5", 23},    {"05", 21},  {"005", 22}, {"0005", 44},
                      {"000", 4}, {"0000", 8},  {"1", 7},     {"01", 5},   {"001", 6},  {"002", 10},
                      {"003", 14}, {"004", 18}, {"0001", 12}, {"0021", 86}, {"11", 47}, {"2", 11}};
  for (const Row& r : rows) {
    Bits b = bitsdecimal(textcstr(r.text));
    EXPECT_EQ(value(b), r.bits) << r.text;
    EXPECT_TRUE(bitsnorm(b)) << r.text;
    EXPECT_EQ(str(bitstext(bitsof(r.bits))), r.text) << r.bits;
  }
  // High zero bytes are trimmed first.
  Bits padded = bitsof(23);
  bitsset(15, 0, padded);
  EXPECT_EQ(textleng(padded), 2);
  EXPECT_EQ(str(bitstext(padded)), "5");
}

TEST(Numerals, EveryDigitStringIsOneAtomBothWays) {
  // Every Bits value from 2 up has exactly one decimal atom, and reading it
  // back gives the value.
  for (uint64_t v = 2; v < 5000; ++v) {
    std::string t = str(bitstext(bitsof(v)));
    ASSERT_EQ(value(bitsdecimal(txt(t))), v) << t;
  }
  for (int n = 1; n <= 5; ++n) {
    std::string t(static_cast<size_t>(n), '0');
    for (;;) {
      ASSERT_EQ(str(bitstext(bitsdecimal(txt(t)))), t);
      int i = n - 1;
      while (i >= 0 && t[static_cast<size_t>(i)] == '9') t[static_cast<size_t>(i--)] = '0';
      if (i < 0) break;
      ++t[static_cast<size_t>(i)];
    }
  }
}

TEST(Numerals, LongAtomsAgainstGmp) {
  std::mt19937_64 rng(5);
  mpz_t z;
  mpz_init(z);
  for (int round = 0; round < 300; ++round) {
    size_t len = 1 + rng() % (round < 250 ? 120 : 3000);
    std::string d;
    d += static_cast<char>('1' + rng() % 9);
    while (d.size() < len) d += static_cast<char>('0' + rng() % 10);
    // d as a positive integer is 4d + 3; "0" d is 4d + 1.
    Bits b = bitsdecimal(txt(d));
    mpz_set_str(z, d.c_str(), 10);
    mpz_mul_2exp(z, z, 2);
    mpz_add_ui(z, z, 3);
    std::string want(mpz_sizeinbase(z, 2) + 2, '\0');
    mpz_get_str(want.data(), 2, z);
    want.resize(std::strlen(want.c_str()));
    std::string got;
    for (int64_t i = bitslen(b); i-- > 0;) got += static_cast<char>('0' + bitsget(i, b));
    ASSERT_EQ(got, want) << d;
    ASSERT_EQ(str(bitstext(b)), d);
    ASSERT_EQ(str(bitstext(bitsdecimal(txt("0" + d)))), "0" + d);
    std::string frac = "00" + std::string(rng() % 4, '0') + d;
    ASSERT_EQ(str(bitstext(bitsdecimal(txt(frac)))), frac);
  }
  mpz_clear(z);
}

TEST(Numerals, LongZeroRunsAgainstGmp) {
  // "00", z zeros, then digits y is y * 2^(z+2) + 2^(z+1); the zeros are
  // counted eight at a time, so the runs lie on both sides of every step.
  const int64_t runs[] = {0, 1, 5, 6, 7, 8, 9, 14, 15, 16, 17, 63, 64, 65, 1000, 40001};
  const char* tails[] = {"", "1", "7", "9000000000000000000000000000001", "123456789012345678901234567890"};
  mpz_t z;
  mpz_init(z);
  for (int64_t run : runs) {
    for (const char* tail : tails) {
      std::string text = "00" + std::string(static_cast<size_t>(run), '0') + tail;
      if (*tail) {
        mpz_set_str(z, tail, 10);
        mpz_mul_2exp(z, z, static_cast<mp_bitcnt_t>(run + 2));
      } else {
        mpz_set_ui(z, 0);
      }
      mpz_setbit(z, static_cast<mp_bitcnt_t>(run + 1));
      Bits b = bitsdecimal(txt(text));
      ASSERT_EQ(bitslen(b), static_cast<int64_t>(mpz_sizeinbase(z, 2))) << run << " " << tail;
      for (int64_t i = 0; i < bitslen(b); ++i)
        ASSERT_EQ(bitsget(i, b), mpz_tstbit(z, static_cast<mp_bitcnt_t>(i))) << run << " " << tail;
      ASSERT_EQ(str(bitstext(b)), text);
    }
  }
  mpz_clear(z);
}

TEST(Numerals, ListsAndTheirBits) {
  struct Row {
    std::string digits;
    uint64_t bits;
    const char* atom;
  };
  const Row rows[] = {{"K", 3, "0"},   {"H", 2, "00"},      {"KH", 5, "01"},   {"HH", 4, "000"},
                      {"KKKH", 23, "5"}, {"HK", 6, "001"}, {"HHH", 8, "0000"}};
  for (const Row& r : rows) {
    Node l = list(r.digits);
    EXPECT_EQ(value(listbits(l)), r.bits) << r.digits;
    EXPECT_EQ(str(numbdeci(l)), r.atom) << r.digits;
    EXPECT_EQ(payload(bitsnode(listbits(l))), r.atom);
    EXPECT_EQ(spell(bitsterm(bitsof(r.bits))), r.digits + "|K");
    // The decimal atom reads as the same numeral.
    EXPECT_EQ(value(listbits(atomcstr(r.atom))), r.bits);
  }
}

TEST(Numerals, TheAtomK) {
  Node k = atomcstr("K");
  Bits b = listbits(k);
  EXPECT_EQ(value(b), 1u);
  EXPECT_EQ(textleng(b), 1);
  EXPECT_EQ(payload(bitsnode(b)), "K");
  EXPECT_EQ(spell(bitsterm(b)), "|K");
  EXPECT_EQ(str(numbdeci(k)), "K");
}

TEST(Numerals, DecimalTailsContinueTheList) {
  // ((J K) 5): digit 1, then the digits of 5 (1, 1, 1, 0) and its marker.
  Node l = list("K", atomcstr("5"));
  EXPECT_EQ(value(listbits(l)), 47u);
  EXPECT_EQ(str(numbdeci(l)), "11");
  // A tail that is a fraction atom.
  EXPECT_EQ(value(listbits(list("HK", atomcstr("00")))), 2u * 4 + 2);
}

TEST(Numerals, MalformedListsAreNoNumber) {
  // Deeper cells and tails of another shape give the empty Bits, not a stop.
  const Node bad[] = {list("K", cell("Z", atomcstr("K"))),
                      list("KH", atomcstr("x")),
                      list("K", atomvoid()),
                      list("K", applmake(atomcstr("x"), atomcstr("y"))),
                      list("H", appltwo(atomcstr("W"), atomcstr("K"), atomcstr("K"))),
                      list("K", appltwo(atomcstr("J"), applmake(atomcstr("K"), atomcstr("K")), atomcstr("K")))};
  for (const Node& n : bad) {
    EXPECT_EQ(textleng(listbits(n)), 0);
    EXPECT_EQ(textleng(numbdeci(n)), 0);
    EXPECT_FALSE(bitslist(n));
  }
}

TEST(Numerals, OutermostShape) {
  EXPECT_FALSE(listtest(atomcstr("Z")));
  EXPECT_FALSE(listtest(cell("Z", atomcstr("K"))));
  EXPECT_TRUE(listtest(cell("K", atomcstr("Z"))));
  EXPECT_TRUE(listtest(atomcstr("K")));
  EXPECT_TRUE(listtest(atomcstr("7")));
  EXPECT_FALSE(listtest(atomvoid()));
  ChildEnd end = runchild([] { listbits(atomcstr("Z")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "values/numerals.cpp")) << end.err;
}

TEST(Numerals, HeadAndRest) {
  EXPECT_EQ(payload(decihead(textcstr("0"))), "K");
  EXPECT_EQ(payload(decihead(textcstr("07"))), "K");
  EXPECT_EQ(payload(decihead(textcstr("00"))), "H");
  EXPECT_EQ(payload(decihead(textcstr("0012"))), "H");
  EXPECT_EQ(payload(decirest(textcstr("0"))), "K");
  EXPECT_EQ(payload(decirest(textcstr("00"))), "K");
  EXPECT_EQ(payload(decirest(textcstr("5"))), "2");
  EXPECT_EQ(payload(decirest(textcstr("01"))), "00");
  // Head and rest give the list cell the atom stands for.
  for (const char* t : {"5", "05", "005", "123456789", "0004"}) {
    Node head = decihead(textcstr(t)), rest = decirest(textcstr(t));
    Node rebuilt = appltwo(atomcstr("J"), head, rest);
    EXPECT_EQ(str(numbdeci(rebuilt)), t);
  }
}

TEST(Numerals, Failures) {
  struct Case {
    const char* name;
    std::function<void()> body;
  };
  const Case cases[] = {
      {"text of 1", [] { bitstext(bitsof(1)); }},
      {"text of empty", [] { bitstext(Text()); }},
      {"decimal of empty", [] { bitsdecimal(Text()); }},
      {"node of high zero", [] {
         Bits b = bitsof(5);
         bitsset(9, 0, b);
         bitsnode(b);
       }},
      {"term of empty", [] { bitsterm(Text()); }},
  };
  for (const Case& c : cases) {
    ChildEnd end = runchild(c.body);
    EXPECT_TRUE(end.aborted) << c.name;
    EXPECT_FALSE(end.err.empty()) << c.name;
  }
}

// numbdeci's general way for an atom's text: its numeral read and written
// out, "K" for the value 1 and nothing for no numeral.
std::string generalway(const std::string& t) {
  Bits b = bitsdecimal(txt(t));
  if (!bitsnorm(b)) return "";
  if (textleng(b) == 1 && textdata(b)[0] == 1) return "K";
  return str(bitstext(b));
}

std::string decimal(const mpz_t v) { return gmptext(v); }

// The list form of a numeral given as a GMP number: its bits lowest first.
Node gmplist(const mpz_t v) {
  Bits b;
  for (size_t i = mpz_sizeinbase(v, 2); i-- > 0;) bitsset(static_cast<int64_t>(i), mpz_tstbit(v, i), b);
  return bitsterm(bitstrim(b));
}

// An atom of digits alone is its own decimal text: numbdeci copies it where
// it once read the numeral and wrote it out again. The texts lie on both
// sides of every size where the conversions change their way (sixteen-byte
// digit checks, 19-digit limbs, readsimple's 760 digits and readsplit's
// halves, tensfrom's 24-word pieces and their doublings, the Karatsuba cuts
// of both engines, the copy's 2^20-byte blocks), as integers of either sign
// and as fractions with and without zero runs; each gives its own bytes,
// the general way's bytes and, as a list, the same text.
TEST(Numerals, DigitAtomsAreTheirOwnText) {
  std::mt19937_64 rng(11);
  auto digits = [&](int64_t n) {
    std::string d;
    if (n > 0) d += static_cast<char>('1' + rng() % 9);
    while (static_cast<int64_t>(d.size()) < n) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  const int64_t edges[] = {15,   16,   17,   18,   19,   20,   31,   32,   33,   38,   39,   40,   462, 463, 464,
                           607,  608,  609,  615,  616,  617,  759,  760,  761,  911,  912,  913,  925, 926, 1215,
                           1216, 1217, 1849, 1850, 1851, 2431, 2432, 2433, 3699, 3700, 4863, 4864, 4865};
  auto check = [](const std::string& t, bool aslist) {
    Node atom = atomfrom(txt(t));
    ASSERT_EQ(str(numbdeci(atom)), t);
    ASSERT_EQ(generalway(t), t);
    if (aslist) {
      ASSERT_EQ(str(numbdeci(bitsterm(listbits(atom)))), t);
    }
  };
  for (int64_t n : edges) {
    for (const std::string& t : {digits(n), "0" + digits(n - 1), "00" + digits(n - 2), "000000000" + digits(n - 9),
                                 std::string(static_cast<size_t>(n), '0')}) {
      SCOPED_TRACE(t);
      check(t, true);
    }
  }
  // Numbers of exactly w 64-bit words and one word more, where tensfrom
  // splits, against GMP's decimal text: the general way of a list through
  // the conversion, the atom's own bytes the fast way.
  mpz_t d, numeral;
  mpz_inits(d, numeral, nullptr);
  for (unsigned long w : {1ul, 24ul, 25ul, 32ul, 48ul, 96ul, 192ul}) {
    for (int step = -1; step <= 1; ++step) {
      mpz_set_ui(d, 0);
      mpz_setbit(d, 64 * w);
      if (step < 0) mpz_sub_ui(d, d, 1);
      if (step > 0) mpz_add_ui(d, d, 1);
      std::string text = decimal(d);
      SCOPED_TRACE(text);
      for (bool nega : {false, true}) {
        // d is 4d + 3, -d is 4d + 1.
        mpz_mul_2exp(numeral, d, 2);
        mpz_add_ui(numeral, numeral, nega ? 1 : 3);
        std::string want = (nega ? "0" : "") + text;
        ASSERT_EQ(str(numbdeci(gmplist(numeral))), want);
        check(want, false);
      }
      check("00" + text, false);
    }
  }
  mpz_clears(d, numeral, nullptr);
  // The copy's blocks: the fast way against the text itself, and once
  // against the general way.
  for (int64_t n : {(int64_t{1} << 20) - 1, int64_t{1} << 20, (int64_t{1} << 20) + 1}) {
    std::string t = digits(n);
    ASSERT_EQ(str(numbdeci(atomfrom(txt(t)))), t) << n;
    ASSERT_EQ(str(numbdeci(atomfrom(txt("0" + t)))), "0" + t) << n;
    ASSERT_EQ(str(numbdeci(atomfrom(txt("00" + t)))), "00" + t) << n;
    if (n > (int64_t{1} << 20)) {
      ASSERT_EQ(generalway(t), t);
    }
  }
}

// An atom with a byte other than a digit after its first is read into a
// numeral as before (such a byte adds its value less that of "0"), wherever
// the byte lies in the sixteen-byte checks.
TEST(Numerals, AtomsWithOtherBytesKeepTheGeneralWay) {
  for (size_t at : {1ul, 2ul, 14ul, 15ul, 16ul, 17ul, 31ul, 32ul, 33ul}) {
    for (size_t len : {at + 1, at + 2, at + 20}) {
      for (char c : {'a', ':', '/', ' ', 'K'}) {
        for (const char* lead : {"7", "07", "007", "0000000007"}) {
          std::string t = lead + std::string(len, '3');
          t[std::min(at, t.size() - 1)] = c;
          if (t[0] == c) continue;
          SCOPED_TRACE(t);
          std::string want = generalway(t);
          ASSERT_NE(want, t);
          ASSERT_EQ(str(numbdeci(atomfrom(txt(t)))), want);
        }
      }
    }
  }
}

TEST(Numerals, MillionDigitListRoundTrip) {
  std::mt19937_64 rng(3);
  Bits b;
  const int64_t n = 1000000;
  bitsset(n, 1, b);
  for (int64_t i = 0; i < n; ++i)
    if (rng() & 1) bitsset(i, 1, b);
  Node l = bitsterm(b);
  Bits back = listbits(l);
  EXPECT_TRUE(textsame(back, b));
  EXPECT_TRUE(bitslist(l));
}

}  // namespace
