// The input mode's keys at the top level, called as the dispatcher calls
// them (typing through the modes is fed as keys in dispatch_test).
#include "editor/commands/typing.h"

#include <gtest/gtest.h>

#include "editor/model/editstate.h"
#include "editor/screen/keys.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

int drawn = 0;
void countdraw() { ++drawn; }

TEST(Typing, EscRTwiceBeepsTheSecondTime) {
  screenfresh("/f", "text", 80, 4);
  drawn = 0;
  TermTap tap;
  drawhook = countdraw;
  modehigh();
  EXPECT_EQ(keysmode, 1u);
  EXPECT_EQ(drawhook, &showhint);
  EXPECT_NE(tap.take(), "");
  drawhook = countdraw;
  modehigh();
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(tap.take(), "\a");
  keysmode = 3;
}

}  // namespace
