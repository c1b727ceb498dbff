// The operators and the relation, identity and kind built-ins as programs
// meet them: program text through the Eval command's road, the message-line
// text compared byte for byte. Vectors and byte strings have no literal
// form of their own, so their rules are tested on the built-ins directly
// (tests/builtins/operators_test.cpp).
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/running.h"
#include "foundation/text.h"
#include "tests/support/buglines.h"
#include "tests/support/gmptext.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) {
  return str(evaltext(txt(program)));
}

struct Case {
  const char* program;
  const char* shown;
};

void runcases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(eval(c->program), c->shown) << c->program;
}

TEST(LangOperators, Integers) {
  const Case cases[] = {
      {"7%3", "1"},      {"07%3", "2"},     {"7%03", "2"},    {"07%03", "1"},  {"0%03", "0"},   {"7%0", "Z"},
      {"7/2", "3"},      {"07/2", "04"},    {"7/02", "04"},   {"07/02", "3"},  {"7/0", "Z"},    {"2^10", "1024"},
      {"02^3", "08"},    {"02^2", "4"},     {"2^0", "1"},     {"0^0", "1"},    {"2^01", "0"},   {"1+2*3", "7"},
      {"3-5", "02"},     {"012*12", "0144"}, {"99999999999999999999+1", "100000000000000000000"},
      {"1^99999999999999999999999", "1"}, {"01^99999999999999999999999", "01"}, {"2^1000000000000", "Z"},
  };
  runcases(std::begin(cases), std::end(cases));
}

// Integers and fractions written as numeral lists: "K" 1 and "H" 0, the
// lowest digit first, a 1 above the last (a decimal atom at the end goes on
// with its own digits). Such a list computes by its value; a list that
// breaks off in a digit other than "K" or "H" is no number.
TEST(LangOperators, NumeralLists) {
  const Case cases[] = {
      {"(J K (J K K))+1", "2"},     {"(J K K)+1", "1"},          {"(J K (J H K))*5", "05"},
      {"(J K (J K 1))+1", "8"},     {"(J H (J K K))+001", "004"}, {"004^(J K (J H K))", "002"},
      {"[abc]-(J K (J K K))", "[bc]"}, {"(J K (J K K))<2", "K"},  {"rank (J K (J H K))", "2"},
      {"(J K (J Q K))+1", "Z"},     {"1-(J K (J Q K))", "Z"},    {"(J K (J Q K))<2", "Z"},
      {"type (J K (J Q K))", "[hint]"},{"rank (J K (J Q K))", "Z"}, {"[a]+(J K (J Q K))", "Z"},
      {"[abc]-(J K (J Q K))", "Z"}, {"004^(J K (J Q K))", "Z"},  {"(J H (J Q K))*004", "Z"},
  };
  runcases(std::begin(cases), std::end(cases));
}

TEST(LangOperators, FractionsAndReals) {
  const Case cases[] = {
      {"004^01", "002"},
      {"004^0", "001"},
      {"004^3", "0064"},
      {"002^01", "Z"},
      {"002^0", "001"},
      {"00^0", "001"},
      {"004/004", "Z"},
      {"004^004", "Z"},
      {"1/004", "real[5.000000e-01]"},
      {"1+004", "005"},
      {"004-2", "00"},
      {"3*002", "003"},
      {"7%004", "001"},
      {"004%00", "Z"},
      {"(004^100)%003", "001"},
      {"004^1000000000000", "Z"},
      {"004^576460752303423488", "Z"},
      {"1+(1/004)", "real[1.500000e+00]"},
      {"4^002", "real[2.000000e+00]"},
      {"1/(0/004)", "real[inf]"},
      {"01/(0/004)", "real[-inf]"},
      {"(0/004)/(0/004)", "real[-nan]"},
      {"(1/004)%(0/004)", "real[-nan]"},
      {"(004^2000)+(1/004)", "real[nan]"},
      // Long fractions that share one digit: the sum carries.
      {"((004^0848)+(004^0848))=(004^0847)", "K"},
      {"((004^0848)+(004^0848))=(004^848)", "H"},
      {"((004^0848)+(004^0848)+(004^0600))=((004^0847)+(004^0600))", "K"},
  };
  runcases(std::begin(cases), std::end(cases));
  // A fraction to the power n is the product of n copies.
  EXPECT_EQ(eval("003^5"), eval("003*003*003*003*003"));
  EXPECT_EQ(eval("003^6"), eval("003*003*003*003*003*003"));
}

TEST(LangOperators, TextsAndWrongKinds) {
  const Case cases[] = {
      {"[abc]-1", "[bc]"},   {"[abc]-01", "[ab]"},  {"[abc]-0", "[abc]"}, {"[abc]-3", "[]"},
      {"[abc]-03", "[]"},    {"[abc]-4", "Z"},      {"[ab]*3", "[ababab]"}, {"3*[ab]", "[ababab]"},
      {"[ab]*0", "[]"},      {"[ab]*01", "Z"},      {"[]*5", "[]"},       {"[a]+[b]", "[ab]"},
      {"[a]+5", "[a5]"},     {"5+[a]", "[5a]"},     {"[a]+05", "[a05]"},  {"[a]+004", "[a004]"},
      {"[a]+(1+(1/004))", "[a1.500000e+00]"},       {"[a]-[b]", "[a][b]"}, {"([a]-[b])-1", "[[b]]"},
      {"same ([a]-[b]) [a[b]]", "K"},               {"rank ([a]-[b])", "4"}, {"[ab]*99999999999999999999", "Z"},
      {"K+1", "Z"},          {"1+H", "Z"},          {"Z*1", "Z"},         {"I-1", "Z"},
      {"(V 1)/2", "Z"},      {"[a]*[b]", "Z"},      {"[a]/[b]", "Z"},     {"[a]%[b]", "Z"},
      {"[a]^[b]", "Z"},      {"[a]-(1/004)", "Z"},  {"[a]*004", "Z"},
  };
  runcases(std::begin(cases), std::end(cases));
}

TEST(LangOperators, RelationsIdentityAndKinds) {
  const Case cases[] = {
      {"1<2", "K"},
      {"2>1", "K"},
      {"1>2", "H"},
      {"1=1", "K"},
      {"1#1", "H"},
      {"1<[a]", "K"},
      {"[a]<1", "H"},
      {"(1/004)<1", "K"},
      {"004<[a]", "K"},
      {"1<004", "K"},
      {"[ab]<[b]", "K"},
      {"004=(1+1+0/1)", "H"},
      {"same (V 2) (V 2)", "K"},
      {"same (V 2) (V (1+1))", "Z"},
      {"diff (V 2) (V (1+1))", "Z"},
      {"less (V 2) (V 2)", "Z"},
      {"cmpr 10 9", "1"},
      {"cmpr 9 10", "01"},
      {"cmpr 1 (V 1)", "1"},
      {"cmpr (V 1) (V 1)", "0"},
      {"raws (3+4) (5+2)", "H"},
      {"raws (tern (3+4)) (tern (5+2))", "K"},
      {"raws (type 1) (type 2)", "K"},
      {"type 1", "[hint]"},
      {"type 004", "[numb]"},
      {"type [a]", "[zits]"},
      {"type (1/004)", "[real]"},
      {"type (V 1)", "[void]"},
      {"type K", "[void]"},
      {"rank 0", "1"},
      {"rank 05", "2"},
      {"rank 123", "3"},
      {"rank []", "0"},
      {"rank (1/004)", "8"},
      {"rank K", "Z"},
      {"rank (V 1)", "Z"},
  };
  runcases(std::begin(cases), std::end(cases));
}

TEST(LangOperators, IllFormedNumeralsAreKindedAndOrderedByStructure) {
  // A list whose first cell makes it a number but whose later digits are
  // no truth atoms: its kind comes from the first cell, the structural
  // order and identity read it, the four relations and rank do not.
  const Case cases[] = {
      {"type (J K (J 5 K))", "[hint]"},
      {"type (J H (J 5 K))", "[numb]"},
      {"raws (type (J K (J 5 K))) (type 7)", "K"},
      {"cmpr (J K (J 5 K)) (J K (J 6 K))", "1"},
      {"cmpr (J K (J 6 K)) (J K (J 5 K))", "01"},
      {"cmpr (J K (J 5 K)) (J K (J 5 K))", "0"},
      {"cmpr 7 (J K (J 5 K))", "1"},
      {"cmpr (J K (J 5 K)) (J K (J (4+1) K))", "0"},
      {"raws (J K (J 5 K)) (J K (J (4+1) K))", "H"},
      {"raws (tern (J K (J 5 K))) (tern (J K (J (4+1) K)))", "K"},
      {"same (J K (J 5 K)) (J K (J (4+1) K))", "Z"},
      {"same (J K (J 5 K)) (J K (J 5 K))", "K"},  // one node, as the program's equal terms are
      {"diff (J K (J 5 K)) 1", "Z"},
      {"(J K (J 5 K)) < 1", "Z"},
      {"(J K (J 5 K)) > 1", "Z"},
      {"rank (J K (J 5 K))", "Z"},
  };
  runcases(std::begin(cases), std::end(cases));
}

TEST(LangOperators, FractionSumsWriteTheirBugLines) {
  BugRun got = buglines([] {
    std::string all;
    for (const char* program : {"004+004", "1+004", "004-002", "(00-004)+002"}) all += eval(program) + " ";
    return all;
  });
  EXPECT_EQ(got.answer, "0016 005 003 0001 ");
  EXPECT_EQ(got.lines, "jjaa11\njjaa11\njjaa10\njjaa10\njjaa01\n");
}

// ---- Random integers against GMP ----

std::string decimal(const mpz_t v) { return gmpdeci(v); }

void randomint(mpz_t v, std::mt19937_64& gen, int maxdigits) {
  int digits = 1 + static_cast<int>(gen() % static_cast<uint64_t>(maxdigits));
  std::string s;
  for (int i = 0; i < digits; ++i) s.push_back(static_cast<char>('0' + gen() % 10));
  mpz_set_str(v, s.c_str(), 10);
  if (gen() % 2) mpz_neg(v, v);
}

TEST(LangOperators, RandomIntegersAgreeWithGmp) {
  std::mt19937_64 gen(20261214);
  mpz_t x, y, r, ax, ay;
  mpz_inits(x, y, r, ax, ay, nullptr);
  const char ops[] = "+-*/%^";
  for (int round = 0; round < 200; ++round) {
    for (const char* op = ops; *op; ++op) {
      randomint(x, gen, 500);
      if (*op == '^') {
        randomint(x, gen, 40);
        mpz_set_si(y, static_cast<long>(gen() % 40) - 5);
      } else {
        randomint(y, gen, round % 3 == 0 ? 20 : 500);
      }
      std::string want;
      switch (*op) {
        case '+':
          mpz_add(r, x, y);
          break;
        case '-':
          mpz_sub(r, x, y);
          break;
        case '*':
          mpz_mul(r, x, y);
          break;
        case '/':
          if (mpz_sgn(y) == 0) want = "Z";
          else mpz_fdiv_q(r, x, y);
          break;
        case '%':
          // |x| mod |y|, taken from |y| when the signs differ (zero counts
          // as not negative), a zero remainder staying 0.
          if (mpz_sgn(y) == 0) {
            want = "Z";
          } else {
            mpz_abs(ax, x);
            mpz_abs(ay, y);
            mpz_mod(r, ax, ay);
            if ((mpz_sgn(x) < 0) != (mpz_sgn(y) < 0) && mpz_sgn(r) != 0) mpz_sub(r, ay, r);
          }
          break;
        case '^':
          if (mpz_sgn(y) < 0) mpz_set_ui(r, 0);
          else mpz_pow_ui(r, x, mpz_get_ui(y));
          break;
      }
      if (want.empty()) want = decimal(r);
      std::string program = "(" + decimal(x) + ")" + *op + "(" + decimal(y) + ")";
      ASSERT_EQ(eval(program), want) << program;
    }
  }
  mpz_clears(x, y, r, ax, ay, nullptr);
}

}  // namespace
