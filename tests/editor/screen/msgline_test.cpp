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

std::string glyphs(const Cell* row, int64_t from, int64_t to) {
  std::string s;
  for (int64_t c = from; c < to; ++c) s += static_cast<char>(cellglyf(row[c]));
  return s;
}

TEST(MessageLine, ANewMessageStartsAtItsFirstByteAndAPromptShowsItsEnd) {
  // A result or failure is read from its start, whatever the message before
  // was scrolled to; a prompt's typed text shows its end, where the next
  // byte goes.
  fresh(80);
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('!' + i % 90);
  showtail(txt(hundred));
  EXPECT_EQ(mesgleft, 26);
  EXPECT_EQ(drawfoot(txt("File")), 79);  // just after the end: the blank last column
  const Cell* row = drawfram();
  EXPECT_EQ(glyphs(row, 5, 79), hundred.substr(26));
  EXPECT_EQ(row[79], fillwith(CellMode{false, false}, false, false));
  std::string failed = "Cannot:" + hundred;
  showmesg(txt(failed));
  EXPECT_EQ(mesgleft, 0);
  drawfoot(txt("File"));
  EXPECT_EQ(glyphs(drawfram(), 5, 80), failed.substr(0, 75));
  // The same message again keeps a scroll position the user chose.
  for (bool tail : {false, true}) {
    mesgleft = 3;
    tail ? showtail(txt(failed)) : showmesg(txt(failed));
    EXPECT_EQ(mesgleft, 3);
  }
  showtail(txt("short"));
  EXPECT_EQ(mesgleft, 0);
}

TEST(MessageLine, ScrollingStopsAtTheEnd) {
  fresh(10);
  showtail(txt("abcdefgh"));  // last position 8 - 10 + 6 = 4
  EXPECT_EQ(mesgleft, 4);
  mesgleft = 2;
  TermTap tap;
  mesgstep();
  mesgstep();
  EXPECT_EQ(mesgleft, 4);
  EXPECT_EQ(tap.take(), "");
  mesgstep();
  EXPECT_EQ(mesgleft, 4);
  EXPECT_EQ(tap.take(), "\a");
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
  showtail(txt("abcdefgh"));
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
