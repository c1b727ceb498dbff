/*
 * Tests decimal arithmetic on digit texts stored least significant digit first, where "" and any
 * run of zeros mean zero and high zeros are kept as the rules dictate. Plain reference routines
 * apply the schoolbook rules to std::string in the same digit order and serve as the oracle for
 * the exact bytes. Table tests pin each routine's edge cases, a seeded random test compares sums,
 * products, differences, remainders, quotients and powers with the references, and a separate test
 * covers signed texts written most significant digit first with a leading "0" for negatives.
 * Broken preconditions abort in a child process with an assertion in values/digits10.cpp.
 */
#include "values/digits10.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


// The digit-by-digit rules written out plainly, least significant digit
// first, as the reference for the exact bytes (high zeros included).
int dig(const std::string& s, size_t i) { return i < s.size() ? s[i] - '0' : 0; }

// The sum runs over the longer operand's length, with one more digit only on a final carry: "00" +
// "1" gives "10", and "9" + "1" gives "01".
std::string refadds(const std::string& x, const std::string& y) {
  std::string r;
  int c = 0;
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    int s = dig(x, i) + dig(y, i) + c;
    r += static_cast<char>('0' + s % 10);
    c = s >= 10;
  }
  if (c) r += '1';
  return r;
}

// High zeros are the trailing characters in this order, so both are trimmed first; then the longer
// text is larger, and equal lengths compare from the last (most significant) digit down.
bool refless(std::string x, std::string y) {
  while (!x.empty() && x.back() == '0') x.pop_back();
  while (!y.empty() && y.back() == '0') y.pop_back();
  if (x.size() != y.size()) return x.size() < y.size();
  for (size_t i = x.size(); i-- > 0;)
    if (x[i] != y[i]) return x[i] < y[i];
  return false;
}

// Assumes x is at least y; the result keeps x's length, so "001" minus "1" (100 − 1) gives "990".
std::string refsubs(const std::string& x, const std::string& y) {
  std::string r;
  int b = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    int d = dig(x, i) - dig(y, i) - b;
    b = d < 0;
    r += static_cast<char>('0' + (d < 0 ? d + 10 : d));
  }
  return r;
}

// Multiplies by one digit d in 0..9; the result has x's length, plus one digit if a carry is left,
// so 9 × "9" gives "18".
std::string refdigit(int d, const std::string& x) {
  std::string r;
  int c = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    int t = d * dig(x, i) + c;
    r += static_cast<char>('0' + t % 10);
    c = t / 10;
  }
  if (c) r += static_cast<char>('0' + c);
  return r;
}

// The shorter operand supplies the digits, and each partial product is shifted by i zeros and
// added; "" times anything stays "", and "10" × "5" gives "50".
std::string refmult(std::string x, std::string y) {
  if (y.size() < x.size()) std::swap(x, y);
  std::string r;
  for (size_t i = 0; i < x.size(); ++i) r = refadds(r, std::string(i, '0') + refdigit(dig(x, i), y));
  return r;
}

// Long division: the remainder, and the quotient without high zeros.
void refdivide(const std::string& x, const std::string& y, std::string& q, std::string& r) {
  q.clear();
  r.clear();
  for (size_t k = x.size(); k-- > 0;) {
    r.insert(r.begin(), x[k]);
    int d = 1;
    while (d < 9 && !refless(r, refdigit(d, y))) ++d;
    // When the loop stopped because d·y > r, one less is the digit; when it ran to 9, 9 still
    // fits.
    int qd = refless(r, refdigit(d, y)) ? d - 1 : 9;
    r = refsubs(r, refdigit(qd, y));
    // Leading zero digits of the quotient are skipped, so the quotient has no high zeros, while r
    // keeps the digit count long division gives it.
    if (qd != 0 || !q.empty()) q.insert(q.begin(), static_cast<char>('0' + qd));
  }
}

// Halves the exponent and squares the result, with one extra multiply for an odd exponent; an
// exponent of 1 returns x unchanged, high zeros included.
std::string refpowr(const std::string& x, unsigned y) {
  if (y == 0) return "1";
  if (y == 1) return x;
  std::string p = refpowr(x, y / 2);
  std::string sq = refmult(p, p);
  return y % 2 == 0 ? sq : refmult(x, sq);
}

std::string randigs(std::mt19937_64& rng, size_t maxlen) {
  // The length is 0 to maxlen inclusive, so the empty text (zero) is drawn too.
  std::string s(rng() % (maxlen + 1), '0');
  for (char& c : s) c = static_cast<char>('0' + rng() % 10);
  // Often a run of high zeros, which the rules keep or add to.
  if (rng() % 3 == 0) s += std::string(rng() % 4, '0');
  return s;
}

TEST(Digits10, Conversions) {
  struct Row {
    const char* in;
    const char* digs;
  } rows[] = {{"0", ""}, {"00120", "021"}, {"05", "5"}, {"", ""}, {"7", "7"}, {"1000", "0001"}};
  // decidigs reverses a decimal text into this digit order and drops leading zeros, so "0" becomes
  // "" and "00120" becomes "021".
  for (const Row& r : rows) EXPECT_EQ(str(decidigs(txt(r.in))), r.digs) << r.in;
  struct Back {
    const char* digs;
    const char* text;
  } backs[] = {{"0210", "120"}, {"000", "0"}, {"", "0"}, {"5", "5"}, {"0001", "1000"}};
  // decitext goes back the other way, writing "0" for any zero, whether "" or "000".
  for (const Back& b : backs) EXPECT_EQ(str(decitext(txt(b.digs))), b.text) << b.digs;
}

using Unary = Text (*)(Text);
using Binary = Text (*)(Text, Text);

struct UnaryRow {
  const char* name;
  Unary fn;
  const char *x, *want;
};
struct BinaryRow {
  const char* name;
  Binary fn;
  const char *x, *y, *want;
};

// The two overloads are picked by row type, so one braced list holds either unary or binary cases.
void runrows(std::initializer_list<UnaryRow> rows) {
  for (const UnaryRow& r : rows) EXPECT_EQ(str(r.fn(txt(r.x))), r.want) << r.name << " " << r.x;
}
void runrows(std::initializer_list<BinaryRow> rows) {
  for (const BinaryRow& r : rows)
    EXPECT_EQ(str(r.fn(txt(r.x), txt(r.y))), r.want) << r.name << " " << r.x << " " << r.y;
}

TEST(Digits10, Tests) {
  struct {
    const char* name;
    bool (*fn)(Text);
    const char* x;
    bool want;
  } const tests[] = {
      {"zero", decizero, "", true},   {"zero", decizero, "000", true}, {"zero", decizero, "001", false},
      {"unit", deciunit, "100", true}, {"unit", deciunit, "", false},   {"unit", deciunit, "11", false},
      {"unit", deciunit, "01", false}, {"even", decieven, "", true},    {"even", decieven, "81", true},
      {"even", decieven, "18", false},
  };
  // deciunit takes "100" as one, since its high zeros do not count, but "01" is ten; decieven
  // reads only the lowest digit, so "" counts as even.
  for (const auto& t : tests) EXPECT_EQ(t.fn(txt(t.x)), t.want) << t.name << " " << t.x;
  // High zeros do not count: 5 against 5.
  struct {
    const char *x, *y;
    bool less, lesseq;
  } const orders[] = {
      {"5", "50", false, true},
      {"9", "01", true, true},
      {"01", "9", false, false},
      {"", "000", false, true},
  };
  for (const auto& o : orders) {
    // decigteq is expected to answer x ≤ y here, the lesseq column, so "5" against "50" (5 against
    // 5) gives false for less and true for decigteq.
    EXPECT_EQ(decicmpr(txt(o.x), txt(o.y)), o.less) << o.x << " < " << o.y;
    EXPECT_EQ(decigteq(txt(o.x), txt(o.y)), o.lesseq) << o.x << " <= " << o.y;
  }
}

TEST(Digits10, ExactBytes) {
  // Each routine's digit count, high zeros included.
  runrows({
      {"adds", deciadds, "00", "1", "10"},
      {"adds", deciadds, "9", "1", "01"},
      {"adds", deciadds, "99", "1", "001"},
      {"adds", deciadds, "", "", ""},
      {"subs", decisubs, "001", "1", "990"},
      {"subs", decisubs, "5", "500", "0"},
      {"mult", decimult, "00", "00", "000"},
      {"mult", decimult, "10", "5", "50"},
      {"mult", decimult, "01", "01", "001"},
      {"mult", decimult, "", "5", ""},
      {"mult", decimult, "5", "", ""},
      {"mods", decimods, "1", "3", "1"},
      {"mods", decimods, "3", "7", "3"},
      {"mods", decimods, "0007", "3", "1000"},
  });
  struct {
    signed char d;
    const char *x, *want;
  } const digits[] = {{0, "12", "00"}, {9, "9", "18"}, {5, "", ""}};
  for (const auto& r : digits) EXPECT_EQ(str(decidigit(r.d, txt(r.x))), r.want) << int{r.d} << " * " << r.x;
  struct {
    const char* x;
    int64_t by;
    const char* want;
  } const shifts[] = {{"21", 2, "0021"}, {"321", 0, "321"}, {"321", -1, "21"}, {"321", -3, "0"}, {"321", -5, "0"}};
  for (const auto& r : shifts) EXPECT_EQ(str(decishift(txt(r.x), r.by)), r.want) << r.x << " by " << r.by;
}

TEST(Digits10, Division) {
  struct Row {
    const char *x, *y, *down, *up;
  } rows[] = {
      {"7", "2", "3", "4"}, {"6", "2", "3", "3"}, {"1", "3", "", "1"}, {"", "3", "", ""},
      {"0001", "7", "241", "341"}, {"00", "5", "", ""},
  };
  for (const Row& r : rows) {
    // true rounds the quotient down and false rounds it up: 1000 / 7 gives 142 ("241") down and
    // 143 ("341") up, and 1 / 3 gives "" down.
    EXPECT_EQ(str(decidivs(true, txt(r.x), txt(r.y))), r.down) << r.x << "/" << r.y;
    EXPECT_EQ(str(decidivs(false, txt(r.x), txt(r.y))), r.up) << r.x << "/" << r.y;
  }
  // A zero divisor: every trial digit is 9 and the remainder is x itself.
  EXPECT_EQ(str(decidivs(true, txt("52"), txt(""))), "99");
  // Rounding up 25 / 0 adds one to the all-nines quotient 99, which carries to "001".
  EXPECT_EQ(str(decidivs(false, txt("52"), txt("0"))), "001");
  EXPECT_EQ(str(decidivs(false, txt("00"), txt(""))), "99");
  EXPECT_EQ(str(decimods(txt("52"), txt("00"))), "52");
}

TEST(Digits10, Powers) {
  runrows({
      {"powr", decipowr, "10", "2", "100"},
      {"powr", decipowr, "10", "3", "1000"},
      {"powr", decipowr, "500", "1", "500"},
      {"powr", decipowr, "2", "01", "4201"},
      {"powr", decipowr, "0", "0", "1"},
      {"powr", decipowr, "", "", "1"},
      {"powr", decipowr, "73", "1", "73"},
      {"powr", decipowr, "", "5", ""},
      {"powr", decipowr, "0", "5", "0"},
      {"powr", decipowr, "1", "000000000000000000000000000000001", "1"},
  });
}

TEST(Digits10, MatchDigitByDigitRules) {
  // The fixed seed makes every run draw the same operands.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 1500; ++i) {
    std::string x = randigs(rng, 45), y = randigs(rng, 45);
    EXPECT_EQ(str(deciadds(txt(x), txt(y))), refadds(x, y)) << x << " + " << y;
    EXPECT_EQ(str(decimult(txt(x), txt(y))), refmult(x, y)) << x << " * " << y;
    int d = static_cast<int>(rng() % 10);
    EXPECT_EQ(str(decidigit(static_cast<signed char>(d), txt(x))), refdigit(d, x)) << d << " * " << x;
    // Subtraction is only defined for x ≥ y, so it is checked only then.
    if (!refless(x, y)) {
      EXPECT_EQ(str(decisubs(txt(x), txt(y))), refsubs(x, y)) << x << " - " << y;
    }
    if (!decizero(txt(y))) {
      std::string q, r;
      refdivide(x, y, q, r);
      EXPECT_EQ(str(decimods(txt(x), txt(y))), r) << x << " % " << y;
      EXPECT_EQ(str(decidivs(true, txt(x), txt(y))), q) << x << " / " << y;
      // The rounded-up quotient is the rounded-down one plus 1 unless the remainder is zero.
      std::string up = decizero(txt(r)) ? q : refadds("1", q);
      EXPECT_EQ(str(decidivs(false, txt(x), txt(y))), up) << x << " / " << y;
    }
    EXPECT_EQ(decicmpr(txt(x), txt(y)), refless(x, y));
  }
  for (int i = 0; i < 300; ++i) {
    std::string x = randigs(rng, 6);
    unsigned y = static_cast<unsigned>(rng() % 40);
    std::string ys = std::to_string(y);
    // The exponent is reversed into stored digit order, and sometimes given two high zeros that
    // must not change the power.
    std::string ydigs(ys.rbegin(), ys.rend());
    if (rng() % 2) ydigs += "00";
    EXPECT_EQ(str(decipowr(txt(x), txt(ydigs))), refpowr(x, y)) << x << " ^ " << y;
  }
}

TEST(Digits10, SignedTexts) {
  struct Row {
    const char *t, *u, *sum;
  } rows[] = {
      {"5", "05", "0"}, {"03", "5", "2"}, {"03", "02", "05"}, {"3", "05", "02"},
      {"0", "0", "0"},  {"0", "07", "07"}, {"99", "1", "100"}, {"0100", "1", "099"},
  };
  // Signed texts are written most significant digit first, with a leading "0" for a negative: "5"
  // plus "05" (5 + −5) is "0", and "0100" plus "1" is −99, "099".
  for (const Row& r : rows) EXPECT_EQ(str(deciplus(txt(r.t), txt(r.u))), r.sum) << r.t << " + " << r.u;
  runrows({
      {"nega", decinega, "0", "0"},  {"nega", decinega, "7", "07"}, {"nega", decinega, "07", "7"},
      {"half", decihalf, "07", "03"}, {"half", decihalf, "01", "0"}, {"half", decihalf, "6", "3"},
      {"half", decihalf, "0", "0"},
  });
  struct {
    bool plus;
    const char *m, *want;
  } const makes[] = {{true, "0", "0"}, {false, "0", "0"}, {false, "12", "012"}, {true, "12", "12"}};
  // Both signs of a zero magnitude make the single form "0".
  for (const auto& r : makes) EXPECT_EQ(str(decimake(r.plus, txt(r.m))), r.want) << r.plus << " " << r.m;
  // decisign is true for "0" and false for the negative "012".
  EXPECT_TRUE(decisign(txt("0")));
  EXPECT_FALSE(decisign(txt("012")));
  struct Test {
    const char* t;
    bool ok;
  } tests[] = {{"00", false}, {"", false}, {"x", false}, {"0", true}, {"0x", true}, {"12", true}, {"012", true}};
  // decitest rejects "00", "" and "x".
  for (const Test& t : tests) EXPECT_EQ(decitest(txt(t.t)), t.ok) << t.t;
  Node n = decinode(txt("042"));
  EXPECT_EQ(str(atomtext(n)), "042");
}

TEST(Digits10, BrokenContractsAbort) {
  const char* file = "values/digits10.cpp";
  std::function<void()> cases[] = {
      [] { decisubs(txt("000"), txt("1")); },
      [] { decidigit(-1, txt("1")); },
      [] { decidigit(10, txt("1")); },
      [] { decicheck(txt("007")); },
      [] { decisign(txt("")); },
      [] { decinode(txt("x")); },
      [] { decimake(true, txt("")); },
      [] { decimake(true, txt("012")); },
  };
  // One slot per case, so each failure's assertion text can be compared with another's.
  std::string lines[8];
  int k = 0;
  for (auto& body : cases) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, file)) << end.err;
    lines[k++] = end.err;
  }
  // Each broken contract names its own check.
  EXPECT_NE(lines[0], lines[1]);
  EXPECT_NE(lines[1], lines[2]);
  EXPECT_NE(lines[6], lines[7]);
  EXPECT_EQ(lines[3], lines[4]);  // both the signed-text check
}

}  // namespace
