#include "core/frames.h"

#include <gtest/gtest.h>

#include "tests/core/evalkit.h"
#include "values/recstore.h"

namespace {

// A new reference on the record of n.
NodeRec* held(const Node& n) {
  noderaise(n.rec);
  return n.rec;
}

// The stack's memory is the store's: it counts against the budget, a
// growth the store refuses keeps every frame pushed so far and throws
// nothing, and dropping gives every byte and reference back.
TEST(Frames, TheStackCountsAgainstTheStoresBudget) {
  Node atom = atomcstr("h");
  uint64_t before = recstore.held;
  recbudgetset(before + (uint64_t{4} << 20));
  size_t pushed = 0;
  {
    Frames k;
    while (framesroom(k)) {
      framepush(k, held(atom));
      ++pushed;
      ASSERT_LT(pushed, size_t{1} << 22);
    }
    EXPECT_TRUE(recspent());
    EXPECT_GE(recstore.held, before + pushed * sizeof(uintptr_t));
    EXPECT_EQ(static_cast<size_t>(k.top - k.low), pushed);
    EXPECT_EQ(nodecount(atom.rec), pushed + 1);
    framesdrop(k);
    EXPECT_TRUE(framesnone(k));
  }
  EXPECT_GT(pushed, size_t{100000});
  EXPECT_EQ(recstore.held, before);
  EXPECT_EQ(nodecount(atom.rec), 1u);
  recbudgetset(0);
  EXPECT_FALSE(recspent());
}

// The term form: argument frames come out as (T y) with the machine's "T"
// and go back in as argument frames; a program's own "T" in a function
// frame stays a function frame, though it prints the same.
TEST(Frames, TheTermFormGoesOutAndComesBackTheSame) {
  Frames k;
  ASSERT_TRUE(framesroom(k, 3));
  framepush(k, held(termread("f")));
  argspush(k, held(termread("y")));
  framepush(k, held(termread("T z")));
  Node t = nodetake(framesout(k));
  EXPECT_TRUE(framesnone(k));
  const std::string dump = "((B ((B ((B I) f)) (T y))) (T z))";
  EXPECT_EQ(termdump(t), dump);
  ASSERT_TRUE(framesin(k, held(t)));
  ASSERT_EQ(k.top - k.low, 3);
  EXPECT_FALSE(argstest(k.low[0]));
  EXPECT_TRUE(argstest(k.low[1]));
  EXPECT_FALSE(argstest(k.low[2]));
  EXPECT_TRUE(argsready(k, 0));
  EXPECT_FALSE(argsready(k, 1));
  EXPECT_EQ(termdump(nodetake(framesout(k))), dump);
  // Read from text, every "T" is the program's.
  ASSERT_TRUE(framesin(k, held(termread("B (B I (T z)) (T w)"))));
  ASSERT_EQ(k.top - k.low, 2);
  EXPECT_FALSE(argstest(k.low[0]) || argstest(k.low[1]));
}

TEST(Frames, ArgumentsAreReadyOnlyFromTheInnermostFrames) {
  Frames k;
  ASSERT_TRUE(framesroom(k, 3));
  argspush(k, held(termread("a")));
  framepush(k, held(termread("f")));
  argspush(k, held(termread("b")));
  EXPECT_TRUE(argsready(k, 1));
  EXPECT_FALSE(argsready(k, 2));
  framesdrop(k);
  ASSERT_TRUE(framesroom(k, 2));
  argspush(k, held(termread("a")));
  argspush(k, held(termread("b")));
  EXPECT_TRUE(argsready(k, 2));
  EXPECT_FALSE(argsready(k, 3));  // more than there are
}

}  // namespace
