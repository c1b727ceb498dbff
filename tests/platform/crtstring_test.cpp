// The tokenizers: one position for strtok, a cell at any alignment for
// strtok_r, and no read through a position that was never set.
#include "platform/crtstring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(CrtString, GoingOnWithoutAPositionAnswersNull) {
  errno = 0;
  EXPECT_EQ(plat::strtok(nullptr, ", "), nullptr);
  EXPECT_EQ(errno, EINVAL);
  unsigned char cell[8] = {};
  errno = 0;
  EXPECT_EQ(plat::strtok_r(nullptr, ", ", cell), nullptr);
  EXPECT_EQ(errno, EINVAL);
}

TEST(CrtString, TokensFromOneStringThenTheEnd) {
  char words[] = "ab, cd,,e";
  EXPECT_STREQ(plat::strtok(words, ", "), "ab");
  EXPECT_STREQ(plat::strtok(nullptr, ", "), "cd");
  EXPECT_STREQ(plat::strtok(nullptr, ", "), "e");
  EXPECT_EQ(plat::strtok(nullptr, ", "), nullptr);
  EXPECT_EQ(plat::strtok(nullptr, ", "), nullptr);  // the position stays at the end
}

TEST(CrtString, TwoStringsCutAtOnceWithCellsAtOddAddresses) {
  char one[] = "a b", two[] = "x,y";
  unsigned char cells[17];
  unsigned char *c1 = cells + 1, *c2 = cells + 9;
  EXPECT_STREQ(plat::strtok_r(one, " ", c1), "a");
  EXPECT_STREQ(plat::strtok_r(two, ",", c2), "x");
  EXPECT_STREQ(plat::strtok_r(nullptr, " ", c1), "b");
  EXPECT_STREQ(plat::strtok_r(nullptr, ",", c2), "y");
  EXPECT_EQ(plat::strtok_r(nullptr, ",", c2), nullptr);
}

}  // namespace
