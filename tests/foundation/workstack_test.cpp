#include "foundation/workstack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The stack against a plain vector through pushes and pops that cross the
// edges of its inline part and of several heap blocks, back and forth.
TEST(WorkStack, HoldsWhatAVectorHoldsAcrossBlockEdges) {
  WorkStack<uint64_t, 4> stack;
  std::vector<uint64_t> model;
  uint64_t next = 1;
  auto check = [&] {
    ASSERT_EQ(stack.size(), model.size());
    ASSERT_EQ(stack.empty(), model.empty());
    if (!model.empty()) {
      ASSERT_EQ(stack.top(), model.back());
    }
  };
  // Up to 4, 8, 16, ... elements and part of the way down again each time,
  // so every block edge is crossed in both directions, and blocks made
  // once are used again.
  for (size_t peak : {3, 4, 5, 8, 9, 17, 16, 1000, 33, 4096, 0}) {
    while (model.size() < peak) {
      stack.push(next);
      model.push_back(next++);
      check();
    }
    while (model.size() > peak / 2) {
      ASSERT_EQ(stack.pop(), model.back());
      model.pop_back();
      check();
    }
  }
  while (!model.empty()) {
    ASSERT_EQ(stack.pop(), model.back());
    model.pop_back();
  }
  EXPECT_TRUE(stack.empty());
}

TEST(WorkStack, EveryElementIsReachedByItsIndexAndChangedInPlace) {
  WorkStack<uint64_t, 4> stack;
  constexpr uint64_t n = 1000;
  for (uint64_t i = 0; i < n; ++i) stack.push(i);
  for (uint64_t i = 0; i < n; ++i) ASSERT_EQ(stack.at(i), i) << i;
  for (uint64_t i = 0; i < n; ++i) stack.at(i) += n;
  for (uint64_t i = n; i-- > 0;) ASSERT_EQ(stack.pop(), i + n) << i;
}

}  // namespace
