#include "values/decwords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

// The width read off the bit length, on both sides of every power of ten
// and of two.
TEST(DecWords, WidthOfEveryValueAroundAPowerOfTenOrTwo) {
  EXPECT_EQ(decwidth(0), 1);
  EXPECT_EQ(decwidth(std::numeric_limits<uint64_t>::max()), 20);
  for (uint64_t ten = 1;; ten *= 10) {
    for (uint64_t v : {ten - 1, ten, ten + 1}) EXPECT_EQ(decwidth(v), static_cast<int>(std::to_string(v).size())) << v;
    if (ten > std::numeric_limits<uint64_t>::max() / 10) break;
  }
  for (int bit = 0; bit < 64; ++bit) {
    uint64_t two = uint64_t{1} << bit;
    for (uint64_t v : {two - 1, two, two + 1}) EXPECT_EQ(decwidth(v), static_cast<int>(std::to_string(v).size())) << v;
  }
}
