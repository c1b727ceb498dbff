#include "values/fracs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <gmp.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/buglines.h"
#include "tests/support/child.h"
#include "tests/support/gmptext.h"
#include "values/numbs.h"
#include "values/numerals.h"
#include "tests/support/textstr.h"

namespace {

std::string payload(const Node& n) { return str(atomtext(n)); }

// A Frac from its sign and the exponents of its digits, written position by
// position from the layout: 2e+1 for e >= 0, -2e for e < 0.
Frac make(bool positive, std::initializer_list<int64_t> exponents) {
  Frac f;
  bitsset(0, positive, f);
  for (int64_t e : exponents) bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f);
  return f;
}

// Exact rationals through GMP, the oracle.
struct Q {
  mpq_t q;
  Q() { mpq_init(q); }
  Q(const Q& o) {
    mpq_init(q);
    mpq_set(q, o.q);
  }
  Q& operator=(const Q& o) {
    mpq_set(q, o.q);
    return *this;
  }
  ~Q() { mpq_clear(q); }
};

Q qread(const Frac& f) {
  std::vector<int64_t> exps;
  for (int64_t p = 1; p < 8 * textleng(f); ++p)
    if (bitsget(p, f)) exps.push_back(p % 2 ? (p - 1) / 2 : -(p / 2));
  Q out;
  if (exps.empty()) return out;
  int64_t low = exps[0];
  for (int64_t e : exps) low = std::min(low, e);
  mpz_t num;
  mpz_init(num);
  for (int64_t e : exps) mpz_setbit(num, static_cast<mp_bitcnt_t>(e - low));
  mpq_set_z(out.q, num);
  if (low >= 0)
    mpq_mul_2exp(out.q, out.q, static_cast<mp_bitcnt_t>(low));
  else
    mpq_div_2exp(out.q, out.q, static_cast<mp_bitcnt_t>(-low));
  if (!bitsget(0, f)) mpq_neg(out.q, out.q);
  mpz_clear(num);
  return out;
}

std::string qtext(const Q& v) { return gmptake(mpq_get_str(nullptr, 10, v.q)); }

// A random Frac: digits of random density over a random span, a random sign,
// sometimes zero, sometimes with high zero bytes.
Frac randomfrac(std::mt19937_64& rng, int64_t span) {
  if (rng() % 12 == 0) {
    Frac z = fracpluszero();
    if (rng() % 2) bitsset(8 * (1 + static_cast<int64_t>(rng() % 3)) + 7, 0, z);
    return z;
  }
  int64_t width = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(span));
  int64_t low = static_cast<int64_t>(rng() % static_cast<uint64_t>(2 * span + 1)) - span;
  int density = 1 + static_cast<int>(rng() % 8);
  Frac f;
  bitsset(0, rng() % 2, f);
  int64_t top = low + width - 1;
  bitsset(top >= 0 ? 2 * top + 1 : -2 * top, 1, f);
  for (int64_t e = low; e < top; ++e)
    if (static_cast<int>(rng() % 8) < density) bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f);
  if (rng() % 5 == 0) bitsset(textleng(f) * 8 + 20, 0, f);
  return f;
}

Frac magn(Frac f) {
  bitsset(0, 1, f);
  return f;
}

// The Frac of an exact value as the layout writes it, digit by digit: one
// byte past the highest position written (the positive zero for zero), the
// length every routine's result has before its sign is set.
Frac qwrite(const Q& v) {
  Frac out = fracpluszero();
  if (mpq_sgn(v.q) == 0) return out;
  // The denominator is a power of two: the numerator's bits sit at e - d.
  int64_t d = static_cast<int64_t>(mpz_sizeinbase(mpq_denref(v.q), 2)) - 1;
  mpz_t num;
  mpz_init(num);
  mpz_abs(num, mpq_numref(v.q));
  int64_t top = 0;
  std::vector<int64_t> places;
  for (int64_t b = 0; b < static_cast<int64_t>(mpz_sizeinbase(num, 2)); ++b) {
    if (!mpz_tstbit(num, static_cast<mp_bitcnt_t>(b))) continue;
    int64_t e = b - d;
    places.push_back(e >= 0 ? 2 * e + 1 : -2 * e);
    top = std::max(top, places.back());
  }
  mpz_clear(num);
  out = zerotext(top / 8 + 1);
  bitsset(0, mpq_sgn(v.q) > 0, out);
  for (int64_t p : places) bitsset(p, 1, out);
  return out;
}

// Whether f has the bytes qwrite gives v. A sum with a zero operand is
// the other operand as it came, high zero bytes and all, so loose compares
// with those trimmed.
bool laidout(const Frac& f, const Q& v, bool loose) {
  Frac want = qwrite(v);
  return loose ? textsame(bitstrim(f), bitstrim(want)) : textsame(f, want);
}

// A result keeps the invariants: the value zero only as the positive zero.
void expectcanonical(const Frac& f) {
  ASSERT_GT(textleng(f), 0);
  if (bitsget(0, f) == 0) {
    bool digit = false;
    for (int64_t p = 1; p < 8 * textleng(f); ++p) digit = digit || bitsget(p, f);
    ASSERT_TRUE(digit) << "negative zero";
  }
}


TEST(Fracs, ValueTable) {
  struct Row {
    const char* value;
    Frac f;
    const char* atom;
  };
  const Row rows[] = {
      {"0", make(true, {}), "00"},          {"1", make(true, {0}), "001"},
      {"-1", make(false, {0}), "000"},      {"2", make(true, {1}), "004"},
      {"1/2", make(true, {-1}), "002"},     {"-1/2", make(false, {-1}), "0000"},
      {"3/2", make(true, {0, -1}), "003"},  {"-3/2", make(false, {0, -1}), "0001"},
      {"3", make(true, {0, 1}), "005"},     {"-3", make(false, {0, 1}), "0002"},
      {"7", make(true, {0, 1, 2}), "0021"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(qtext(qread(r.f)), r.value);
    EXPECT_EQ(payload(fracnode(r.f)), r.atom) << r.value;
    // The atom's numeral is twice the Frac.
    Bits n = bitsdecimal(textcstr(r.atom));
    EXPECT_TRUE(textsame(bitsdivsmall(n, 2), r.f)) << r.value;
    EXPECT_EQ(nodecount(fracnode(r.f).rec), 1u);
  }
}

TEST(Fracs, ZeroHasOneForm) {
  Frac zero = fracpluszero();
  EXPECT_EQ(payload(fracnode(zero)), "00");
  EXPECT_EQ(payload(fracnode(fracnega(zero))), "00");
  EXPECT_EQ(payload(fracnode(fracsign(false, zero))), "00");
  EXPECT_EQ(payload(fracnode(jjaa(make(true, {0}), make(false, {0})))), "00");
  EXPECT_EQ(payload(fracnode(fracmultop(make(false, {3}), zero))), "00");
  EXPECT_EQ(payload(fracnode(fraccent(make(false, {1}), make(true, {0})))), "00");
  EXPECT_TRUE(fraczero(make(true, {})));
  EXPECT_FALSE(fraczero(Text()));
  EXPECT_FALSE(fraczero(make(false, {})));
  EXPECT_FALSE(fraczero(make(true, {-3})));
  // High zero bytes change nothing.
  Frac padded = fracpluszero();
  bitsset(40, 0, padded);
  EXPECT_TRUE(fraczero(padded));
  EXPECT_TRUE(fracnone(padded));
}

TEST(Fracs, NegationAndSignLeaveOtherHoldersAlone) {
  Frac one = make(true, {0});
  Frac shared = one;
  Frac neg = fracnega(shared);
  EXPECT_EQ(payload(fracnode(neg)), "000");
  EXPECT_EQ(payload(fracnode(one)), "001");
  EXPECT_EQ(payload(fracnode(fracsign(false, one))), "000");
  EXPECT_EQ(payload(fracnode(fracsign(true, make(false, {2})))), "0016");
  EXPECT_EQ(payload(fracnode(one)), "001");
}

TEST(Fracs, Examples) {
  // 7 times 1/2 is 7/2, the atom 007.
  EXPECT_EQ(payload(fracnode(fracmult(make(true, {0, 1, 2}), make(true, {-1})))), "007");
  EXPECT_FALSE(fracless(make(false, {0, 1}), make(true, {0})));
  EXPECT_TRUE(fracless(make(true, {0}), make(false, {0, 1})));
  EXPECT_TRUE(fraclteq(make(false, {0}), make(true, {0})));
  EXPECT_FALSE(fracless(make(false, {0}), make(true, {0})));
  EXPECT_EQ(rakerank(make(true, {0})), 0);
  EXPECT_EQ(rakerank(make(true, {-1})), -1);
  EXPECT_EQ(rakerank(make(true, {1, 0})), 1);
  EXPECT_EQ(rakerank(make(true, {-1, -2})), -1);
  EXPECT_EQ(rakerank(make(true, {1, -1})), 1);
  // cent: never negative.
  struct Cent {
    Frac a, b;
    const char* atom;
  };
  const Cent cents[] = {
      {make(true, {1, -1}), make(true, {0}), "002"},         // 2.5 cent 1 = 0.5
      {make(false, {1, -1, -2}), make(true, {0}), "008"},    // -2.75 cent 1 = 0.25
      {make(true, {1, -1, -2}), make(false, {0}), "008"},    // 2.75 cent -1 = 0.25
      {make(false, {1, -1}), make(false, {0}), "002"},       // -2.5 cent -1 = 0.5
      {make(false, {1}), make(true, {0}), "00"},             // -2 cent 1 = 0
  };
  for (const Cent& c : cents) EXPECT_EQ(payload(fracnode(fraccent(c.a, c.b))), c.atom);
  // With unlike signs the remainder is taken from the divisor: 2 - (3 mod 2),
  // 1 - (2.25 mod 1).
  EXPECT_EQ(payload(fracnode(fracdivs(false, make(true, {1, 0}), make(true, {1})))), "001");
  EXPECT_EQ(payload(fracnode(fracdivs(false, make(true, {1, -2}), make(true, {0})))), "0010");
  EXPECT_EQ(payload(fracnode(fracdivs(true, make(true, {1, -2}), make(true, {0})))), "008");
}

TEST(Fracs, SignedSumWritesOneLineFirst) {
  struct Row {
    Frac a, b;
    const char* line;
    const char* atom;
  };
  const Row rows[] = {
      {make(true, {0}), make(false, {0}), "jjaa10\n", "00"},
      {make(false, {0}), make(false, {-1}), "jjaa00\n", "0001"},
      {make(true, {-1}), make(true, {-1}), "jjaa11\n", "001"},
      {make(false, {1}), make(true, {0}), "jjaa01\n", "000"},
      {fracpluszero(), make(false, {-1}), "jjaa10\n", "0000"},
  };
  for (const Row& r : rows) {
    BugRun run = buglines([&] { return payload(fracnode(jjaa(r.a, r.b))); });
    EXPECT_EQ(run.lines, r.line);
    EXPECT_EQ(run.answer, r.atom);
  }
}

TEST(Fracs, AgainstExactRationals) {
  std::mt19937_64 rng(17);
  BugFile log;
  const int rounds = 2500;
  for (int round = 0; round < rounds; ++round) {
    int64_t span = round < 2000 ? 1 + static_cast<int64_t>(rng() % 200) : 2500;
    Frac a = randomfrac(rng, span), b = randomfrac(rng, span);
    Q qa = qread(a), qb = qread(b);
    Q want;

    // Each result has the very bytes the layout gives its value, so the
    // word-at-a-time reading and writing of digits is checked byte for byte.
    bool zero = mpq_sgn(qa.q) == 0 || mpq_sgn(qb.q) == 0;
    Frac sum = jjaa(a, b);
    expectcanonical(sum);
    mpq_add(want.q, qa.q, qb.q);
    ASSERT_TRUE(laidout(sum, want, zero)) << qtext(qa) << " + " << qtext(qb);

    Frac prod = fracmultop(a, b);
    expectcanonical(prod);
    mpq_mul(want.q, qa.q, qb.q);
    ASSERT_TRUE(textsame(prod, qwrite(want)));

    Q aa, ab;
    mpq_abs(aa.q, qa.q);
    mpq_abs(ab.q, qb.q);
    ASSERT_EQ(fracless(a, b), mpq_cmp(aa.q, ab.q) < 0);
    ASSERT_EQ(fraclteq(a, b), mpq_cmp(aa.q, ab.q) <= 0);

    if (mpq_sgn(qb.q) != 0) {
      // |a| mod |b| for a whole quotient; |b| minus it when the signs differ.
      Q ratio, r;
      mpq_div(ratio.q, aa.q, ab.q);
      mpz_t whole;
      mpz_init(whole);
      mpz_fdiv_q(whole, mpq_numref(ratio.q), mpq_denref(ratio.q));
      mpq_set_z(r.q, whole);
      mpq_mul(r.q, r.q, ab.q);
      mpq_sub(r.q, aa.q, r.q);
      mpz_clear(whole);
      if ((mpq_sgn(qa.q) < 0) != (mpq_sgn(qb.q) < 0) && mpq_sgn(r.q) != 0) mpq_sub(r.q, ab.q, r.q);
      Frac cent = fraccent(a, b);
      expectcanonical(cent);
      ASSERT_EQ(bitsget(0, cent), 1);
      ASSERT_TRUE(textsame(cent, qwrite(r))) << qtext(qa) << " % " << qtext(qb);
    }

    Frac ma = magn(a), mb = magn(b);
    Frac total = fracadds(ma, mb);
    mpq_add(want.q, aa.q, ab.q);
    ASSERT_TRUE(laidout(total, want, zero));
    if (fraclteq(mb, ma)) {
      mpq_sub(want.q, aa.q, ab.q);
      ASSERT_TRUE(textsame(fracsubs(ma, mb), qwrite(want)));
    }
    int64_t k = static_cast<int64_t>(rng() % 401) - 200;
    Q shifted;
    if (k >= 0)
      mpq_mul_2exp(shifted.q, aa.q, static_cast<mp_bitcnt_t>(k));
    else
      mpq_div_2exp(shifted.q, aa.q, static_cast<mp_bitcnt_t>(-k));
    Frac sh = fracshift(a, k);
    ASSERT_TRUE(textsame(sh, qwrite(shifted)));

    if (mpq_sgn(qa.q) != 0) {
      // The leading exponent: 2^r <= |a| < 2^(r+1).
      int64_t r = rakerank(ma);
      Q low, high;
      mpq_set_ui(low.q, 1, 1);
      if (r >= 0)
        mpq_mul_2exp(low.q, low.q, static_cast<mp_bitcnt_t>(r));
      else
        mpq_div_2exp(low.q, low.q, static_cast<mp_bitcnt_t>(-r));
      mpq_mul_2exp(high.q, low.q, 1);
      ASSERT_TRUE(mpq_cmp(low.q, aa.q) <= 0 && mpq_cmp(aa.q, high.q) < 0);
    }

    // The atom reads back to the same value.
    Frac back = bitsdivsmall(bitsdecimal(atomtext(fracnode(sum))), 2);
    ASSERT_TRUE(mpq_equal(qread(back).q, qread(sum).q));
  }
  // At least one seven-byte line per signed sum.
  EXPECT_GE(log.lines().size(), 7u * rounds);
}

TEST(Fracs, KeptAtomsReadAsTheirBytes) {
  // The atoms fracnode wrote read back from what it kept; the same bytes in
  // an atom of their own are read digit by digit. Both must agree, and an
  // atom whose bytes changed after it was written (as a program's raw write
  // can) must be read anew.
  std::mt19937_64 rng(29);
  for (int round = 0; round < 200; ++round) {
    Frac f = randomfrac(rng, 200 + static_cast<int64_t>(rng() % 6000));
    Node atom = fracnode(f);
    Text bytes = atomtext(atom);
    Frac fresh = numbfrac(atomfrom(bytes));
    ASSERT_TRUE(textsame(numbfrac(atom), fresh)) << round;
    ASSERT_TRUE(mpq_equal(qread(numbfrac(atom)).q, qread(f).q));
    // A digit near the end changed in place.
    int64_t n = textleng(bytes);
    if (n < 50) continue;
    unsigned char* p = atombyts(atom.rec);
    unsigned char& digit = p[n - 1 - static_cast<int64_t>(rng() % 40)];
    digit = digit == '9' ? '1' : static_cast<unsigned char>(digit + 1);
    ASSERT_TRUE(textsame(numbfrac(atom), numbfrac(atomfrom(atomtext(atom))))) << round;
    ASSERT_FALSE(textsame(numbfrac(atom), fresh)) << round;
  }
}

// A positive Frac of digits at random among the exponents from low to
// low + span that the mask allows.
Frac spreadfrac(std::mt19937_64& rng, int64_t low, int64_t span, uint64_t mask) {
  Frac f = fracpluszero();
  for (int64_t e = low; e < low + span; ++e)
    if ((mask >> ((e - low) % 64) & 1) && rng() % 3) bitsset(e >= 0 ? 2 * e + 1 : -2 * e, 1, f);
  return f;
}

TEST(Fracs, MeldedSumsAgreeWithTheGeneralWay) {
  // fracmeld against jjaa and fracnode: the same atom, the same Frac read
  // back, the same bug-log line, for positive atoms with digits apart or in
  // common, long and short, and operands it must leave to the general way
  // (negative ones, zero, and atoms no sum or fracnode wrote).
  std::mt19937_64 rng(41);
  struct Shape {
    const char* name;
    uint64_t maska, maskb;  // which exponents each may take, by e mod 64
    bool negative;
  };
  const Shape shapes[] = {
      {"apart, interleaved", 0x5555555555555555ull, 0xAAAAAAAAAAAAAAAAull, false},
      {"apart, blocks", 0x00000000FFFFFFFFull, 0xFFFFFFFF00000000ull, false},
      {"in common", ~0ull, ~0ull, false},
      {"apart, one negative", 0x5555555555555555ull, 0xAAAAAAAAAAAAAAAAull, true},
  };
  BugFile log;
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 60; ++round) {
      int64_t span = 1 + static_cast<int64_t>(rng() % (round < 30 ? 9000 : 300));
      int64_t low = static_cast<int64_t>(rng() % 2000) - 1500;
      Frac a = spreadfrac(rng, low, span, shape.maska), b = spreadfrac(rng, low, span, shape.maskb);
      if (round % 7 == 0) b = fracpluszero();
      if (shape.negative) b = fracsign(false, b);
      Node x = fracnode(a), y = fracnode(b);
      // Operands as fracnode wrote them, and as atoms of the same bytes.
      for (bool written : {true, false}) {
        Node u = written ? x : atomfrom(atomtext(x)), v = written ? y : atomfrom(atomtext(y));
        BugRun general = buglines([&] { return payload(fracnode(jjaa(numbfrac(atomfrom(atomtext(u))), numbfrac(atomfrom(atomtext(v)))))); });
        Node sum = nodenone();
        BugRun melded = buglines([&] { return fracmeld(u, v, sum) ? payload(sum) : std::string("-"); });
        if (melded.answer == "-") {
          EXPECT_EQ(melded.lines, "") << shape.name;
          continue;
        }
        ASSERT_EQ(melded.answer, general.answer) << shape.name << " " << round;
        ASSERT_EQ(melded.lines, general.lines) << shape.name;
        ASSERT_TRUE(textsame(numbfrac(sum), numbfrac(atomfrom(atomtext(sum))))) << shape.name;
        // A melded sum is an operand of the next one.
        Frac c = spreadfrac(rng, low - 64, 64, ~0ull);
        Node w = fracnode(c);
        Node next = nodenone();
        if (fracmeld(sum, w, next)) {
          ASSERT_EQ(payload(next), payload(fracnode(jjaa(numbfrac(atomfrom(atomtext(sum))), c))));
        }
      }
    }
  }
  // Apart and long enough to be kept, the first shapes meld.
  Frac a = spreadfrac(rng, -4000, 3000, 0x5555555555555555ull), b = spreadfrac(rng, -4000, 3000, 0xAAAAAAAAAAAAAAAAull);
  Node sum = nodenone();
  EXPECT_TRUE(fracmeld(fracnode(a), fracnode(b), sum));
  EXPECT_FALSE(fracmeld(fracnode(a), fracnode(a), sum));
}

// A pair of positive Fracs whose digits are apart everywhere (a on the even
// positions up to top, b on the odd ones) but at the position shared, when
// there is one, which both then have.
struct MeldPair {
  Frac a, b;
};
MeldPair meldpair(int64_t top, int64_t shared) {
  MeldPair p;
  bitsset(0, 1, p.a);
  bitsset(0, 1, p.b);
  for (int64_t pos = 1; pos <= top; ++pos) bitsset(pos, 1, pos % 2 ? p.b : p.a);
  if (shared > 0) {
    bitsset(shared, 1, p.a);
    bitsset(shared, 1, p.b);
  }
  return p;
}

bool keptform(const Node& n) {
  Frac f;
  return frackept(n.rec, f);
}

TEST(Fracs, MeldJoinsOnlyDigitsApartAtEveryBitOfEveryByte) {
  // The sum as "+" takes it (the join first, the general way when it does
  // not apply) against the general way alone and against exact rationals,
  // for one digit shared at each bit of the first, a middle and the last
  // byte they share, and for none, with operands just under, at and just
  // over the size from which an atom keeps its binary form. A shared digit
  // at bit 0 of a later byte once passed for the sign and was added as if
  // it were not there.
  // The tops whose smaller atom is just under, at and just over that size.
  std::vector<int64_t> tops;
  int64_t least = -1;
  for (int64_t top = 1000; top < 3000 && tops.size() < 3; ++top) {
    MeldPair p = meldpair(top, -1);
    bool kept = keptform(fracnode(p.a)) && keptform(fracnode(p.b));
    if (!kept) least = top;
    if (kept && tops.empty()) tops = {least, top, top + 1};
  }
  ASSERT_EQ(tops.size(), 3u);
  BugFile log;
  int melds = 0;
  for (int64_t top : tops) {
    int64_t last = top / 8, middle = last / 2;
    std::vector<int64_t> places = {-1};
    for (int64_t byte : {int64_t{0}, middle, last})
      for (int64_t bit = 0; bit < 8; ++bit)
        if (byte * 8 + bit > 0) places.push_back(byte * 8 + bit);
    for (int64_t shared : places) {
      MeldPair p = meldpair(top, shared);
      Node x = fracnode(p.a), y = fracnode(p.b);
      bool kept = keptform(x) && keptform(y);
      Frac general = jjaa(numbfrac(atomfrom(atomtext(x))), numbfrac(atomfrom(atomtext(y))));
      Node sum = nodenone();
      bool melded = fracmeld(x, y, sum);
      if (!melded) sum = fracnode(jjaa(numbfrac(x), numbfrac(y)));
      std::string where = "top " + std::to_string(top) + ", shared " + std::to_string(shared);
      EXPECT_EQ(melded, kept && shared < 0) << where;
      EXPECT_EQ(payload(sum), payload(fracnode(general))) << where;
      Q want;
      mpq_add(want.q, qread(p.a).q, qread(p.b).q);
      EXPECT_EQ(qtext(qread(numbfrac(atomfrom(atomtext(sum))))), qtext(want)) << where;
      melds += melded;
    }
  }
  // The sizes at and over the threshold did join the pairs with none shared.
  EXPECT_EQ(melds, 2);
}

// The Frac that the atom "00", z zeros and the digits d stand for, through
// GMP: its numeral is 2^(z+1) + d 2^(z+2), and the Frac is that halved,
// up to its last non-zero byte.
Frac fracofzeros(const std::string& text) {
  size_t z = 0;
  while (2 + z < text.size() && text[2 + z] == '0') ++z;
  mpz_t n;
  mpz_init(n);
  if (2 + z < text.size()) mpz_set_str(n, text.c_str() + 2 + z, 10);
  mpz_mul_2exp(n, n, z + 1);
  mpz_setbit(n, z);
  std::string bytes((mpz_sizeinbase(n, 2) + 7) / 8, '\0');
  size_t count = 0;
  mpz_export(bytes.data(), &count, -1, 1, 0, 0, n);
  mpz_clear(n);
  return txt(bytes.substr(0, count));
}

TEST(Fracs, KeptFormReadOnlyWhileEveryByteIsAsWritten) {
  // Atoms fracnode wrote of each size just under, at and just over the
  // least it keeps (512 bytes), positive (kept with their decimal digits)
  // and negative: one digit changed in place, each digit's lowest bit (a
  // digit stays a digit) and every other digit at the first, a middle and
  // the last one, read against the same bytes in an atom of their own (the
  // general way) and against GMP; then put back, read as it was written.
  // The two "0" bytes in front stay: without them the atom is no fraction.
  for (bool positive : {true, false}) {
    // Every digit set up to a top, the tops whose atoms have those sizes.
    std::vector<Frac> fracs;
    for (int64_t top = 1500; top < 2000 && fracs.size() < 3; ++top) {
      Frac f;
      for (int64_t pos = 1; pos <= top; ++pos) bitsset(pos, 1, f);
      bitsset(0, positive, f);
      if (atomsize(fracnode(f)) == 511 + static_cast<int64_t>(fracs.size())) fracs.push_back(f);
    }
    ASSERT_EQ(fracs.size(), 3u);
    for (const Frac& f : fracs) {
      Node x = fracnode(f);
      ASSERT_EQ(keptform(x), atomsize(x) >= 512);
      Frac written = bitstrim(numbfrac(x));
      ASSERT_TRUE(textsame(written, bitstrim(f)));
      int64_t n = atomsize(x);
      unsigned char* p = atombyts(x.rec);
      for (int64_t at = 2; at < n; ++at) {
        bool edge = at == 2 || at == n / 2 || at == n - 1;
        for (unsigned char digit = '0'; digit <= '9'; ++digit) {
          unsigned char was = p[at];
          if (digit == was || (digit != (was ^ 1) && !edge)) continue;
          std::string where = std::to_string(n) + (positive ? "" : " negative") + ", byte " + std::to_string(at) + " " +
                              std::string(1, static_cast<char>(digit));
          p[at] = digit;
          Frac got = bitstrim(numbfrac(x));
          Frac general = bitstrim(numbfrac(atomfrom(atomtext(x))));
          Frac want = fracofzeros(payload(x));
          p[at] = was;
          ASSERT_TRUE(textsame(got, general)) << where;
          ASSERT_TRUE(textsame(got, want)) << where;
          ASSERT_TRUE(textsame(bitstrim(numbfrac(x)), written)) << where;
        }
      }
    }
  }
}

TEST(Fracs, PowersOfTwoWrittenAsTheGeneralWayAtEveryBitOfALimb) {
  // A long positive Frac of one digit is written through the decimal
  // engine's powers of two, the last one stepped up; one of more digits
  // through the general conversion. One digit at every bit of three limbs
  // of the numeral, walked up (each power from the last) and down (each
  // made anew), and with a second digit beside it, a limb up and in the
  // lowest limb, from numerals just too short to be written so to long
  // enough: the atom as the general way writes it and as GMP does.
  const int64_t from = 1000, to = from + 3 * 64;
  auto check = [](std::initializer_list<int64_t> places) {
    Frac f = fracpluszero();
    mpz_t m;
    mpz_init(m);
    for (int64_t p : places) {
      bitsset(p, 1, f);
      mpz_setbit(m, static_cast<mp_bitcnt_t>(p - 1));  // the numeral over 4 has the digit of place p at p - 1
    }
    char* digits = mpz_get_str(nullptr, 10, m);
    std::string want = "00" + std::string(digits);
    void (*release)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(digits, want.size() - 1);
    mpz_clear(m);
    Node x = fracnode(f);
    std::string where = "places";
    for (int64_t p : places) where += " " + std::to_string(p);
    ASSERT_EQ(payload(x), want) << where;
    ASSERT_EQ(payload(x), str(bitstext(bitstrim(bitsshl(1, f))))) << where;
    ASSERT_TRUE(textsame(numbfrac(x), numbfrac(atomfrom(atomtext(x))))) << where;
  };
  for (int64_t p = from; p < to; ++p) {
    check({p});
    check({p, p + 1});
    check({p, p + 64});
    check({p, 1});
    if (HasFatalFailure()) return;
  }
  for (int64_t p = to; p-- > from;) {
    check({p});
    if (HasFatalFailure()) return;
  }
}

TEST(Fracs, LargeQuotientsFinish) {
  // 2^100 cent 1.5, and 2^20000 + 1 cent 3: quotients far too large to
  // reach by repeated subtraction.
  Frac big = make(true, {100});
  Frac r = fraccent(big, make(true, {0, -1}));
  // 2^100 = 1.5 q + r with 0 <= r < 1.5: 2^100 mod 3/2 = (2^101 mod 3) / 2.
  EXPECT_EQ(payload(fracnode(r)), "001");  // 2^101 mod 3 = 2, so r = 1
  Frac huge = make(true, {20000, 0});
  EXPECT_EQ(payload(fracnode(fraccent(huge, make(true, {0, 1})))), "004");  // (2^20000 + 1) mod 3 = 2
}

TEST(Fracs, Failures) {
  struct Case {
    const char* name;
    std::function<void()> body;
  };
  const Case cases[] = {
      {"magnitude with sign 0", [] { fracadds(make(false, {1}), make(true, {1})); }},
      {"rank of zero", [] { rakerank(fracpluszero()); }},
      {"rank of a negative", [] { rakerank(make(false, {1})); }},
      {"subtract a larger", [] { fracsubs(make(true, {0}), make(true, {1})); }},
      {"cent by zero", [] { fraccent(make(true, {0}), fracpluszero()); }},
      {"divide by zero", [] { fracdivs(true, make(true, {0}), fracpluszero()); }},
      {"node of nothing", [] { fracnode(Text()); }},
      {"node of zero bytes", [] { fracnode(bitszero(16)); }},
  };
  for (const Case& c : cases) {
    ChildEnd end = runchild(c.body);
    EXPECT_TRUE(end.aborted) << c.name;
    EXPECT_TRUE(assertline(end.err, "values/fracs.cpp")) << c.name << ": " << end.err;
  }
}

}  // namespace
