/*
 * Checks the predicates on names. lowerword accepts words of '_' and a..z. namegood accepts the
 * source form, where an operator is written in brackets, and nametest accepts the normalised form
 * with the bare operator; a name from any other byte class is one byte long. namenorm strips the
 * brackets and namemust demands the normalised form. localtest accepts one letter a..z, and
 * wordbyte refuses bytes outside a..z, '_' and space. Refusals abort in a forked child at a
 * names.cpp assertion line.
 */
#include "foundation/names.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

std::string one(int byte) { return std::string(1, static_cast<char>(byte)); }

TEST(Names, TestsInBothForms) {
  struct Row {
    std::string name;
    bool lower, good, test;
  } rows[] = {
      {"_", true, true, true},       {"a_b", true, true, true},     {"a", true, true, true},
      {"zz", true, true, true},      {"ab1", false, false, false},  {"Ab", false, false, false},
      {"aB", false, false, false},   {"A", false, true, true},      {"\n", false, true, true},
      {one(200), false, true, true}, {one(1), false, true, true},   {one(31), false, true, true},
      {one(127), false, true, true}, {one(255), false, true, true}, {" ", false, false, false},
      {one(0), false, false, false}, {"1", false, false, false},    {"", false, false, false},
      {"[+]", false, true, false},   {"[,]", false, true, false},   {"+", false, false, true},
      {",", false, false, true},     {"{", false, false, true},     {"?", false, false, true},
      {"[a]", false, false, false},  {"[ ]", false, false, false},  {"[[]", false, false, false},
      {"[+", false, false, false},   {"[+]]", false, false, false}, {"[]]", false, false, false},
      {"AB", false, false, false},   {"++", false, false, false},   {"[", false, false, false},
      {"]", false, false, false},    {"(", false, false, false},    {"a b", false, false, false},
      {one(200) + "a", false, false, false},
  };
  // Digits, space, byte 0 and the empty string fail all three checks. Mixing classes ("ab1", "Ab")
  // or doubling a single-byte name ("AB", "++") fails too, and malformed brackets are never good.
  for (const Row& r : rows) {
    EXPECT_EQ(lowerword(txt(r.name)), r.lower) << r.name;
    EXPECT_EQ(namegood(txt(r.name)), r.good) << r.name;
    EXPECT_EQ(nametest(txt(r.name)), r.test) << r.name;
  }
}

TEST(Names, EveryOneByteName) {
  const std::string oper = "{,}~!@#$%^&*<>-|+/=\\.`'\":;?";
  ASSERT_EQ(oper.size(), 27u);
  for (int c = 0; c < 256; ++c) {
    // The three byte classes are single-byte names (1..31, capitals, 127..255), lower-case letters
    // with '_', and the 27 operators.
    bool single = (c >= 1 && c <= 31) || (c >= 'A' && c <= 'Z') || c >= 127;
    bool lower = c == '_' || (c >= 'a' && c <= 'z');
    bool op = c != 0 && oper.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(nameoper(static_cast<unsigned char>(c)), op) << c;
    EXPECT_EQ(nametest(txt(one(c))), single || lower || op) << c;
    EXPECT_EQ(namegood(txt(one(c))), single || lower) << c;
    // Only an operator is good in brackets; "[a]" and "[A]" are not.
    EXPECT_EQ(namegood(txt("[" + one(c) + "]")), op) << c;
  }
}

TEST(Names, Normalise) {
  struct Row {
    std::string source, norm;
  } rows[] = {{"foo", "foo"}, {"[~]", "~"}, {"[+]", "+"}, {"[,]", ","}, {"A", "A"}, {one(200), one(200)}};
  for (const Row& r : rows) {
    EXPECT_EQ(str(namenorm(txt(r.source))), r.norm) << r.source;
  }
  namemust(txt("+"));
  namemust(txt("foo"));
  // namenorm refuses an operator that is already bare and namemust a bracketed one, each on its
  // own check line.
  ChildEnd badnorm = runchild([] { namenorm(txt("+")); });
  EXPECT_TRUE(badnorm.aborted);
  EXPECT_TRUE(assertline(badnorm.err, "foundation/names.cpp")) << badnorm.err;
  ChildEnd badmust = runchild([] { namemust(txt("[+]")); });
  EXPECT_TRUE(badmust.aborted);
  EXPECT_TRUE(assertline(badmust.err, "foundation/names.cpp")) << badmust.err;
  EXPECT_NE(badnorm.err, badmust.err);
}

TEST(Names, LocalVariables) {
  EXPECT_TRUE(localtest(txt("a")));
  EXPECT_TRUE(localtest(txt("z")));
  // Only a single letter a..z passes; '_', a capital, two letters and operators are refused.
  for (const char* no : {"", "A", "_", "ab", "{", "`"}) EXPECT_FALSE(localtest(txt(no))) << no;
}

TEST(Names, WordBytes) {
  // Space is accepted along with a..z and '_'.
  for (unsigned char c : std::string("az_ ")) wordbyte(c);
  std::string upper = abortline([] { wordbyte('A'); }, "foundation/names.cpp");
  std::string high = abortline([] { wordbyte(200); }, "foundation/names.cpp");
  EXPECT_EQ(upper, high);  // one check covers every refused byte
}

}  // namespace
