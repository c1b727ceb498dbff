#include "values/intarith.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/gmptext.h"
#include "tests/support/textstr.h"
#include "values/integers.h"

namespace {

Node atom(const std::string& s) { return atomfrom(txt(s)); }
std::string payload(const Node& n) { return str(atomtext(n)); }

Node cell(const char* digit, Node rest) { return applmake(applmake(atomcstr("J"), atomcstr(digit)), rest); }

// The numeral list of the integer v: the digits of the Bits 4|v| + 3
// (v >= 0) or 4|v| + 1 below its top bit, digit 0 in the outermost cell,
// ending in "K".
Node numeral(long long v) {
  unsigned long long m = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  unsigned long long n = 4 * m + (v >= 0 ? 3 : 1);
  Node list = atomcstr("K");
  for (int i = 62 - __builtin_clzll(n); i >= 0; --i) list = cell((n >> i) & 1 ? "K" : "H", list);
  return list;
}

// The decimal atom text of an mpz value: "0" followed by the magnitude for a
// negative one.
std::string deci(const mpz_t v) { return gmpdeci(v); }

void setdeci(mpz_t v, const std::string& t) {
  if (t.size() > 1 && t[0] == '0') {
    mpz_set_str(v, t.c_str() + 1, 10);
    mpz_neg(v, v);
  } else {
    mpz_set_str(v, t.c_str(), 10);
  }
}

struct Mpz {
  mpz_t v;
  Mpz() { mpz_init(v); }
  explicit Mpz(const std::string& t) {
    mpz_init(v);
    setdeci(v, t);
  }
  ~Mpz() { mpz_clear(v); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

// Digit strings with runs of nines and zeros, which push the quotient
// estimates of long division to their corrections.
std::string randmagn(std::mt19937_64& rng, size_t len) {
  std::string s(len, '0');
  int mode = static_cast<int>(rng() % 4);
  for (size_t i = 0; i < len; ++i) {
    if (mode == 0 || (mode == 3 && rng() % 2))
      s[i] = static_cast<char>('0' + rng() % 10);
    else if (mode == 1)
      s[i] = rng() % 16 ? '9' : static_cast<char>('0' + rng() % 10);
    else
      s[i] = rng() % 16 ? '0' : static_cast<char>('0' + rng() % 10);
  }
  s[0] = static_cast<char>('1' + rng() % 9);
  if (mode == 1 && rng() % 2) s[0] = '9';
  return s;
}

size_t randlen(std::mt19937_64& rng) {
  // Mostly short, often around the sizes where the methods change, up to 2000.
  switch (rng() % 4) {
    case 0: return 1 + rng() % 40;
    case 1: return 1 + rng() % 400;
    case 2: return 550 + rng() % 700;
    default: return 1 + rng() % 2000;
  }
}

std::string randint(std::mt19937_64& rng) {
  if (rng() % 25 == 0) return "0";
  std::string m = randmagn(rng, randlen(rng));
  return rng() % 2 ? "0" + m : m;
}

bool notnega(const std::string& t) { return !(t.size() > 1 && t[0] == '0'); }

// The remainder the language gives: |x| mod |y| when the signs agree, else
// |y| less that (0 staying 0); never negative.
std::string refcent(const Mpz& x, const Mpz& y, bool same) {
  Mpz ax, ay, r;
  mpz_abs(ax.v, x.v);
  mpz_abs(ay.v, y.v);
  mpz_tdiv_r(r.v, ax.v, ay.v);
  if (!same && mpz_sgn(r.v) != 0) mpz_sub(r.v, ay.v, r.v);
  return deci(r.v);
}

void checkall(const std::string& xs, const std::string& ys) {
  Mpz x(xs), y(ys), r;
  mpz_add(r.v, x.v, y.v);
  ASSERT_EQ(payload(plushint(atom(xs), atom(ys))), deci(r.v)) << xs << " + " << ys;
  mpz_sub(r.v, x.v, y.v);
  ASSERT_EQ(payload(dashhint(atom(xs), atom(ys))), deci(r.v)) << xs << " - " << ys;
  mpz_mul(r.v, x.v, y.v);
  ASSERT_EQ(payload(multhint(atom(xs), atom(ys))), deci(r.v)) << xs << " * " << ys;
  if (mpz_sgn(y.v) == 0) {
    ASSERT_EQ(payload(overhint(atom(xs), atom(ys))), "Z");
    ASSERT_EQ(payload(centhint(atom(xs), atom(ys))), "Z");
    return;
  }
  mpz_fdiv_q(r.v, x.v, y.v);
  ASSERT_EQ(payload(overhint(atom(xs), atom(ys))), deci(r.v)) << xs << " / " << ys;
  ASSERT_EQ(payload(centhint(atom(xs), atom(ys))), refcent(x, y, notnega(xs) == notnega(ys))) << xs << " % " << ys;
}

TEST(IntArith, WorkedExamples) {
  struct Row {
    Node (*op)(Node, Node);
    const char *x, *y, *out;
  } rows[] = {
      {plushint, "5", "05", "0"},    {plushint, "03", "5", "2"},    {dashhint, "3", "5", "02"},
      {dashhint, "05", "05", "0"},   {multhint, "05", "3", "015"},  {multhint, "05", "03", "15"},
      {multhint, "3", "3", "9"},     {multhint, "25", "4", "100"},  {multhint, "0", "05", "0"},
      {multhint, "05", "0", "0"},    {overhint, "7", "2", "3"},     {overhint, "07", "2", "04"},
      {overhint, "7", "02", "04"},   {overhint, "07", "02", "3"},   {overhint, "0", "05", "0"},
      {overhint, "5", "0", "Z"},     {overhint, "6", "03", "02"},   {centhint, "7", "2", "1"},
      {centhint, "07", "2", "1"},    {centhint, "7", "02", "1"},    {centhint, "07", "02", "1"},
      {centhint, "6", "04", "2"},    {centhint, "030", "09", "3"},  {centhint, "4", "04", "0"},
      {centhint, "5", "0", "Z"},     {centhint, "0", "07", "0"},    {powahint, "2", "10", "1024"},
      {powahint, "02", "3", "08"},   {powahint, "02", "2", "4"},    {powahint, "5", "01", "0"},
      {powahint, "0", "0", "1"},     {powahint, "07", "0", "1"},    {powahint, "0", "5", "0"},
      {powahint, "01", "7", "01"},   {powahint, "01", "8", "1"},    {powahint, "1", "01", "0"},
      {powahint, "10", "20", "100000000000000000000"},
  };
  for (const Row& r : rows) EXPECT_EQ(payload(r.op(atom(r.x), atom(r.y))), r.out) << r.x << " " << r.y;
}

// The machine-word reader behind the small-integer paths of the operators:
// decimal atoms of 1 to 18 bytes, a leading "0" for the sign.
TEST(IntArith, SmallIntegersInAWord) {
  struct Row {
    std::string atom;
    bool small;
    int64_t value;
  } rows[] = {
      {"0", true, 0},
      {"7", true, 7},
      {"5000050000", true, 5000050000},
      {"012", true, -12},
      {"999999999999999999", true, 999999999999999999},
      {"0" + std::string(17, '9'), true, -99999999999999999},
      {"1000000000000000000", false, 0},  // 19 digits
      {"0" + std::string(18, '9'), false, 0},
      {"00", false, 0},
      {"007", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"", false, 0},
      {"[12]", false, 0},
      {"x", false, 0},
  };
  for (const Row& r : rows) {
    int64_t v = -1;
    EXPECT_EQ(hintword(atom(r.atom).rec, v), r.small) << r.atom;
    if (r.small) {
      EXPECT_EQ(v, r.value) << r.atom;
    }
  }
  int64_t v;
  EXPECT_FALSE(hintword(applmake(atomcstr("1"), atomcstr("2")).rec, v));
}

TEST(IntArith, NumeralListOperands) {
  EXPECT_EQ(payload(plushint(numeral(2), atom("3"))), "5");
  EXPECT_EQ(payload(plushint(cell("K", cell("K", cell("H", atomcstr("K")))), atom("3"))), "5");
  EXPECT_EQ(payload(multhint(numeral(-6), numeral(7))), "042");
  EXPECT_EQ(payload(overhint(atom("5"), cell("K", atomcstr("K")))), "Z");
  EXPECT_EQ(payload(centhint(atom("05"), cell("K", atomcstr("K")))), "Z");
  EXPECT_EQ(payload(powahint(numeral(-3), numeral(3))), "027");
  EXPECT_EQ(payload(powahint(atom("3"), cell("K", atomcstr("K")))), "1");
  // A list whose tail is a decimal atom continues with that atom's digits.
  EXPECT_EQ(payload(dashhint(cell("K", atom("5")), atom("0"))), "11");
}

TEST(IntArith, BrokenListsAnswerZ) {
  // A digit that is neither K nor H further in, or a tail that is neither K
  // nor a decimal atom: not a number, so no result but "Z".
  std::function<Node()> broken[] = {
      [] { return cell("K", cell("K", cell("Q", atomcstr("K")))); },
      [] { return cell("K", cell("H", atomcstr("Q"))); },
      [] { return cell("K", applmake(atomcstr("f"), atomcstr("x"))); },
  };
  Node (*ops[])(Node, Node) = {plushint, dashhint, multhint, overhint, centhint, powahint};
  for (auto& make : broken) {
    for (auto op : ops) {
      EXPECT_EQ(payload(op(make(), atom("3"))), "Z");
      EXPECT_EQ(payload(op(atom("3"), make())), "Z");
    }
    EXPECT_EQ(payload(hintnega(make())), "Z");
  }
}

TEST(IntArith, AResultWrittenIntoIsReadAsItsNewBytes) {
  // The drivers keep the magnitudes of long results they wrote; an operand
  // whose bytes were changed since, or a new atom where one was released,
  // must be read from its bytes.
  std::string digits(700, '7');
  Node kept = multhint(atom(digits), atom("1"));
  ASSERT_EQ(payload(kept), digits);
  unsigned char* bytes = atombyts(kept.rec);
  bytes[699] = '8';
  EXPECT_EQ(payload(plushint(kept, atom("0"))), digits.substr(0, 699) + "8");
  bytes[0] = '0';  // now negative
  EXPECT_EQ(payload(dashhint(atom("0"), kept)), digits.substr(1, 698) + "8");
  bytes[350] = 'x';
  EXPECT_EQ(payload(multhint(kept, atom("2"))), "Z");
  // Released, and its address given to a new atom of other digits.
  for (int round = 0; round < 8; ++round) {
    std::string other(700, static_cast<char>('1' + round));
    Node made = multhint(atom(other), atom("1"));
    const NodeRec* where = made.rec;
    made = nodenone();
    Node next = atom(std::string(700, '9'));
    if (next.rec == where) {
      EXPECT_EQ(payload(plushint(next, atom("0"))), std::string(700, '9'));
    }
  }
}

TEST(IntArith, KeptFormReadOnlyWhileEveryByteIsAsWritten) {
  // A result the drivers wrote, of each size just under, at and just over
  // the least they keep (512 bytes) and the most (2^20), positive and
  // negative, with one bit of one byte changed in place: its remainder by
  // 7 (which every digit changed by 1, 2, 4 or 8 changes, and which is
  // short, so that it takes no kept entry) against the same bytes in an
  // atom of their own, which nothing kept (the general way), and, for the
  // short ones, against GMP ("Z" for a byte that is no digit); then the
  // byte put back, and the remainder as before. Every bit of the first, a
  // middle and the last byte, and bit 0 of every other byte (a digit stays
  // a digit); of the long ones, bit 0 of those three only, but every bit
  // of the first and the last byte at the most kept. A change that leaves
  // no integer by its first bytes is skipped: no caller passes one.
  const int64_t most = int64_t{1} << 20;
  Node seven = atom("7");
  for (int64_t size : {int64_t{511}, int64_t{512}, int64_t{513}, most - 1, most, most + 1}) {
    bool small = size < 1000;
    for (bool nega : {false, true}) {
      if (!small && nega) continue;
      std::string text(static_cast<size_t>(size), '0');
      for (int64_t i = nega; i < size; ++i) text[static_cast<size_t>(i)] = static_cast<char>('1' + i * 7 % 9);
      Node x = multhint(atom(text), atom("1"));
      ASSERT_EQ(payload(x), text);
      std::string rest = payload(centhint(atom(text), seven));
      std::vector<std::pair<int64_t, int>> places;
      for (int64_t byte = 0; byte < size; ++byte) {
        bool edge = byte == 0 || byte == size / 2 || byte == size - 1;
        for (int bit = 0; bit < 8; ++bit)
          if ((bit == 0 && (small || edge)) || (edge && (small || (size == most && byte != size / 2))))
            places.push_back({byte, bit});
      }
      unsigned char* p = atombyts(x.rec);
      for (auto [byte, bit] : places) {
        std::string where = std::to_string(size) + (nega ? " negative" : "") + ", byte " + std::to_string(byte) + ", bit " + std::to_string(bit);
        p[byte] ^= static_cast<unsigned char>(1 << bit);
        Node copy = atomfrom(atomtext(x));
        if (!hinttest(copy)) {
          // No integer by its first bytes: the callers never pass it.
          p[byte] ^= static_cast<unsigned char>(1 << bit);
          continue;
        }
        std::string general = payload(centhint(copy, seven));
        std::string got = payload(centhint(x, seven));
        p[byte] ^= static_cast<unsigned char>(1 << bit);
        ASSERT_EQ(got, general) << where;
        if (small) {
          std::string changed = payload(copy);
          bool digits = changed.find_first_not_of("0123456789") == std::string::npos;
          std::string want = "Z";
          if (digits) {
            Mpz v(changed), m("7");
            want = refcent(v, m, notnega(changed));
          }
          ASSERT_EQ(got, want) << where;
        }
        ASSERT_EQ(payload(centhint(x, seven)), rest) << where;
      }
    }
  }
}

TEST(IntArith, KeptOperandsReadWhereTheyLieInEverySlot) {
  // The drivers read a kept operand in its entry, which stays put until a
  // result replaces the one used longest ago. Four long results fill the
  // entries in turn; then every pair of them (one twice too), through each
  // operator, against GMP, and the result with the first operand again,
  // which its own entry must not have lost to the result.
  const char* const ops[] = {"+", "-", "*"};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (const char* op : ops) {
        std::vector<Node> made;
        std::vector<std::string> texts;
        for (int k = 0; k < 4; ++k) {
          std::string t = (k % 2 ? "0" : "") + std::string(600 + 37 * static_cast<size_t>(k), static_cast<char>('3' + k));
          made.push_back(multhint(atom(t), atom("1")));
          texts.push_back(t);
        }
        auto apply = [&](const Node& x, const Node& y) {
          return op[0] == '+' ? plushint(x, y) : op[0] == '-' ? dashhint(x, y) : multhint(x, y);
        };
        auto exact = [&](const std::string& x, const std::string& y) {
          Mpz a(x), b(y), r;
          (op[0] == '+' ? mpz_add : op[0] == '-' ? mpz_sub : mpz_mul)(r.v, a.v, b.v);
          return deci(r.v);
        };
        std::string where = std::to_string(i) + " " + op + " " + std::to_string(j);
        Node got = apply(made[i], made[j]);
        ASSERT_EQ(payload(got), exact(texts[i], texts[j])) << where;
        ASSERT_EQ(payload(apply(got, made[i])), exact(payload(got), texts[i])) << where;
      }
}

TEST(IntArith, KeptOperandsChainedAgreeWithGmp) {
  // Long results feed later sums, differences and products, from a pool
  // larger than the drivers keep, so that operands read where they are kept
  // meet results that replace kept entries (both operands one value too).
  std::mt19937_64 rng(23);
  std::vector<Node> pool;
  std::vector<std::string> texts;
  for (int i = 0; i < 6; ++i) {
    std::string t = (i % 2 ? "0" : "") + randmagn(rng, 600 + rng() % 900);
    pool.push_back(multhint(atom(t), atom("1")));
    texts.push_back(t);
  }
  Mpz r;
  for (int round = 0; round < 400; ++round) {
    size_t i = rng() % pool.size(), j = rng() % pool.size(), k = rng() % pool.size();
    Mpz a(texts[i]), b(texts[j]);
    unsigned long factor = 2 + rng() % 1000;
    Node got = nodenone();
    switch (rng() % 3) {
      case 0:
        got = plushint(pool[i], pool[j]);
        mpz_add(r.v, a.v, b.v);
        break;
      case 1:
        got = dashhint(pool[i], pool[j]);
        mpz_sub(r.v, a.v, b.v);
        break;
      default:
        got = multhint(pool[i], atom(std::to_string(factor)));
        mpz_mul_ui(r.v, a.v, factor);
        break;
    }
    std::string g = payload(got);
    ASSERT_EQ(g, deci(r.v)) << round;
    // Results stay long enough to be kept and short enough to stay quick.
    if (g.size() < 600 || g.size() > 4000) continue;
    pool[k] = got;
    texts[k] = g;
  }
}

TEST(IntArith, Negation) {
  EXPECT_EQ(payload(hintnega(atom("5"))), "05");
  EXPECT_EQ(payload(hintnega(atom("05"))), "5");
  EXPECT_EQ(payload(hintnega(atom("0"))), "0");
  EXPECT_EQ(payload(hintnega(numeral(-1))), "1");
  EXPECT_EQ(payload(hintnega(numeral(12))), "012");
  Node k = atomcstr("K");
  Node same = hintnega(k);
  EXPECT_EQ(same.rec, k.rec);  // returned as it is
}

TEST(IntArith, OverStep) {
  EXPECT_EQ(payload(overstep(true, atom("7"), atom("2"))), "3");
  EXPECT_EQ(payload(overstep(false, atom("7"), atom("2"))), "4");
  EXPECT_EQ(payload(overstep(false, atom("6"), atom("2"))), "3");
  EXPECT_EQ(payload(overstep(false, atom("0"), atom("2"))), "0");
  EXPECT_EQ(payload(overstep(false, atom("1"), atom("3"))), "1");
  EXPECT_EQ(payload(overstep(true, numeral(9), numeral(4))), "2");
  EXPECT_EQ(payload(overstep(true, atom("7"), atom("0"))), "K");
  EXPECT_EQ(payload(overstep(true, atom("7"), numeral(0))), "K");
  ChildEnd end = runchild([] { overstep(true, atom("07"), atom("2")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "values/integers.cpp")) << end.err;
}

TEST(IntArith, OperandsMustBeIntegers) {
  std::function<void()> cases[] = {
      [] { plushint(atom("005"), atom("1")); },
      [] { multhint(atom("1"), atomcstr("H")); },
      [] { overhint(atom("1"), cell("H", atomcstr("K"))); },
  };
  for (auto& body : cases) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/integers.cpp")) << end.err;
  }
}

TEST(IntArith, AgreesWithGmpOnRandomOperands) {
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 1500; ++i) {
    std::string x = randint(rng), y = randint(rng);
    checkall(x, y);
    if (HasFatalFailure()) return;
  }
}

TEST(IntArith, DivisionAgreesWithGmpAtCorrections) {
  // x = q*y + r with r at its edges (0, 1, y - 1) and digit runs of nines
  // and zeros: the cases where a quotient limb's first estimate is too large.
  std::mt19937_64 rng(99);
  for (int i = 0; i < 1200; ++i) {
    Mpz y(randmagn(rng, randlen(rng))), q(randmagn(rng, randlen(rng))), x, r;
    switch (rng() % 4) {
      case 0: mpz_set_ui(r.v, 0); break;
      case 1: mpz_set_ui(r.v, 1); break;
      case 2: mpz_sub_ui(r.v, y.v, 1); break;
      default: {
        Mpz any(randmagn(rng, 1 + rng() % 2100));
        mpz_tdiv_r(r.v, any.v, y.v);
        break;
      }
    }
    mpz_mul(x.v, q.v, y.v);
    mpz_add(x.v, x.v, r.v);
    std::string xs = deci(x.v), ys = deci(y.v);
    if (rng() % 2) xs = "0" + xs;
    if (rng() % 2) ys = "0" + ys;
    checkall(xs, ys);
    if (HasFatalFailure()) return;
  }
  // x = y * 10^k - c: quotients whose limbs are all nines, where the upper
  // limbs of a partial remainder equal those of the divisor and a quotient
  // estimate has to be capped.
  for (int i = 0; i < 60; ++i) {
    Mpz y(randmagn(rng, 760 + rng() % 1300)), x, c;
    mpz_ui_pow_ui(x.v, 10, i % 2 ? 19 * (40 + rng() % 60) : 760 + rng() % 1200);
    mpz_mul(x.v, x.v, y.v);
    mpz_set_ui(c.v, 1 + rng() % 1000);
    if (i % 3 == 0) mpz_sub_ui(c.v, y.v, rng() % 3);
    mpz_sub(x.v, x.v, c.v);
    checkall(deci(x.v), deci(y.v));
    if (HasFatalFailure()) return;
  }
}

TEST(IntArith, LongOperandsAgreeWithGmp) {
  // Sizes where Karatsuba recurses several levels deep, balanced and not.
  std::mt19937_64 rng(11);
  size_t sizes[][2] = {{12000, 12000}, {20011, 6007}, {9500, 19}, {15000, 7600}};
  for (auto& s : sizes) {
    std::string x = randmagn(rng, s[0]), y = "0" + randmagn(rng, s[1]);
    checkall(x, y);
    if (HasFatalFailure()) return;
  }
}

TEST(IntArith, PowersAgreeWithGmp) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 300; ++i) {
    std::string x = rng() % 10 == 0 ? "0" : randmagn(rng, 1 + rng() % 30);
    if (rng() % 2 && x != "0") x = "0" + x;
    unsigned long e = rng() % (rng() % 4 == 0 ? 2000 : 60);
    Mpz bx(x), r;
    mpz_pow_ui(r.v, bx.v, e);
    ASSERT_EQ(payload(powahint(atom(x), atom(std::to_string(e)))), deci(r.v)) << x << " ^ " << e;
    if (e > 0) {
      ASSERT_EQ(payload(powahint(atom(x), atom("0" + std::to_string(e)))), "0");
    }
  }
  // Exponents of 2^64 and more: 0 and 1 need no digits from them.
  std::string huge = "1" + std::string(40, '0');
  EXPECT_EQ(payload(powahint(atom("1"), atom(huge))), "1");
  EXPECT_EQ(payload(powahint(atom("01"), atom(huge))), "1");
  EXPECT_EQ(payload(powahint(atom("01"), atom(huge + "1"))), "01");
  EXPECT_EQ(payload(powahint(atom("0"), atom(huge))), "0");
}

}  // namespace
