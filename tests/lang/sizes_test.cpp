// Programs at the sizes generated programs reach: deep nesting, long lists
// written out, many definitions. Each must come through the Eval command's
// road with the right text, under the sanitizers too; how long they take is
// measured in bench/sizes.cpp, never here.
#include <gtest/gtest.h>

#include <string>

#include "core/running.h"
#include "tests/support/bigprograms.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

// The message line, or its first bytes when it is not the expected one: a
// failure of these sizes must not flood the log.
std::string shown(const std::string& program, const std::string& want) {
  std::string got = eval(program);
  return got == want || got.size() < 200 ? got : got.substr(0, 200) + "...";
}

TEST(Sizes, DeepParenthesesAreReadAndEvaluated) {
  const int n = 100000;
  EXPECT_EQ(shown(deepsum(n), "3"), "3");
}

TEST(Sizes, AListWrittenOutAsNestedCells) {
  // J 1 (J 2 (... (J n K)...)): the cells nest as deep as the list is long.
  for (int n : {300, 100000}) {
    std::string program, want;
    for (int i = 1; i <= n; ++i) program += "J " + std::to_string(i) + " (";
    program += "K" + std::string(static_cast<size_t>(n), ')');
    for (int i = 1; i < n; ++i) want += "(J" + std::to_string(i) + " ";
    want += "J" + std::to_string(n) + "K" + std::string(static_cast<size_t>(n - 1), ')');
    EXPECT_TRUE(shown(program, want) == want) << n;
  }
}

TEST(Sizes, ManyDefinitionsEachUsingTheNext) {
  const int n = 100000;
  std::string program = defname(n - 1);
  for (int i = 0; i < n; ++i) program += ",\n" + defname(i) + "\\" + (i ? defname(i - 1) + "+1" : "0");
  EXPECT_EQ(shown(program, std::to_string(n - 1)), std::to_string(n - 1));
}

TEST(Sizes, LongChainsOfOperatorsAndForms) {
  EXPECT_EQ(shown(pluschain(100000), "100000"), "100000");
  EXPECT_EQ(shown(std::string(40000, '!') + "K", "K"), "K");
  std::string lambdas;
  for (int i = 0; i < 50000; ++i) lambdas += "x\\";
  EXPECT_EQ(shown("K 7 (" + lambdas + "x)", "7"), "7");
  EXPECT_EQ(shown(std::string(10000, '`') + "K", "K"), "K");
}

}  // namespace
