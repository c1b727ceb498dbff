#include "core/terms.h"

#include <gtest/gtest.h>

#include "tests/core/evalkit.h"

namespace {

class Terms : public ::testing::Test {
 protected:
  void SetUp() override {
    evalsetup();
    termdefine("two", "x\\y\\x");
  }
};

TEST_F(Terms, NormalForms) {
  struct {
    const char* text;
    bool done;
  } const cases[] = {
      {"5", true},          {"[abc]", true},        {"x\\x y", true},  // a lambda form is done even with work inside
      {"two 1", true},      {"two 1 2", false},     {"K(I I)", false},  // (I I) has arity 0
      {"K 1", true},        {"two", true},          {"V 1 (I 2)", false},
      {"[a] [b]", true},    {"[a] 1", false},       {"x", true},       // an undefined letter takes any number
  };
  for (const auto& c : cases) EXPECT_EQ(nodedone(termread(c.text)), c.done) << c.text;
}

TEST_F(Terms, FormLetters) {
  EXPECT_EQ(formkind(termread("K")), 'o');
  EXPECT_EQ(formkind(atomcstr("\\")), 'o');
  EXPECT_EQ(formkind(termread("x\\x y")), 'u');
  EXPECT_EQ(formkind(termread("{a,b} c")), 'i');
  // A brace form needs all three parts; the head must be "{" exactly.
  EXPECT_EQ(formkind(applmake(atomcstr("{"), atomcstr("a"))), 'o');
  EXPECT_EQ(formkind(appltwo(atomcstr("{"), atomcstr("a"), atomcstr("b"))), 'o');
  EXPECT_EQ(formkind(applthree(atomcstr("{x"), atomcstr("a"), atomcstr("b"), atomcstr("c"))), 'o');
  EXPECT_EQ(formkind(appltwo(atomcstr("\\\\"), atomcstr("a"), atomcstr("b"))), 'o');
  EXPECT_EQ(formkind(appltwo(applmake(atomcstr("\\"), atomcstr("q")), atomcstr("a"), atomcstr("b"))), 'o');
}

}  // namespace
