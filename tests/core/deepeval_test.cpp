// Evaluations far deeper than the native stack: the continuation lives on
// the machine's own stack of frames, and everything that walks, converts or
// releases it does so without native recursion.
#include <gtest/gtest.h>

#include "core/machine.h"
#include "core/registry.h"
#include "core/tables.h"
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

// Stopped from outside with a million frames pending: by the stop flag,
// which a built-in at the bottom sets, and by a budget of steps that runs
// out there. (Under the sanitizers nothing of them may leak.)
Node& haltcall(Node& out, Node& app) {
  app = nodenone();
  evalhalt.store(true);
  out = atomcstr("1");
  return out;
}

TEST_F(DeepEval, AMillionFramesAreDroppedWhenTheMachineStops) {
  BuiltinEntry& fopen = builtinput(builtintable(), textcstr("fopen"));
  BuiltinEntry kept = fopen;
  fopen = BuiltinEntry{2, haltcall};
  Node out = nodenone();
  evalterm(out, nest(termread("fopen 1 2")));
  evalhalt.store(false);
  fopen = kept;
  EXPECT_EQ(termdump(out), termdump(faultnode(faulthalt())));
  int64_t steps = deep + 10;
  EXPECT_FALSE(evalsome(out, nest(termread("I 5")), steps));
}

// A continuation handed in as a term: a million frames of (plus 1), the
// outermost made first, over the focus 0.
TEST_F(DeepEval, AMillionFramesAreTakenInAsATerm) {
  Node k = atomcstr("I");
  for (int i = 0; i < deep; ++i) k = appltwo(atomcstr("B"), std::move(k), applmake(atomcstr("plus"), atomcstr("1")));
  Node out = nodenone();
  evalloop(out, applmake(std::move(k), atomcstr("0")));
  EXPECT_EQ(termdump(out), "1000000");
}

TEST_F(DeepEval, AListOfAMillionIsBuiltAndSummedByRecursion) {
  EXPECT_EQ(evalprog("sum (upto 1000000) 0,"
                     "upto\\n\\less n 1 K (J n (upto (dash n 1))),"
                     "sum\\l\\a\\L l a (sum (l 0 H) (plus a (l 0 K)))"),
            "500000500000");
}

}  // namespace
