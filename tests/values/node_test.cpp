#include "values/node.h"

#include <gtest/gtest.h>

namespace {

TEST(Node, PairsAndAtomsReleaseTheirChildren) {
  Node a = atomcstr("a");
  Node p = applmake(a, atomcstr("b"));
  EXPECT_EQ(nodecount(a.rec), 2u);
  p = atomvoid();
  EXPECT_EQ(nodecount(a.rec), 1u);
}

}  // namespace
