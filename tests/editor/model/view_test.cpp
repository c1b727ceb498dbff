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

}  // namespace
