// The C runtime's generator as programs and the editor see it: the same
// numbers on every host, the state shared by every draw.
#include <gtest/gtest.h>

#include <vector>

#include "platform/crand.h"

namespace {

std::vector<int> draws(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(plat::rand());
  return out;
}

TEST(Crand, KnownSequences) {
  plat::srand(0);
  EXPECT_EQ(draws(5), (std::vector<int>{38, 7719, 21238, 2437, 8855}));
  plat::srand(1);
  EXPECT_EQ(draws(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  // The state continues from draw to draw; reseeding starts it over.
  plat::srand(0);
  draws(5);
  EXPECT_EQ(draws(1), std::vector<int>{11797});
  plat::srand(0);
  EXPECT_EQ(draws(1), std::vector<int>{38});
}

TEST(Crand, StaysInRange) {
  plat::srand(12345);
  for (int i = 0; i < 100000; ++i) {
    int r = plat::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

}  // namespace
