// The cursor and view commands on a small screen: where each leaves the
// cursor and the view, and where it beeps instead of moving (a beep alone,
// without a redraw).
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

struct Move {
  const char* what;
  std::string text;
  int64_t cursor, viewfrom;
  std::string keys;
  int64_t wantcursor, wantview;  // -1: the view is not checked
  bool bell;
};

// A screen of 10 columns and 5 text rows.
void runmoves(const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    cmdsfresh("/f", m.text, 10, 6);
    TextBuf& b = bufsthis();
    b.cursor = static_cast<uint32_t>(m.cursor);
    b.viewfrom = static_cast<uint32_t>(m.viewfrom);
    TermTap tap;
    keysfeed(m.keys);
    std::string out = tap.take();
    EXPECT_EQ(cursnow(), m.wantcursor) << m.what;
    if (m.wantview >= 0) {
      EXPECT_EQ(int64_t{bufsthis().viewfrom}, m.wantview) << m.what;
    }
    if (m.bell) {
      EXPECT_EQ(out, "\a") << m.what;
    } else {
      EXPECT_EQ(out.find('\a'), std::string::npos) << m.what;
    }
    EXPECT_EQ(str(keysheld()), "") << m.what;
  }
}

const std::string rows15 = "0123456789abcde\nABCDEFGHIJ\nxy\n";

TEST(Motion, AlongALine) {
  runmoves({
      {"C-a at 0", "ab\ncd", 0, 0, "\x01", 0, 0, true},
      {"C-a mid-line", "ab\ncd", 4, 0, "\x01", 3, 0, false},
      {"C-a at a line start stays, without a beep", "ab\ncd", 3, 0, "\x01", 3, 0, false},
      {"C-e to the newline", "ab\ncd", 0, 0, "\x05", 2, 0, false},
      {"C-e on the last line to the end", "ab\ncd", 3, 0, "\x05", 5, 0, false},
      {"C-e in an empty text", "", 0, 0, "\x05", 0, 0, false},
      {"C-b at 0", "ab", 0, 0, "\x02", 0, 0, true},
      {"C-b", "ab", 2, 0, "\x02", 1, 0, false},
      {"Left is C-b", "ab", 2, 0, "\x1b[D", 1, 0, false},
      {"C-f at the end", "ab", 2, 0, "\x06", 2, 0, true},
      {"Right with parameters is C-f", "ab", 0, 0, "\x1b[1;5C", 1, 0, false},
  });
}

TEST(Motion, DownAndUpOverWrappedRows) {
  runmoves({
      // A 15-byte line: rows of 10 and 5; its short second row is passed.
      {"C-n skips the short last row", rows15, 7, 0, "\x0e", 16 + 7, 0, false},
      {"C-n to a shorter line's end", "0123456789abcde\nxy\n", 7, 0, "\x0e", 16 + 2, 0, false},
      {"C-n within a long line", "0123456789abcdefghijk", 3, 0, "\x0e", 13, 0, false},
      {"C-n on the last row without a newline", "ab\ncd", 4, 0, "\x0e", 4, 0, true},
      {"Down is C-n", "ab\ncd", 1, 0, "\x1b[B", 4, 0, false},
      // The previous line has 13 bytes: rows of 10 and 3.
      {"C-p past a short row", "0123456789abc\n01234567xy", 14 + 8, 0, "\x10", 8, 0, false},
      {"C-p to a shorter line's newline", "ab\n0123456", 3 + 6, 0, "\x10", 2, 0, false},
      {"C-p within a long line", "0123456789abcdefghijk", 13, 0, "\x10", 3, 0, false},
      {"C-p on the first row", "ab\ncd", 1, 0, "\x10", 1, 0, true},
      {"Up is C-p", "ab\ncd", 4, 0, "\x1b[A", 1, 0, false},
  });
}

TEST(Motion, UpInViewMovesOnlyTheTerminalCursor) {
  cmdsfresh("/f", "0123456789abc\n01234567xy", 10, 6);
  bufsthis().cursor = 14 + 8;
  TermTap tap;
  keysfeed(ctrl('P'));
  EXPECT_EQ(cursnow(), 8);
  EXPECT_EQ(tap.take(), "\x1b[2F\x1b[9G");
  keysfeed("\x01\x0e\x0e\x01");  // back to column 0 of the second line
  tap.take();
  keysfeed(ctrl('P'));
  EXPECT_EQ(tap.take(), "\x1b[1F");
}

// n lines of four bytes: "l00\n", "l01\n", ...
std::string lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "l" + std::string(1, static_cast<char>('0' + i / 10)) + static_cast<char>('0' + i % 10) + "\n";
  return s;
}

TEST(Motion, ScreensUpAndDown) {
  std::string text = lines(20);
  runmoves({
      {"C-d when everything shows", "ab\ncd", 0, 0, "\x04", 0, 0, true},
      {"C-d: the next screen, the cursor in its middle", text, 0, 0, "\x04", 30, 20, false},
      {"C-u at the top", text, 0, 0, "\x15", 0, 0, true},
      {"C-u a screen up, the cursor to a row near the middle", text, 40, 40, "\x15", 24, 20, false},
      {"C-u near the top: the row above the old view", text, 8, 8, "\x15", 4, 0, false},
      {"C-l re-centres", text, 40, 40, "\x0c", 40, 32, false},
  });
}

TEST(Motion, ViewToTheEndsOfTheText) {
  std::string text = lines(20);  // 80 bytes; the empty row at 80 is the last
  runmoves({
      {"ESC h at the top", text, 0, 0, "\x1bh", 0, 0, true},
      {"ESC h, the cursor to the middle of the first screen", text, 70, 60, "\x1bh", 10, 0, false},
      {"ESC h keeps a cursor in view", text, 6, 60, "\x1bh", 6, 0, false},
      {"ESC f", text, 0, 0, "\x1b" "f", 72, 64, false},
      {"ESC f when the end shows already", text, 70, 64, "\x1b" "f", 70, 64, true},
  });
  // Pressed twice, the second ESC f beeps.
  cmdsfresh("/f", text, 10, 6);
  TermTap tap;
  keysfeed(esc('f'));
  tap.take();
  keysfeed(esc('f'));
  EXPECT_EQ(tap.take(), "\a");
}

}  // namespace
