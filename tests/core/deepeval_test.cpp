// Evaluations far deeper than the native stack: the continuation lives in
// heap nodes, and everything that walks or releases it does so without
// native recursion.
#include <gtest/gtest.h>

#include "core/machine.h"
#include "tests/core/evalkit.h"

namespace {

constexpr int deep = 1000000;

class DeepEval : public ::testing::Test {
 protected:
  void SetUp() override {
    evalsetup();
    termdefine("id", "x\\x");
  }
  // (id (id ... (id inner))), each argument pending until the inner one is
  // done: the continuation grows one frame per level.
  static Node nest(Node inner) {
    Node t = std::move(inner);
    for (int i = 0; i < deep; ++i) t = applmake(atomcstr("id"), std::move(t));
    return t;
  }
};

TEST_F(DeepEval, AMillionFramesRunToTheNormalForm) { EXPECT_EQ(evaldump(nest(termread("I 5"))), "5"); }

TEST_F(DeepEval, AMillionFramesAreDroppedByAnEscape) {
  EXPECT_EQ(evaldump(nest(termread("buck [deep]"))), "(] ['[\"deep][\"roads][\"][\"][\"]])");
}

TEST_F(DeepEval, AMillionFramesAreDroppedAtACycle) {
  termdefine("cc", "id (plus cc 1)");
  EXPECT_EQ(evaldump(nest(termread("cc"))), ")cc");
}

TEST_F(DeepEval, AListOfAMillionIsBuiltAndSummedByRecursion) {
  EXPECT_EQ(evalprog("sum (upto 1000000) 0,"
                     "upto\\n\\less n 1 K (J n (upto (dash n 1))),"
                     "sum\\l\\a\\L l a (sum (l 0 H) (plus a (l 0 K)))"),
            "500000500000");
}

}  // namespace
