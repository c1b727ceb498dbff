// The terminal flush, byte for byte, from frames set up cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/editstate.h"
#include "editor/screen/frame.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

// A screen of 7 columns and 2 rows whose frames start renewed.
class Flush : public ::testing::Test {
 protected:
  void SetUp() override {
    termcols = 7;
    termrows = 2;
    framflip = 0;
    framrenew();
  }
  void TearDown() override {
    termcols = termrows = 0;
    framtext() = Text();
  }
  // Draws every cell, then flushes as termsync does, without the write.
  std::string flush(const std::vector<Cell>& cells, int64_t x = 0, int64_t y = 0) {
    Cell* draw = drawfram();
    for (size_t i = 0; i < cells.size(); ++i) draw[i] = cells[i];
    Text out = framdiff(x, y);
    framflip = !framflip;
    return std::string(textchrs(out), static_cast<size_t>(textleng(out)));
  }
};

const Cell a = cellmake('a', false, 3, 1);
std::vector<Cell> allof(Cell c) { return std::vector<Cell>(14, c); }

TEST_F(Flush, FirstFlushSendsEveryCellWithoutMoves) {
  EXPECT_EQ(flush(allof(a)), "\x1b[1;1H\x1b[0m\x1b[33m\x1b[41maaaaaaaaaaaaaa\x1b[1;1H");
}

TEST_F(Flush, NothingChangedSendsOnlyTheCursor) {
  flush(allof(a));
  EXPECT_EQ(flush(allof(a), 3, 1), "\x1b[1;1H\x1b[0m\x1b[2;4H");
}

TEST_F(Flush, ChangedCellsAndTheirMoves) {
  const Cell b = cellmake('b', false, 3, 1);
  struct Row {
    std::vector<int> changed;  // cells that become b
    std::string out;
  } rows[] = {
      // The first cell needs no move: the flush starts at row 1, column 1.
      {{0}, "\x1b[1;1H\x1b[0m\x1b[33m\x1b[41mb\x1b[1;1H"},
      {{7}, "\x1b[1;1H\x1b[0m\x1b[2;1H\x1b[33m\x1b[41mb\x1b[1;1H"},
      // Cells w-1 and w follow each other across the end of the row.
      {{6, 7}, "\x1b[1;1H\x1b[0m\x1b[1;7H\x1b[33m\x1b[41mbb\x1b[1;1H"},
      {{1, 2, 5}, "\x1b[1;1H\x1b[0m\x1b[1;2H\x1b[33m\x1b[41mbb\x1b[1;6Hb\x1b[1;1H"},
      {{13}, "\x1b[1;1H\x1b[0m\x1b[2;7H\x1b[33m\x1b[41mb\x1b[1;1H"},
  };
  for (const Row& r : rows) {
    SetUp();
    flush(allof(a));
    std::vector<Cell> cells = allof(a);
    for (int i : r.changed) cells[static_cast<size_t>(i)] = b;
    EXPECT_EQ(flush(cells), r.out);
  }
}

TEST_F(Flush, AttributesAndColours) {
  struct Row {
    const char* what;
    std::vector<Cell> cells;  // the first cells of the screen; the rest stay a
    std::string sent;         // what is sent for those cells
  } rows[] = {
      {"control glyph: bold, letter", {cellmake(0x01, false, 7, 0)}, "\x1b[1m\x1b[37m\x1b[40mA"},
      {"same-colour glyph: italic, contrasting colour", {cellmake('x', false, 4, 4)}, "\x1b[3m\x1b[93m\x1b[44mx"},
      {"blank: background only", {cellmake(0x20, false, 9, 9)}, "\x1b[101m "},
      {"bright colours", {cellmake('q', false, 15, 8)}, "\x1b[97m\x1b[100mq"},
      {"space glyph not same-colour", {cellmake(0x20, false, 2, 0)}, "\x1b[1m\x1b[32m\x1b[40m<"},
      {"7F glyph", {cellmake(0x7f, false, 2, 0)}, "\x1b[1m\x1b[32m\x1b[40m>"},
      {"control glyphs as brackets",
       {cellmake(0x00, false, 2, 0), cellmake(0x1b, false, 2, 0), cellmake(0x1c, false, 2, 0), cellmake(0x1d, false, 2, 0),
        cellmake(0x1e, false, 2, 0), cellmake(0x1f, false, 2, 0), cellmake(0x1a, false, 2, 0)},
       "\x1b[1m\x1b[32m\x1b[40m[(){}]Z"},
      {"modified, then not: reset and both colours again",
       {cellmake('z', false, 3, 0), cellmake('a', true, 3, 0), cellmake('b', false, 3, 0)},
       "\x1b[33m\x1b[40mz\x1b[4ma\x1b[0m\x1b[33m\x1b[40mb"},
      {"modified blank is underlined, modified control glyph is not",
       {cellmake(0x20, true, 0, 0), cellmake(0x0a, true, 2, 0)},
       "\x1b[4m\x1b[40m \x1b[0m\x1b[1m\x1b[32m\x1b[40mJ"},
      {"bold then blank: reset", {cellmake(0x0a, false, 2, 0), cellmake(0x20, false, 0, 0)}, "\x1b[1m\x1b[32m\x1b[40mJ\x1b[0m\x1b[40m "},
      {"italic then plain: reset", {cellmake('x', false, 4, 4), cellmake('y', false, 3, 4)}, "\x1b[3m\x1b[93m\x1b[44mx\x1b[0m\x1b[33m\x1b[44my"},
      {"same colours stay unsent", {cellmake('x', false, 3, 0), cellmake('y', false, 3, 0), cellmake('z', false, 5, 0)}, "\x1b[33m\x1b[40mxy\x1b[35mz"},
  };
  for (const Row& r : rows) {
    SetUp();
    flush(allof(a));
    std::vector<Cell> cells = allof(a);
    for (size_t i = 0; i < r.cells.size(); ++i) cells[i] = r.cells[i];
    std::string want = "\x1b[1;1H\x1b[0m" + r.sent;
    // The cell after the changed ones is a again: a move there, then the cursor.
    EXPECT_EQ(flush(cells).substr(0, want.size()), want) << r.what;
  }
}

TEST_F(Flush, BottomRightBackgroundZeroBecomesFive) {
  std::vector<Cell> cells = allof(a);
  cells[13] = cellmake('c', false, 3, 0);
  std::string out = flush(cells);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[0m\x1b[33m\x1b[41maaaaaaaaaaaaa\x1b[45mc\x1b[1;1H");
  // Kept in the frame now on show: drawing the same again changes nothing.
  EXPECT_EQ(showfram()[13], cellmake('c', false, 3, 5));
  EXPECT_EQ(flush(cells), "\x1b[1;1H\x1b[0m\x1b[1;1H");
}

TEST_F(Flush, RenewalRewritesEveryCell) {
  flush(allof(a));
  flush(allof(a));
  framrenew();
  EXPECT_EQ(flush(allof(a), 6, 1), "\x1b[1;1H\x1b[0m\x1b[33m\x1b[41maaaaaaaaaaaaaa\x1b[2;7H");
}

TEST_F(Flush, FramesTakeTurns) {
  Cell* first = drawfram();
  Cell* second = showfram();
  EXPECT_EQ(second - first, 14);
  flush(allof(a));
  EXPECT_EQ(drawfram(), second);
  EXPECT_EQ(showfram(), first);
}

TEST_F(Flush, TermsyncWritesOneFlushToTheScreen) {
  // Before the console is opened the screen is descriptor 1.
  ChildEnd end = runchild([] {
    Cell* draw = drawfram();
    for (int i = 0; i < 14; ++i) draw[i] = a;
    termsync(2, 1);
    if (framflip != 1) std::_Exit(3);
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.out, "\x1b[1;1H\x1b[0m\x1b[33m\x1b[41maaaaaaaaaaaaaa\x1b[2;3H");
}

TEST(Frame, BellIsByteSeven) {
  TermTap tap;
  ringbell();
  EXPECT_EQ(tap.take(), "\a");
}

}  // namespace
