#include "foundation/text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child.h"

namespace {



TEST(Text, ReadsUpToTheTerminatingZero) {
  Text t = textcstr("abc");
  EXPECT_EQ(textpeek(t, 3), 0);
  EXPECT_EQ(textelem(t, 2), 'c');
  ChildEnd past = runchild([&] { textpeek(t, 4); });
  EXPECT_TRUE(past.aborted);
  EXPECT_TRUE(assertline(past.err, "foundation/text.cpp")) << past.err;
  ChildEnd before = runchild([&] { textpeek(t, -1); });
  EXPECT_TRUE(before.aborted);
  EXPECT_TRUE(assertline(before.err, "foundation/text.cpp")) << before.err;
  EXPECT_NE(past.err, before.err);  // each check names its own line
}
}  // namespace
