// The repaint of the current buffer, as the bytes one flush sends: whole
// frames of a 7 by 3 screen worked out by hand from the cell and flush
// rules, and the layout of rows, newlines and the cursor.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/bufedit.h"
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

void screen(const std::string& name, const std::string& text) { screenfresh(name, text, 7, 3); }

const std::string home = "\x1b[1;1H\x1b[0m";
// The bottom-right blank of background 0 gets background 5: no longer
// same-colour, its space glyph shows as a bold "<".
const std::string corner = "\x1b[1m\x1b[30m\x1b[45m<";

TEST(Repaint, StartScreen) {
  screen(".", "");
  TermTap tap;
  showhint();
  // The hint (63 bytes) scrolled so its last byte is in the second-to-last
  // column: "." then a blank.
  EXPECT_EQ(tap.take(), home + "\x1b[33m\x1b[40mQuon\x1b[103m \x1b[40m. " + std::string(7, ' ') + std::string(6, ' ') +
                            corner + "\x1b[2;1H");
  EXPECT_EQ(str(mesgtext()), "Escape-O opens an existing file. Escape-W writes to a new file.");
  EXPECT_EQ(mesgleft, 62);
}

TEST(Repaint, DefaultScreenByBuffer) {
  screenfresh("/f", "text", 80, 4);
  showmesg(txt("kept"));
  TermTap tap;
  showhint();
  EXPECT_EQ(shownrow(0).substr(0, 9), "File kept");
  filename() = txt(".");
  fileslot(filebufs(), txt(".")) = bufsmake(Text());
  showhint();
  EXPECT_EQ(shownrow(0).substr(0, 13), "Quon Escape-O");
}

TEST(Repaint, SpacesNewlinesControlAndHighBytes) {
  screen("/f", std::string("a b\n\x01\xe9\xff", 7));
  TermTap tap;
  showhint();
  EXPECT_EQ(tap.take(), home + "\x1b[33m\x1b[40mFile\x1b[103m \x1b[40m  " +  // status row, empty message
                            "a\x1b[32m_\x1b[33mb\x1b[32m,   " +               // space as "_", newline as ","
                            "A\x1b[31mi\x1b[32m]   " + corner +              // 01, E9, FF, then the end
                            "\x1b[2;1H");
  EXPECT_EQ(shownrow(1), "a_b,   ");
  EXPECT_EQ(shownrow(2), "Ai]    ");
}

TEST(Repaint, ModifiedBytesInAChangedBuffer) {
  screen("/f", "abc");
  TermTap tap;
  showhint();
  tap.take();
  bufsthis().cursor = 1;
  bufsthis() = bufsbyte(bufsthis(), 'X');
  showhint();
  // A changed buffer: foregrounds 9 to 11. Only the status word and the
  // text row's first four cells differ; the inserted byte is underlined.
  EXPECT_EQ(tap.take(), home + "\x1b[93m\x1b[40mFile\x1b[2;1Ha\x1b[4mX\x1b[0m\x1b[93m\x1b[40mbc\x1b[2;3H");
}

TEST(Repaint, OverwriteMode) {
  screen("/f", "ab");
  bufsthis().typemode = 0;
  TermTap tap;
  showhint();
  // Background 8; the corner is not 0, so it stays a plain blank.
  EXPECT_EQ(tap.take(), home + "\x1b[33m\x1b[100mFile\x1b[103m \x1b[100m  ab" + std::string(5, ' ') + std::string(7, ' ') +
                            "\x1b[2;1H");
}

TEST(Repaint, MarkedRegion) {
  screen("/f", "ab\ncd");
  markspot = 1;
  bufsthis().cursor = 4;
  TermTap tap;
  showhint();
  // [1, 4): "b", the newline and the rest of its row, "c"; background 14.
  EXPECT_EQ(tap.take(), home + "\x1b[33m\x1b[40mFile\x1b[103m \x1b[40m  " + "a\x1b[106mb\x1b[32m,    " +
                            "\x1b[33mc\x1b[40md    " + corner + "\x1b[3;2H");
  markspot = -1;
}

TEST(Repaint, NoChangeThenRenewal) {
  screen("/f", "ab");
  TermTap tap;
  showhint();
  std::string first = tap.take();
  showhint();
  EXPECT_EQ(tap.take(), home + "\x1b[2;1H");
  framrenew();
  showhint();
  EXPECT_EQ(tap.take(), first);
}

TEST(Repaint, RowsNewlinesAndTheCursor) {
  struct Row {
    std::string text;
    int64_t cursor;
    std::string row1, row2;
    int64_t x, y;
  } rows[] = {
      {"", 0, "       ", "       ", 0, 1},
      // A line of exactly termcols bytes and its newline take two rows.
      {"abcdefg\nh", 7, "abcdefg", ",      ", 0, 2},
      // termcols - 1 bytes and the newline fill one row.
      {"abcdef\nh", 7, "abcdef,", "h      ", 0, 2},
      // The cursor at the end sits on the blank after the text.
      {"abc", 3, "abc    ", "       ", 3, 1},
      {"abcdefg", 7, "abcdefg", "       ", 0, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    screen("/f", r.text);
    bufsthis().cursor = static_cast<uint32_t>(r.cursor);
    TermTap tap;
    showhint();
    std::string out = tap.take();
    EXPECT_EQ(shownrow(1), r.row1);
    EXPECT_EQ(shownrow(2).substr(0, 6), r.row2.substr(0, 6));
    std::string cursor = "\x1b[" + std::to_string(r.y + 1) + ";" + std::to_string(r.x + 1) + "H";
    EXPECT_EQ(out.substr(out.size() - cursor.size()), cursor);
  }
}

TEST(Repaint, CursorOutsideTheViewIsBroughtIntoIt) {
  screen("/f", "1\n2\n3\n4\n5\n");
  bufsthis().cursor = 8;  // on "5", three rows below a two-row window
  TermTap tap;
  showhint();
  EXPECT_EQ(bufsthis().viewfrom, 8u);
  EXPECT_EQ(shownrow(1), "5,     ");
}

}  // namespace
