// A number's decimal text where a built-in needs it: joined onto a text or a
// byte string, counted by rank, compared by same. Each gives the bytes the
// printer shows for the number, which GMP computes here from the number's
// value by the decimal atom rules (values/numerals.h): integers of either
// sign and binary fractions, literal and computed, at lengths on both sides
// of every size where the decimal conversions change their way.
#include <gtest/gtest.h>

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/running.h"
#include "tests/support/gmptext.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

std::string decimal(const mpz_t v) { return gmptext(v); }

// The printed integer a (>= 0), negated when nega: "0" in front.
std::string inttext(const mpz_t a, bool nega) { return (nega && mpz_sgn(a) ? "0" : "") + decimal(a); }

// The printed fraction a * 2^-m (a odd), negated when nega: the numeral is
// twice the interleaved digits (the sign at position 0, 2^e at 2e + 1 for
// e >= 0 and at -2e below), written "0" p + 1 times, p its lowest set bit
// above bit 0, then its digits above p + 1 unless p is the end marker.
std::string fractext(const mpz_t a, int64_t m, bool nega) {
  mpz_t f;
  mpz_init(f);
  if (!nega) mpz_setbit(f, 1);
  for (size_t i = mpz_sizeinbase(a, 2); i-- > 0;) {
    if (!mpz_tstbit(a, i)) continue;
    int64_t e = static_cast<int64_t>(i) - m;
    mpz_setbit(f, static_cast<mp_bitcnt_t>(e >= 0 ? 2 * e + 2 : -2 * e + 1));
  }
  size_t p = mpz_scan1(f, 1), top = mpz_sizeinbase(f, 2) - 1;
  std::string out(p + 1, '0');
  if (p != top) {
    mpz_tdiv_q_2exp(f, f, p + 1);
    out += decimal(f);
  }
  mpz_clear(f);
  return out;
}

struct Number {
  std::string program;  // the number as program text
  std::string printed;  // what the printer shows for it
};

// Lengths of printed text on both sides of the conversions' sizes: the
// sixteen-byte digit checks, 19-digit limbs, readsimple's 760 digits and
// readsplit's halves (19 * 2^k), tensfrom's pieces of 24 * 2^k 64-bit words
// (about 463, 925, 1850 and 3700 digits), the Karatsuba cuts of 32 and 48
// limbs and of 32 words.
const int64_t edges[] = {1,   2,    15,   16,   17,   19,   20,   32,   33,   39,   40,   462,
                         463, 464,  608,  609,  616,  617,  759,  760,  761,  912,  913,  925,
                         926, 1216, 1217, 1849, 1850, 1851, 2432, 2433, 3699, 3700, 4864, 4865};

// The members of a family of numbers, rising with k, whose printed lengths
// lie within one of an edge; guess(n) is a k near printed length n.
void walk(std::vector<Number>& out, int64_t (*guess)(int64_t), Number (*make)(int64_t)) {
  std::vector<int64_t> seen;
  for (int64_t n : edges) {
    for (int64_t k = std::max<int64_t>(1, guess(n) - 6); k <= guess(n) + 6; ++k) {
      Number x = make(k);
      int64_t len = static_cast<int64_t>(x.printed.size());
      if (len < n - 1 || len > n + 1 || std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
      seen.push_back(k);
      out.push_back(std::move(x));
    }
  }
}

Number power3(int64_t k, bool nega) {
  mpz_t a;
  mpz_init(a);
  mpz_ui_pow_ui(a, 3, static_cast<unsigned long>(k));
  std::string p = "3^" + std::to_string(k);
  Number x{nega ? "wave(" + p + ")" : p, inttext(a, nega)};
  mpz_clear(a);
  return x;
}

// 2^-k, and 3^k * 2^-k: "004" is 2, "0" k is -k.
Number halves(int64_t k, bool nega) {
  mpz_t a;
  mpz_init_set_ui(a, 1);
  std::string p = "004^0" + std::to_string(k);
  Number x{nega ? "wave(" + p + ")" : p, fractext(a, k, nega)};
  mpz_clear(a);
  return x;
}

Number mixed(int64_t k, bool nega) {
  mpz_t a;
  mpz_init(a);
  mpz_ui_pow_ui(a, 3, static_cast<unsigned long>(k));
  std::string p = "3^" + std::to_string(k) + "*004^0" + std::to_string(k);
  Number x{nega ? "wave(" + p + ")" : p, fractext(a, k, nega)};
  mpz_clear(a);
  return x;
}

// The k whose number prints about n bytes long: k log10 3 digits for 3^k,
// (2k - 1) log10 2 + 2 for 2^-k and about 2k log10 2 for 3^k 2^-k, 2k + 2
// zeros for -2^-k.
int64_t bythrees(int64_t n) { return static_cast<int64_t>(static_cast<double>(n) / 0.47712); }
int64_t bytwos(int64_t n) { return static_cast<int64_t>(static_cast<double>(n) / 0.60206); }
int64_t byzeros(int64_t n) { return n / 2 - 1; }

// Digits, the first not 0, and n long.
std::string digits(std::mt19937_64& rng, int64_t n) {
  std::string d(1, static_cast<char>('1' + rng() % 9));
  while (static_cast<int64_t>(d.size()) < n) d += static_cast<char>('0' + rng() % 10);
  return d;
}

std::vector<Number> numbers() {
  std::vector<Number> all;
  std::mt19937_64 rng(20261215);
  for (int64_t n : edges) {
    // Literals: integers of either sign, a fraction "00" y and one with a
    // run of zeros, whose texts are their own.
    for (const char* lead : {"", "0", "00", "0000000000"}) {
      int64_t rest = n - static_cast<int64_t>(std::strlen(lead));
      if (rest < 1) continue;
      std::string t = lead + digits(rng, rest);
      all.push_back({t, t});
    }
  }
  walk(all, bythrees, [](int64_t k) { return power3(k, false); });
  walk(all, bythrees, [](int64_t k) { return power3(k, true); });
  walk(all, bytwos, [](int64_t k) { return halves(k, false); });
  walk(all, byzeros, [](int64_t k) { return halves(k, true); });
  walk(all, bytwos, [](int64_t k) { return mixed(k, false); });
  walk(all, bytwos, [](int64_t k) { return mixed(k, true); });
  return all;
}

TEST(LangNumberTexts, JoinsRankAndSameGiveThePrintedText) {
  std::vector<Number> all = numbers();
  ASSERT_GT(all.size(), 300u);
  int row = 0;
  for (const Number& x : all) {
    SCOPED_TRACE(x.program.substr(0, 40));
    const std::string& p = x.printed;
    std::string len = std::to_string(p.size());
    std::string in = "(" + x.program + ")";
    ASSERT_EQ(eval(x.program), p);
    EXPECT_EQ(eval("[]+" + in), "[" + p + "]");
    EXPECT_EQ(eval("rank " + in), len);
    EXPECT_EQ(eval("rank([]+" + in + ")"), len);
    EXPECT_EQ(eval(in + "=" + in), "K");
    // The other joins share the number's part: a sample of the rows.
    if (row++ % 3 == 0) {
      EXPECT_EQ(eval("[ab]+" + in), "[ab" + p + "]");
      EXPECT_EQ(eval(in + "+[ab]"), "[" + p + "ab]");
      EXPECT_EQ(eval("cape[]+" + in), "cape[" + p + "]");
      EXPECT_EQ(eval("rank(cape[x]+" + in + ")"), std::to_string(p.size() + 1));
    }
  }
}

// Literals about 2^20 digits long, where the copy of a number's text moves
// to blocks that look at the stop flag between them.
TEST(LangNumberTexts, MillionDigitLiterals) {
  std::mt19937_64 rng(7);
  for (int64_t n : {(int64_t{1} << 20) - 1, int64_t{1} << 20, (int64_t{1} << 20) + 1}) {
    std::string d = digits(rng, n);
    for (const std::string& t : {d, "0" + d, "00" + d}) {
      SCOPED_TRACE(std::to_string(t.size()) + " " + t.substr(0, 3));
      EXPECT_EQ(eval("[]+" + t), "[" + t + "]");
      EXPECT_EQ(eval("rank " + t), std::to_string(t.size()));
    }
  }
}

}  // namespace
