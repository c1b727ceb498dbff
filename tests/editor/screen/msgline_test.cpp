// The message line: setting, scrolling and shortening the message, and the
// status row it is drawn in.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

int drawn = 0;
void countdraw() { ++drawn; }

// A headless editor on a screen of cols columns whose redraws are counted.
void fresh(int64_t cols = 80) {
  screenfresh("/f", "text", cols, 4);
  drawn = 0;
  drawhook = countdraw;
}

// True when the output is one beep and nothing else: no redraw.
bool beeped(TermTap& tap) { return tap.take() == "\a"; }
// True when the output holds no beep but a redraw.
bool redrawn(TermTap& tap) {
  std::string out = tap.take();
  return !out.empty() && out.find('\a') == std::string::npos;
}

std::string glyphs(const Cell* row, int64_t from, int64_t to) {
  std::string s;
  for (int64_t c = from; c < to; ++c) s += static_cast<char>(cellglyf(row[c]));
  return s;
}

// The scroll rule, at widths where the message fits and where it does not.
// A new message opens scrolled so that its end shows, its last byte in the
// second-to-last column, whatever the message before was scrolled to; the
// same message again keeps the scroll the user chose; Ctrl+H goes back to
// the start and beeps there; Ctrl+T steps one byte at a time to the end
// position and beeps there.
TEST(MessageLine, ANewMessageShowsItsEndAndScrollsBothWays) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('!' + i % 90);
  struct Row {
    int64_t cols;
    std::string message;
    int64_t last;  // where it opens: max(0, length - cols + 6)
  } rows[] = {
      {80, hundred, 26},
      {20, "/long/path/dir1/dir2/f.txt", 12},  // the name after the path
      {10, "abcdefgh", 4},
      {20, "fifteen-bytes:!", 1},  // one byte too many
      {20, "fourteen-bytes", 0},   // just fits, the last column blank
      {20, "short", 0},
      {20, "", 0},
      {7, "ab", 1},  // the narrowest window: one message cell
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message + " at " + std::to_string(r.cols));
    const int64_t room = r.cols - 5;
    auto shows = [&](int64_t from) {
      std::string want = r.message.substr(static_cast<size_t>(from));
      want.resize(static_cast<size_t>(room), ' ');
      return shownrow(0) == "File " + want;
    };
    cmdsfresh("/f", "", r.cols, 4);
    TermTap tap;
    showmesg(txt(std::string(300, 'x')));
    mesgleft = 7;
    showmesg(txt(r.message));
    EXPECT_EQ(mesgleft, r.last);
    showhint();
    EXPECT_TRUE(shows(r.last)) << shownrow(0);
    tap.take();
    keysfeed(ctrl('H'));
    if (r.last > 0) {
      EXPECT_TRUE(redrawn(tap));
      EXPECT_TRUE(shows(0)) << shownrow(0);
      keysfeed(ctrl('H'));
    }
    EXPECT_TRUE(beeped(tap));
    EXPECT_EQ(mesgleft, 0);
    showmesg(txt(r.message));
    EXPECT_EQ(mesgleft, 0);
    for (int64_t step = 1; step <= r.last; ++step) {
      keysfeed(ctrl('T'));
      EXPECT_TRUE(redrawn(tap));
      EXPECT_EQ(mesgleft, step);
    }
    EXPECT_TRUE(shows(r.last)) << shownrow(0);
    keysfeed(ctrl('T'));
    EXPECT_TRUE(beeped(tap));
    EXPECT_EQ(mesgleft, r.last);
  }
}

TEST(MessageLine, ClipPutsTheScrollBackInRange) {
  fresh(10);
  mesgtext() = txt("abcdefgh");
  struct Row {
    int64_t left, clipped;
  } rows[] = {{-3, 0}, {0, 0}, {3, 3}, {4, 4}, {9, 4}};
  for (const Row& r : rows) {
    mesgleft = r.left;
    mesgclip();
    EXPECT_EQ(mesgleft, r.clipped) << r.left;
  }
}

TEST(MessageLine, ChopIsThePromptsBackspace) {
  fresh();
  showmesg(txt("x"));
  TermTap tap;
  mesgchop();
  EXPECT_EQ(str(mesgtext()), "");
  EXPECT_EQ(mesgleft, 0);
  EXPECT_EQ(tap.take(), "");
  mesgchop();
  EXPECT_EQ(tap.take(), "\a");
  // A scrolled message scrolls back with it.
  fresh(10);
  showmesg(txt("abcdefgh"));
  mesgchop();
  EXPECT_EQ(str(mesgtext()), "abcdefg");
  EXPECT_EQ(mesgleft, 3);
}

TEST(MessageLine, FootReturnsThePromptColumn) {
  fresh(80);
  showmesg(txt("0123456789"));
  EXPECT_EQ(drawfoot(txt("Find")), 15);
  showmesg(txt(std::string(75, 'p')));  // ends in column 79, the last one
  mesgleft = 0;
  EXPECT_EQ(drawfoot(txt("Find")), 4);
  mesgleft = 1;
  EXPECT_EQ(drawfoot(txt("Find")), 79);
}

TEST(MessageLine, SwatchShowsTheInputMode) {
  struct Row {
    const char* word;
    uint64_t mode;
    unsigned colour;
  } rows[] = {{"File", 3, 11}, {"File", 2, 10}, {"File", 1, 9}, {"Quon", 7, 8}, {"Byte", 3, 8}, {"Line", 1, 8}};
  for (const Row& r : rows) {
    fresh();
    keysmode = r.mode;
    drawfoot(txt(r.word));
    EXPECT_EQ(drawfram()[4], cellmake(0x20, false, r.colour, r.colour)) << r.word << " " << r.mode;
  }
}

TEST(MessageLine, ChooserWordsDrawInChooserColours) {
  struct Row {
    const char* word;
    int64_t pick;
    unsigned fore, back;
  } rows[] = {
      {"File", 0, 3, 0},   // text colours
      {"Open", 0, 11, 4},  // chooser line
      {"Save", 4, 11, 4},
      {"Tabs", 1, 11, 4},
      {"Tabs", 4, 11, 8},  // the selected entry's page: a multiple of termrows
      {"Tabs", 0, 11, 8},
  };
  for (const Row& r : rows) {
    fresh();
    pickspot = r.pick;
    showmesg(txt("m"));
    drawfoot(txt(r.word));
    const Cell* row = drawfram();
    EXPECT_EQ(glyphs(row, 0, 6), std::string(r.word) + " m") << r.word;
    EXPECT_EQ(row[0], cellmake(static_cast<unsigned char>(r.word[0]), false, r.fore, r.back)) << r.word;
    EXPECT_EQ(row[5], cellmake('m', false, r.fore, r.back)) << r.word;
    EXPECT_EQ(row[6], cellmake(0x20, false, r.back, r.back)) << r.word;
  }
}

}  // namespace
