/*
 * Drives the pure buffer edits: each takes a TextBuf and returns the edited one. bufshow reads the
 * result as its text plus the changed range [diffhead, difftail), which sits empty at the text's
 * end while the buffer is unchanged. The fixture rebuilds the buffer with the cursor at a given
 * place and viewstop 3. A test can then tell whether an edit left the view alone or set it to
 * viewunknown.
 */
#include "editor/bufedit.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editstate.h"
#include "editor/textbuf.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

class BufEdit : public testing::Test {
 protected:
  // Frees the previous piece tree before replacing buf. It returns buf by reference so a test can
  // change a field, such as typemode, before the edit.
  TextBuf& make(const std::string& text, int64_t cursor) {
    termcols = 10;
    termrows = 5;
    spanfree(buf.root);
    buf = bufsmake(txt(text));
    buf.cursor = static_cast<uint32_t>(cursor);
    buf.viewstop = 3;
    return buf;
  }
  // Frees the tree of whichever buffer the test left last.
  ~BufEdit() override { spanfree(buf.root); }
  TextBuf buf = bufsmake(Text());
};

// With nothing before the cursor, the text, the empty range at 2 and the view all stay as they
// were.
TEST_F(BufEdit, BackAtZeroChangesNothing) {
  buf = bufsback(make("ab", 0));
  EXPECT_EQ(bufshow(buf), "ab [2, 2)");
  EXPECT_EQ(buf.viewstop, 3u);
}

// In insert mode, the byte before cursor 2 ('b') goes and the range becomes empty at 1. With
// typemode 0, only the cursor moves back, so text, range and view are untouched.
TEST_F(BufEdit, BackDeletesInInsertModeAndOnlyMovesInOverwrite) {
  buf = bufsback(make("abc", 2));
  EXPECT_EQ(bufshow(buf), "ac [1, 1)");
  EXPECT_EQ(buf.cursor, 1u);
  EXPECT_EQ(buf.viewstop, viewunknown);
  make("abc", 2).typemode = 0;
  buf = bufsback(buf);
  EXPECT_EQ(bufshow(buf), "abc [3, 3)");
  EXPECT_EQ(buf.cursor, 1u);
  EXPECT_EQ(buf.viewstop, 3u);
}

// At the end there is no byte to overwrite, yet the view is still marked unknown. At 0, 'a'
// becomes 'x' and the range covers that one byte.
TEST_F(BufEdit, OverAtTheEndOnlyMarksTheView) {
  buf = bufsover(make("ab", 2), 'x');
  EXPECT_EQ(bufshow(buf), "ab [2, 2)");
  EXPECT_EQ(buf.cursor, 2u);
  EXPECT_EQ(buf.viewstop, viewunknown);
  buf = bufsover(make("ab", 0), 'x');
  EXPECT_EQ(bufshow(buf), "xb [0, 1)");
  EXPECT_EQ(buf.cursor, 1u);
}

// Inserting 1 byte at 1 gives [1,2) and 3 bytes give [1,4). Cutting "bc" leaves an empty range at
// the cut. A cut of 0 bytes keeps the unchanged range [4,4) but still marks the view.
TEST_F(BufEdit, ByteFeedAndRubs) {
  buf = bufsbyte(make("ab", 1), 'x');
  EXPECT_EQ(bufshow(buf), "axb [1, 2)");
  EXPECT_EQ(buf.cursor, 2u);
  buf = bufsfeed(make("ab", 1), txt("xyz"));
  EXPECT_EQ(bufshow(buf), "axyzb [1, 4)");
  EXPECT_EQ(buf.cursor, 4u);
  EXPECT_EQ(buf.viewstop, viewunknown);
  buf = bufsrubs(make("abcd", 1), 2);
  EXPECT_EQ(bufshow(buf), "ad [1, 1)");
  EXPECT_EQ(buf.cursor, 1u);
  buf = bufsrubs(make("abcd", 1), 0);
  EXPECT_EQ(bufshow(buf), "abcd [4, 4)");
  EXPECT_EQ(buf.viewstop, viewunknown);
}

// linerest gives the bytes from the cursor to the end of its line. On the newline itself (cursor
// 2) it gives just "\n", and at the end of the text it gives nothing.
TEST_F(BufEdit, LinerestTable) {
  struct Case {
    std::string text;
    int64_t cursor;
    std::string want;
  } cases[] = {
      {"ab\ncd", 0, "ab"}, {"ab\ncd", 2, "\n"}, {"ab\ncd", 3, "cd"}, {"ab\ncd", 5, ""}, {"ab\ncd", 4, "d"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(linerest(make(c.text, c.cursor))), c.want) << c.text << " @" << c.cursor;
}

// In these cases the tail is matched against the bytes before the cursor. At 2, "ab" and "b" match
// but "xab" does not. Any part of the tail that reaches before the text's start matches only if it
// is newlines, as "\nab" at 2 and "\n\n" at 0 show.
TEST_F(BufEdit, EndsTable) {
  struct Case {
    std::string text;
    int64_t cursor;
    std::string tail;
    bool want;
  } cases[] = {
      {"abc", 0, "", true},     {"abc", 2, "", true},    {"abc", 0, "\n", true},   {"abc", 0, "\n\n", true},
      {"abc", 0, "a", false},   {"abc", 2, "\nab", true}, {"abc", 2, "ab", true},  {"abc", 2, "b", true},
      {"abc", 2, "xab", false}, {"abc", 3, "bc", true},  {"abc", 3, "bd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bufsends(make(c.text, c.cursor), txt(c.tail)), c.want) << c.text << " @" << c.cursor << " " << c.tail;
}

// Writing 'c' over the 'c' at 2 leaves the range at [1,2): only byte 1 differs from the original.
TEST_F(BufEdit, DirtBytesAndSameness) {
  // Same length: only bytes that differ count.
  buf = bufsrepl(make("abcd", 1), 'x');
  buf.cursor = 2;
  buf = bufsrepl(std::move(buf), 'c');
  EXPECT_EQ(bufshow(buf), "axcd [1, 2)");
  EXPECT_FALSE(bytedirt(buf, 0));
  EXPECT_TRUE(bytedirt(buf, 1));
  EXPECT_FALSE(bytedirt(buf, 2));
  // Another length: every byte inside the range counts, none outside.
  buf = bufsbyte(make("abcd", 1), 'x');
  // An insert changes the length, so bytedirt answers true for index 1 alone, the one-byte range.
  for (int64_t i = 0; i < 5; ++i) EXPECT_EQ(bytedirt(buf, i), i == 1) << i;

  // A cut at the end leaves an empty range, yet the buffer has changed.
  make("abcd", 3);
  EXPECT_TRUE(bufssame(buf));
  // Cutting the 'd' at 3 leaves an empty range [3,3), yet the length now differs, so bufssame is
  // false.
  buf = bufsrubs(std::move(buf), 1);
  EXPECT_EQ(bufshow(buf), "abc [3, 3)");
  EXPECT_FALSE(bufssame(buf));
  // bufsbase takes the current text as the new original. The range resets, the cursor stays, and
  // the tree becomes a single run.
  buf = bufsbase(std::move(buf));
  EXPECT_TRUE(bufssame(buf));
  EXPECT_EQ(buf.cursor, 3u);
  EXPECT_EQ(str(buf.original), "abc");
  EXPECT_TRUE(spanisrun(buf.root));
  // Later edits are measured against the saved text.
  buf.cursor = 0;
  // After the rebase, an insert at 0 is measured against "abc" and gives [0,1). Rebasing again
  // empties the range at the end, [4,4).
  buf = bufsbyte(std::move(buf), 'a');
  EXPECT_EQ(bufshow(buf), "aabc [0, 1)");
  buf = bufsbase(std::move(buf));
  EXPECT_EQ(bufshow(buf), "aabc [4, 4)");
}

// A range of -1,-1 covers the whole text, and only matches inside [from, to) are replaced. A
// cursor at or past from moves to from (0 for the whole text), as 7 and 5 move to 3 while 2 stays.
// An empty pattern inserts once at from. The bytes a replacement inserts are not matched again, so
// "x" to "xx" turns "xx" into "xxxx".
TEST_F(BufEdit, SwapReplacesInsideTheRangeAndMovesTheCursor) {
  struct Case {
    int64_t from, to, cursor;
    std::string pattern, replacement;
    std::string want;
    int64_t cursorafter;
  } cases[] = {
      {-1, -1, 0, "ab", "x", "x x xx", 0},
      {-1, -1, 7, "ab", "x", "x x xx", 0},
      {3, 5, 7, "ab", "x", "ab x xx", 3},
      {3, 5, 2, "ab", "x", "ab x xx", 2},
      {3, 5, 3, "ab", "x", "ab x xx", 3},
      {3, 3, 5, "ab", "x", "ab ab xx", 3},
      {3, 3, 0, "", "Q", "ab Qab xx", 0},
      {-1, -1, 0, "x", "xx", "ab ab xxxx", 0},
      {0, 8, 0, "ab", "", "  xx", 0},
  };
  for (const Case& c : cases) {
    buf = bufsswap(c.from, c.to, make("ab ab xx", c.cursor), txt(c.pattern), txt(c.replacement));
    EXPECT_EQ(str(bufstext(buf)), c.want) << c.from << " " << c.to << " " << c.pattern;
    EXPECT_EQ(buf.cursor, c.cursorafter) << c.from << " " << c.to << " " << c.pattern;
  }
}

// A range that starts before 0, ends past the 8-byte text, or is reversed is expected to abort,
// with the failure naming bufedit.cpp.
TEST_F(BufEdit, SwapOutsideTheTextIsAnAssertion) {
  for (auto range : {std::pair<int64_t, int64_t>{-2, 3}, {0, 9}, {4, 3}}) {
    abortline([this, range] { bufsswap(range.first, range.second, make("ab ab xx", 0), txt("a"), txt("b")); },
              "bufedit.cpp");
  }
}

}  // namespace
