// Mark mode through the dispatcher, keys fed as the input pump feeds them:
// the region it shapes, the keys it replays, searches and keeps the mark
// for, and the keys that clear the mark and leave.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

const std::string markkey = "\x1bj";

TEST(MarkMode, EntrySetsTheMarkAndAMotionShapesTheRegionForAKill) {
  TermTap tap;
  cmdsfresh("/f", "0123456789\nabc", 40, 6);
  showmesg(txt("old message"));
  bufsthis().cursor = 2;
  keysfeed(markkey);
  EXPECT_EQ(markspot, 2);
  EXPECT_EQ(str(mesgtext()), "");
  EXPECT_EQ(str(keysheld()), markkey);
  EXPECT_EQ(shownrow(0).substr(0, 4), "Mark");
  keysfeed("\x06\x06\x0e");  // two bytes right, a row down
  EXPECT_EQ(cursnow(), 14);  // the short line's end
  EXPECT_EQ(markspot, 2);
  EXPECT_EQ(str(keysheld()), markkey);
  EXPECT_EQ(shownrow(0).substr(0, 4), "Mark");
  keysfeed(ctrl('K'));
  EXPECT_EQ(str(killtext()), "23456789\nabc");
  EXPECT_EQ(bufnow(), "01");
  EXPECT_EQ(markspot, -1);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(shownrow(0).substr(0, 4), "File");
}

TEST(MarkMode, CursorKeysWithModifiersKeepTheMark) {
  TermTap tap;
  cmdsfresh("/f", "abcdef", 40, 6);
  keysfeed(markkey + "\x1b[C\x1b[1;5C\x1b[1;2C");
  EXPECT_EQ(cursnow(), 3);
  keysfeed("\x1b[1;5D");
  EXPECT_EQ(cursnow(), 2);
  EXPECT_EQ(markspot, 0);
  EXPECT_EQ(str(keysheld()), markkey);
  // ESC f, ESC h and the page keys are motions too.
  keysfeed("\x1b" "f\x1b" "h\x04\x15");
  EXPECT_EQ(markspot, 0);
  EXPECT_EQ(str(keysheld()), markkey);
  // A sequence that is no cursor key leaves, the mark gone.
  keysfeed("\x1b[5~");
  EXPECT_EQ(markspot, -1);
  EXPECT_EQ(str(keysheld()), "");
}

TEST(MarkMode, OneRedrawPerReplayedMotion) {
  TermTap tap;
  cmdsfresh("/f", "abcdef", 40, 6);
  keysfeed(markkey);
  tap.take();
  keysfeed(ctrl('F'));
  // Every repaint ends with the cursor's position; the motion's own is
  // left out.
  std::string out = tap.take();
  size_t shown = 0;
  for (size_t at = out.find("\x1b[1;1H"); at != std::string::npos; at = out.find("\x1b[1;1H", at + 1)) ++shown;
  EXPECT_EQ(shown, 1u) << out;
}

TEST(MarkMode, TypedCharactersSearchForward) {
  TermTap tap;
  cmdsfresh("/f", "xab yab zab", 40, 6);
  keysfeed(markkey + "a");
  EXPECT_EQ(cursnow(), 2);
  keysfeed("b");  // the match goes on where it stands
  EXPECT_EQ(cursnow(), 3);
  EXPECT_EQ(str(mesgtext()), "ab");
  keysfeed(esc('t'));
  EXPECT_EQ(cursnow(), 7);
  keysfeed("\x1bt\x1bt");  // round past the end
  EXPECT_EQ(cursnow(), 3);
  EXPECT_EQ(markspot, 0);
  // No match: the cursor stays, without a bell.
  tap.take();
  keysfeed("q");
  EXPECT_EQ(cursnow(), 3);
  EXPECT_EQ(str(mesgtext()), "abq");
  EXPECT_EQ(tap.take().find('\a'), std::string::npos);
  // DEL takes the pattern back, and beeps, without a redraw, when empty.
  keysfeed("\x7f\x7f\x7f");
  EXPECT_EQ(str(mesgtext()), "");
  EXPECT_EQ(cursnow(), 3);
  tap.take();
  keysfeed("\x7f");
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(str(keysheld()), markkey);
}

TEST(MarkMode, TypedCharactersGoThroughTheInputMode) {
  TermTap tap;
  cmdsfresh("/f", "a\xe1" "b", 40, 6);
  keysmode = 1;
  keysfeed(markkey + "a");
  EXPECT_EQ(str(mesgtext()), "\xe1");
  EXPECT_EQ(cursnow(), 2);
  keysfeed(" ");
  EXPECT_EQ(str(mesgtext()), "\xe1 ");
}

TEST(MarkMode, TabSwapsCursorAndMark) {
  TermTap tap;
  cmdsfresh("/f", "abcdef", 40, 6);
  bufsthis().cursor = 1;
  keysfeed(markkey + "\x06\x06\x06\t");
  EXPECT_EQ(cursnow(), 1);
  EXPECT_EQ(markspot, 4);
  keysfeed("\t");
  EXPECT_EQ(cursnow(), 4);
  EXPECT_EQ(markspot, 1);
  EXPECT_EQ(str(keysheld()), markkey);
}

TEST(MarkMode, SharedKeysAndTheTypingModeStay) {
  TermTap tap;
  cmdsfresh("/f", "abcdef", 40, 6);
  keysfeed(markkey + "c\x1b" "a");
  EXPECT_EQ(str(killtext()), "c");
  keysfeed(esc('z'));
  EXPECT_EQ(str(killtext()), "abcdef");
  keysfeed(ctrl('X'));
  EXPECT_EQ(bufsthis().typemode, 0);
  EXPECT_EQ(markspot, 0);
  EXPECT_EQ(str(keysheld()), markkey);
}

TEST(MarkMode, OtherKeysClearTheMarkAndRunAsUsual) {
  TermTap tap;
  struct Case {
    std::string key;
    bool bell;
  } cases[] = {
      {"\x07", true},     // C-g: the dispatched cancel beeps
      {"\x1br", false},   // the input mode key runs at the top level
      {"\x1bj", false},   // ESC j again: a fresh mark at the cursor
  };
  for (const Case& c : cases) {
    cmdsfresh("/f", "abcdef", 40, 6);
    keysfeed(markkey + "\x06\x06");
    tap.take();
    keysfeed(c.key);
    EXPECT_EQ(tap.take().find('\a') != std::string::npos, c.bell);
    if (c.key == markkey) {
      EXPECT_EQ(markspot, 2);
      EXPECT_EQ(str(keysheld()), markkey);
    } else {
      EXPECT_EQ(markspot, -1);
      EXPECT_EQ(str(keysheld()), "");
      EXPECT_EQ(str(mesgtext()), "/f");
    }
    EXPECT_EQ(cursnow(), 2);
  }
  EXPECT_EQ(keysmode, 3u);
}

}  // namespace
