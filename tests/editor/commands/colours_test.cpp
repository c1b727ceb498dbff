// The colour commands, fed keys through the dispatcher: ESC p shows the
// scheme and stays until another key, ESC k reads one from the hex digits
// at the cursor (or makes a random one), ESC u restores the default.
#include "editor/commands/colours.h"

#include <gtest/gtest.h>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

TEST(Pink, ShowsTheSchemeAndLeavesOnAnyOtherKey) {
  TermTap quiet;
  cmdsfresh("/f", "text", 40, 6);
  keysfeed(esc('p'));
  EXPECT_EQ(str(mesgtext()), "76E948BA98800321");
  EXPECT_EQ(str(keysheld()), "\x1bp");
  keysfeed("\x1bk\x1bk");  // random schemes, the hex as shown at entry
  EXPECT_EQ(str(mesgtext()), "76E948BA98800321");
  keysfeed(esc('a'));
  EXPECT_EQ(str(killtext()), "76E948BA98800321");
  keysfeed(esc('u'));
  EXPECT_EQ(pinkword, pinkinit);
  // Any other key leaves and acts as at the top level.
  keysfeed(ctrl('E'));
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(cursnow(), 4);
  EXPECT_EQ(str(mesgtext()), "/f");
  EXPECT_EQ(drawhook, showhint);
  // A key that is itself a modal command's starts it at once.
  keysfeed("\x1bp\x1bt");
  EXPECT_EQ(str(keysheld()), "\x1bt");
}

TEST(Pink, SchemeFromHexAtTheCursor) {
  TermTap quiet;
  cmdsfresh("/f", "x0123456789abcDEF", 40, 6);
  bufsthis().cursor = 1;
  keysfeed(esc('k'));
  EXPECT_EQ(pinkword, 0x0123456789abcdefu);
  EXPECT_EQ(cursnow(), 1);
  keysfeed(esc('u'));
  EXPECT_EQ(pinkword, pinkinit);
  // One byte that is no hex digit (the end reads as a newline): random.
  for (uint32_t at : {0u, 2u}) {
    bufsthis().cursor = at;
    pinkword = pinkinit;
    keysfeed(esc('k'));
    EXPECT_NE(pinkword, pinkinit) << at;
  }
}

}  // namespace
