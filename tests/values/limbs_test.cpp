/*
 * Checks the limb-vector arithmetic of values/limbs against GMP. tompz and frommpz convert between
 * limb vectors, least significant 64-bit word first, and mpz values. In that form zero is the
 * empty vector. Random operands come from awkward, which favours carry-heavy and estimate-breaking
 * words. Each round compares product, sum, difference, order, remainder, quotient, small-divisor
 * division, shifts and bit length, and a second test checks decimal text both ways.
 */
#include "values/limbs.h"

#include <gtest/gtest.h>

#include <gmp.h>

#include <random>
#include <string>

#include "tests/support/gmptext.h"

namespace {

// Owns one mpz for its lifetime; copying is deleted so that no value is cleared twice.
struct Z {
  mpz_t z;
  Z() { mpz_init(z); }
  ~Z() { mpz_clear(z); }
  Z(const Z&) = delete;
  Z& operator=(const Z&) = delete;
};

// Order -1 and endianness 0 read the words least significant first in native byte order; an empty
// vector gives 0.
void tompz(const Limbs& a, mpz_t out) {
  mpz_import(out, a.size(), -1, sizeof(uint64_t), 0, 0, a.data());
}

Limbs frommpz(const mpz_t v) {
  size_t count = 0;
  // One word more than the bit count needs. For 0, mpz_export reports count 0, so the result is
  // empty, matching the trimmed form of zero.
  Limbs out((mpz_sizeinbase(v, 2) + 63) / 64 + 1, 0);
  mpz_export(out.data(), &count, -1, sizeof(uint64_t), 0, 0, v);
  out.resize(count);
  return out;
}

// Words that stress carries and quotient estimates: long runs of all ones
// and zeros, single high bits, and plain random words.
Limbs awkward(std::mt19937_64& rng, size_t n) {
  Limbs out(n);
  int style = static_cast<int>(rng() % 5);
  for (size_t i = 0; i < n; ++i) {
    switch (style) {
      case 0: out[i] = rng(); break;
      case 1: out[i] = rng() % 3 ? ~uint64_t{0} : rng(); break;
      case 2: out[i] = rng() % 3 ? 0 : rng(); break;
      case 3: out[i] = i + 1 == n ? uint64_t{1} << 63 : (rng() % 2 ? 0 : ~uint64_t{0}); break;
      default: out[i] = rng() % 2 ? ~uint64_t{0} : uint64_t{1} << (rng() % 64); break;
    }
  }
  // Drops high zero words, so the result may be shorter than n, or empty when every word came out
  // zero.
  limbtrim(out);
  return out;
}

TEST(Limbs, ArithmeticAgainstGmp) {
  std::mt19937_64 rng(23);
  Z x, y, want;
  for (int round = 0; round < 4000; ++round) {
    // Every tenth round uses operands up to 300 and 200 words; the rest stay within 40.
    size_t na = 1 + rng() % (round % 10 == 0 ? 300 : 40);
    size_t nb = 1 + rng() % (round % 10 == 0 ? 200 : 40);
    Limbs a = awkward(rng, na), b = awkward(rng, nb);
    tompz(a, x.z);
    tompz(b, y.z);

    mpz_mul(want.z, x.z, y.z);
    ASSERT_EQ(limbmult(a, b), frommpz(want.z)) << round;
    mpz_add(want.z, x.z, y.z);
    ASSERT_EQ(limbadds(a, b), frommpz(want.z));
    // The difference is only checked when a >= b, as limbsubs works on magnitudes.
    if (mpz_cmp(x.z, y.z) >= 0) {
      mpz_sub(want.z, x.z, y.z);
      ASSERT_EQ(limbsubs(a, b), frommpz(want.z));
    }
    ASSERT_EQ(limbcmpr(a, b) < 0, mpz_cmp(x.z, y.z) < 0);
    // An empty b is zero, so the division checks are skipped.
    if (!b.empty()) {
      mpz_mod(want.z, x.z, y.z);
      ASSERT_EQ(limbmods(a, b), frommpz(want.z)) << round;
      Limbs quot;
      ASSERT_EQ(limbdivs(a, b, &quot), frommpz(want.z)) << round;
      mpz_fdiv_q(want.z, x.z, y.z);
      ASSERT_EQ(quot, frommpz(want.z)) << round;
      // The low word of b is used as a one-word divisor, or 7 when it is zero, so the divisor is
      // never 0.
      uint64_t rem, d = b[0] ? b[0] : 7;
      Limbs q = limbdivsmall(a, d, rem);
      mpz_fdiv_q_ui(want.z, x.z, d);
      ASSERT_EQ(q, frommpz(want.z));
      ASSERT_EQ(rem, mpz_fdiv_ui(x.z, d));
    }
    int64_t k = static_cast<int64_t>(rng() % 300);
    mpz_mul_2exp(want.z, x.z, static_cast<mp_bitcnt_t>(k));
    ASSERT_EQ(limbshl(a, k), frommpz(want.z));
    mpz_fdiv_q_2exp(want.z, x.z, static_cast<mp_bitcnt_t>(k));
    ASSERT_EQ(limbshr(a, k), frommpz(want.z));
    // limbbits of zero is 0, while mpz_sizeinbase reports 1, hence the separate case.
    ASSERT_EQ(limbbits(a), a.empty() ? 0 : static_cast<int64_t>(mpz_sizeinbase(x.z, 2)));
  }
}

TEST(Limbs, DecimalAgainstGmp) {
  std::mt19937_64 rng(37);
  Z x;
  for (int round = 0; round < 300; ++round) {
    Limbs a = awkward(rng, 1 + rng() % (round < 250 ? 30 : 1500));
    tompz(a, x.z);
    std::string want = a.empty() ? "" : gmptext(x.z);
    ASSERT_EQ(limbdeci(a), want);
    // The empty vector prints as "", but reading "0" must give it back.
    std::string digits = want.empty() ? "0" : want;
    ASSERT_EQ(decilimb(reinterpret_cast<const unsigned char*>(digits.data()), static_cast<int64_t>(digits.size())), a);
  }
  // Bytes other than digits: each adds its value less "0", or nothing when
  // below "0".
  const unsigned char odd[] = {'1', '(', 'a'};
  // 1*100 for '1', nothing for '(' as it is below '0', and 'a' - '0' = 49 in the last place: 149.
  EXPECT_EQ(decilimb(odd, 3), Limbs{1 * 100 + 0 * 10 + 49});
  EXPECT_EQ(decilimb(odd, 0), Limbs{});
  // The same rule holds for long texts, which are read in halves.
  std::string mixed;
  Z acc;
  for (int i = 0; i < 5000; ++i) {
    // About one byte in seven is random, the rest decimal digits.
    unsigned char c = static_cast<unsigned char>(rng() % 7 == 0 ? rng() % 256 : '0' + rng() % 10);
    mixed += static_cast<char>(c);
    mpz_mul_ui(acc.z, acc.z, 10);
    // Mirrors the rule: a byte at or below '0' adds nothing after the multiply by 10.
    if (c > '0') mpz_add_ui(acc.z, acc.z, c - '0');
  }
  EXPECT_EQ(decilimb(reinterpret_cast<const unsigned char*>(mixed.data()), 5000), frommpz(acc.z));
}

}  // namespace
