#include "editor/model/view.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "tests/editor/bufkit.h"

namespace {

// A buffer over text with the view and cursor given, on a cols x rows screen.
class ViewTest : public testing::Test {
 protected:
  TextBuf make(const std::string& text, int64_t from, int64_t cursor, int64_t cols = 5, int64_t rows = 4) {
    termcols = cols;
    termrows = rows;
    spanfree(buf.root);
    buf = bufsmake(txt(text));
    buf.viewfrom = static_cast<uint32_t>(from);
    buf.cursor = static_cast<uint32_t>(cursor);
    return buf;
  }
  ~ViewTest() override { spanfree(buf.root); }
  TextBuf buf = bufsmake(Text());
};

TEST_F(ViewTest, CursorAfterAFullRowIsInTheNextRow) {
  // Rows of 5: "abcde" fills row 1, the cursor at 5 starts row 2.
  EXPECT_TRUE(viewsees(make("abcdefghijklmno", 0, 5, 5, 3)));
  EXPECT_EQ(viewcolm(make("abcdefghijklmno", 0, 5, 5, 3)), 0);
  // Two text rows show offsets 0 to 9; 10 is out of view.
  EXPECT_TRUE(viewsees(make("abcdefghijklmno", 0, 9, 5, 3)));
  EXPECT_FALSE(viewsees(make("abcdefghijklmno", 0, 10, 5, 3)));
}

TEST_F(ViewTest, ViewBelowTheCursorIsNotSeenAndKeepRecentres) {
  TextBuf b = make("ab\ncd\nef\ngh\n", 9, 3);
  EXPECT_FALSE(viewsees(b));
  b = viewkeep(b);
  EXPECT_EQ(b.viewfrom, 0u);
  EXPECT_EQ(b.viewstop, viewunknown);
  EXPECT_TRUE(viewsees(b));
}

TEST_F(ViewTest, ViewseesStopsOncePastTheWindow) {
  // Thousands of rows below: the answer comes after termrows - 1 steps.
  std::string text(100000, '\n');
  EXPECT_FALSE(viewsees(make(text, 0, 99999, 5, 4)));
  EXPECT_TRUE(viewsees(make(text, 0, 2, 5, 4)));
  EXPECT_FALSE(viewsees(make(text, 0, 3, 5, 4)));
}

TEST_F(ViewTest, HalfOnTinyScreensTakesNoStepUp) {
  for (int64_t rows : {2, 3}) {
    TextBuf b = viewhalf(make("ab\ncd\nefghijk\n", 0, 12, 5, rows));
    // The cursor's row starts at 11: "efghi" fills the row from 6.
    EXPECT_EQ(b.viewfrom, 11u) << rows;
    EXPECT_EQ(b.viewstop, viewunknown);
  }
  // Five rows: one row up from the cursor's.
  EXPECT_EQ(viewhalf(make("ab\ncd\nefghijk\n", 0, 12, 5, 5)).viewfrom, 6u);
}

TEST_F(ViewTest, SnapWithoutANewlineNearAlignsToColumnsFromZero) {
  std::string text = "ab\n" + std::string(5000, 'x');
  // The line starts at 3; 4503 lies more than 4096 bytes into it.
  EXPECT_EQ(viewsnap(make(text, 4503, 4503, 7, 4)).viewfrom, 4508u);
  // Near its line start the rows count from there: 3 + 2 * 7 = 17.
  EXPECT_EQ(viewsnap(make(text, 12, 12, 7, 4)).viewfrom, 17u);
  EXPECT_EQ(viewsnap(make(text, 10, 10, 7, 4)).viewfrom, 10u);
}

TEST_F(ViewTest, StepOnTheLastRowChangesNothing) {
  EXPECT_EQ(viewstep(make("ab\ncd", 3, 3)).viewfrom, 3u);
  EXPECT_EQ(viewstep(make("ab\ncd", 0, 3)).viewfrom, 3u);
  EXPECT_EQ(viewstep(make("abcdefgh", 0, 3)).viewfrom, 5u);
}

TEST_F(ViewTest, EndsCountsRowsAndReadsNewlinesPastTheEnd) {
  // Three text rows: "ab\n", "cdefg", "hi" and the newline past the end.
  EXPECT_EQ(viewends(make("ab\ncdefghi", 0, 0, 5, 4)).viewstop, 11u);
  EXPECT_EQ(viewlast(make("ab\ncdefghi", 0, 0, 5, 4)).viewstop, 11u);
  TextBuf b = make("ab\ncdefghi", 0, 0, 5, 4);
  b.viewstop = 2;
  EXPECT_EQ(viewlast(b).viewstop, 2u);
}

TEST_F(ViewTest, ColumnCountsFromTheLineStartModuloTheWidth) {
  EXPECT_EQ(viewcolm(make("abc", 0, 0)), 0);
  EXPECT_EQ(viewcolm(make(std::string(20, 'x'), 0, 7, 5, 4)), 2);
  EXPECT_EQ(viewcolm(make("ab\ncdef", 0, 6, 5, 4)), 3);
}

// Whether the cursor shows, worked out afresh over the text: rows of cols
// bytes or up to a newline from from, the text's end ending the last.
bool seesover(const std::string& t, int64_t from, int64_t cur, int64_t cols, int64_t rows) {
  if (from > cur) return false;
  int64_t leng = static_cast<int64_t>(t.size());
  for (int64_t n = 1; n <= rows - 1; ++n) {
    int64_t next = from + cols;
    for (int64_t k = 0; k < cols; ++k) {
      if (from + k >= leng) return true;
      if (t[static_cast<size_t>(from + k)] == '\n') {
        next = from + k + 1;
        break;
      }
    }
    if (next > cur) return true;
    from = next;
  }
  return false;
}

// Typing, runs pasted, cuts, and the cursor and view moved about, in one
// buffer and then in another: after every step the answer is the text's,
// asked once and again, however the last scan of the view is reused.
TEST_F(ViewTest, SeesFollowsEveryChange) {
  termcols = 7;
  termrows = 6;
  TextBuf other = bufsmake(txt("x\ny\nz\n"));
  uint32_t seed = 99;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    TextBuf& b = step % 500 < 450 ? buf : other;
    int64_t leng = bufsleng(b);
    switch (next(9)) {
      case 0: case 1: case 2: b = bufsput(std::move(b), next(4) == 0 ? '\n' : 'a'); break;
      case 3: b = bufsputs(std::move(b), txt("run\nof text")); break;
      case 4: if (b.cursor < leng) b = bufscut(std::move(b)); break;
      case 5: b.cursor = static_cast<uint32_t>(next(static_cast<uint32_t>(leng + 1))); break;
      case 6: b.viewfrom = static_cast<uint32_t>(next(static_cast<uint32_t>(b.cursor + 1))); break;
      case 7: {
        // A change above the cursor's row, the cursor back where it was.
        uint32_t at = b.cursor;
        b.cursor = static_cast<uint32_t>(next(at + 1));
        b = bufsput(std::move(b), next(2) == 0 ? '\n' : 'b');
        b.cursor = at + 1;
        break;
      }
      default: break;  // the same question again
    }
    std::string text = str(bufstext(b));
    bool want = seesover(text, b.viewfrom, b.cursor, termcols, termrows);
    ASSERT_EQ(viewsees(b), want) << "step " << step;
    ASSERT_EQ(viewsees(b), want) << "step " << step;
  }
  spanfree(other.root);
}

}  // namespace
