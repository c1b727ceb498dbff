// Find mode through the dispatcher: the incremental search as the pattern
// grows and shrinks, the failing pattern it remembers, the steps to the
// next, previous and off-screen matches with their bells, the way back to
// the start, and the screen that marks the cell after every match.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

const std::string findkey = "\x1bs";

bool rang(TermTap& tap) { return tap.take().find('\a') != std::string::npos; }

// Which cells of text row r show the highlight: "#" lit, "." not.
std::string litrow(int64_t r) {
  unsigned lit = cellback(cellfill(true, false));
  std::string row;
  for (int64_t c = 0; c < termcols; ++c) row += cellback(showfram()[r * termcols + c]) == lit ? '#' : '.';
  return row;
}

TEST(FindMode, TypedBytesJumpToTheEndOfTheMatchAndTheCellBehindItIsLit) {
  TermTap tap;
  cmdsfresh("/f", "xaby\nab", 8, 4);
  keysfeed(findkey);
  EXPECT_EQ(shownrow(0).substr(0, 4), "Find");
  // The empty pattern lights every byte drawn, not the blanks after a newline.
  EXPECT_EQ(litrow(1), "#####...");
  EXPECT_EQ(litrow(2), "##......");
  keysfeed("a");
  EXPECT_EQ(cursnow(), 2);
  keysfeed("b");
  EXPECT_EQ(cursnow(), 3);
  EXPECT_FALSE(rang(tap));
  EXPECT_EQ(str(mesgtext()), "ab");
  EXPECT_EQ(litrow(1), "...#....");  // the y, right after the match
  EXPECT_EQ(litrow(2), "........");  // the blank past the end is not lit
  // A match through the newline before the text lights its first byte.
  keysfeed(ctrl('G'));
  cmdsfresh("/f", "ab\nab", 8, 4);
  keysfeed(findkey + "\nab");
  EXPECT_EQ(cursnow(), 5);
  EXPECT_EQ(litrow(1), "..#.....");
}

TEST(FindMode, AFailingPatternIsRememberedUntilDelTakesItBack) {
  TermTap tap;
  cmdsfresh("/f", "abcab", 40, 6);
  keysfeed(findkey + "a");
  EXPECT_EQ(cursnow(), 1);
  tap.take();
  keysfeed("q");
  EXPECT_TRUE(rang(tap));
  EXPECT_EQ(cursnow(), 1);
  EXPECT_EQ(str(seektext()), "aq");
  keysfeed("b");  // no search, no bell
  EXPECT_FALSE(rang(tap));
  EXPECT_EQ(str(mesgtext()), "aqb");
  keysfeed("\x7f");
  EXPECT_EQ(str(seektext()), "aq");
  keysfeed("\x7f");  // the failing pattern's own last byte
  EXPECT_EQ(str(seektext()), "");
  EXPECT_EQ(cursnow(), 1);
  keysfeed("b");
  EXPECT_EQ(cursnow(), 2);
  EXPECT_FALSE(rang(tap));
}

TEST(FindMode, AWrappedMatchMovesAndBeeps) {
  TermTap tap;
  cmdsfresh("/f", "ab xx ab", 40, 6);
  bufsthis().cursor = 4;
  keysfeed(findkey + "b");
  EXPECT_EQ(cursnow(), 8);  // ends at the end of the text
  EXPECT_FALSE(rang(tap));
  keysfeed(ctrl('T'));  // C-t: the next one, round the end
  EXPECT_EQ(cursnow(), 2);
  EXPECT_TRUE(rang(tap));
  keysfeed(ctrl('H'));  // C-h: the previous one, round the start
  EXPECT_EQ(cursnow(), 8);
  EXPECT_TRUE(rang(tap));
  keysfeed(ctrl('H'));
  EXPECT_EQ(cursnow(), 2);
  EXPECT_FALSE(rang(tap));
  keysfeed("\x7f");  // the empty pattern: the cursor stays, DEL then beeps alone
  EXPECT_EQ(cursnow(), 1);  // "b" before the cursor was the pattern itself
  tap.take();
  keysfeed("\x7f");
  EXPECT_EQ(tap.take(), "\a");
}

TEST(FindMode, DelStepsBackOnlyAfterAnExactMatch) {
  TermTap tap;
  cmdsfresh("/f", "xAb", 40, 6);
  keysfeed(findkey + "ab");
  EXPECT_EQ(cursnow(), 3);
  keysfeed("\x7f");  // "Ab" is no byte-for-byte "ab"
  EXPECT_EQ(cursnow(), 3);
  cmdsfresh("/f", "xab", 40, 6);
  keysfeed(findkey + "ab\x7f");
  EXPECT_EQ(cursnow(), 2);
}

TEST(FindMode, PagesToTheFirstMatchOffTheScreen) {
  TermTap tap;
  // Five text rows of 10 columns; one "m" in the first row and two far below.
  std::string text = "m\n";
  for (int i = 0; i < 12; ++i) text += "line\n";
  text += "xm\nym\n";
  cmdsfresh("/f", text, 10, 6);
  keysfeed(findkey + "m");
  EXPECT_EQ(cursnow(), 1);
  int64_t first = static_cast<int64_t>(text.find("xm")) + 2;
  keysfeed(ctrl('D'));
  EXPECT_EQ(cursnow(), first);
  EXPECT_FALSE(rang(tap));
  keysfeed(ctrl('U'));  // C-u: the first match above the screen
  EXPECT_EQ(cursnow(), 1);
  EXPECT_FALSE(rang(tap));
  keysfeed(ctrl('U'));  // nothing above: the search wraps and beeps
  EXPECT_TRUE(rang(tap));
  // Every match between the cursor and the screen's end: the walk wraps
  // and stops with a bell instead of going round for ever.
  cmdsfresh("/f", "am bm cm", 40, 6);
  keysfeed(findkey + "m\x04");
  EXPECT_TRUE(rang(tap));
  EXPECT_EQ(str(keysheld()), findkey);
}

TEST(FindMode, CancelAndTabGoBackToTheStart) {
  TermTap tap;
  cmdsfresh("/f", "abcabc", 40, 6);
  bufsthis().cursor = 1;
  keysfeed(findkey + "c\x14");
  EXPECT_EQ(cursnow(), 6);
  keysfeed("\t");
  EXPECT_EQ(cursnow(), 1);
  EXPECT_EQ(str(keysheld()), findkey);
  keysfeed(esc('f'));
  EXPECT_EQ(cursnow(), 6);
  keysfeed(esc('h'));
  EXPECT_EQ(cursnow(), 0);
  keysfeed(ctrl('G'));
  EXPECT_EQ(cursnow(), 1);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
  EXPECT_EQ(shownrow(0).substr(0, 4), "File");
}

TEST(FindMode, OtherKeysLeaveTheCursorAtTheMatchAndRun) {
  TermTap tap;
  cmdsfresh("/f", "abc\ndef", 40, 6);
  keysfeed(findkey + "e\x05");  // C-e: to the end of the line
  EXPECT_EQ(cursnow(), 7);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
  // Typed bytes are taken as they are, whatever the input mode.
  cmdsfresh("/f", "abc", 40, 6);
  keysmode = 1;
  keysfeed(findkey + "b");
  EXPECT_EQ(str(mesgtext()), "b");
  EXPECT_EQ(cursnow(), 2);
}

TEST(FindMode, ASixtyFourthByteIsRefusedSilently) {
  TermTap tap;
  std::string text(70, 'a');
  cmdsfresh("/f", text, 40, 6);
  keysfeed(findkey + std::string(63, 'a'));
  EXPECT_EQ(cursnow(), 63);
  tap.take();
  keysfeed("a");
  EXPECT_EQ(tap.take(), "");  // not even a redraw
  EXPECT_EQ(textleng(mesgtext()), 63);
  EXPECT_EQ(cursnow(), 63);
}

}  // namespace
