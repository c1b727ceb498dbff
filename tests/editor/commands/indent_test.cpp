// Dent through the dispatcher: which lines form the block, indent and
// unindent as one journal record, its refusals, and the input mode.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

const std::string dentkey = "\x1bi";

TEST(Indent, TheWholeLinesOfTheRegionAreIndented) {
  struct Case {
    std::string text;
    int64_t cursor, mark;
    std::string key, want;
  } cases[] = {
      // Without a mark: the whole lines after the cursor, but not one
      // without a newline.
      {"ab\ncd\n\nef\ngh", 1, -1, " ", "ab\n cd\n\n ef\ngh"},
      {"ab\ncd\n", 0, -1, "#", "#ab\n#cd\n"},
      // A mark over several lines, either way round; empty lines stay empty.
      {"ab\n\ncd\nef\n", 0, 7, " ", " ab\n\n cd\nef\n"},
      {"ab\n\ncd\nef\n", 7, 0, " ", " ab\n\n cd\nef\n"},
      {"ab\ncd\n", 0, -1, "\n", "ab\ncd\n"},  // unindent needs blanks: refused below
      {" ab\n\n  cd\n", 0, -1, "\n", "ab\n\n cd\n"},
      {" \n x\n", 0, -1, "\n", "\nx\n"},  // a line of one blank becomes empty
  };
  for (const Case& c : cases) {
    std::string out;
    {
      TermTap tap;
      cmdsfresh("/f", c.text, 40, 6);
      bufsthis().cursor = static_cast<uint32_t>(c.cursor);
      markspot = c.mark;
      keysfeed(dentkey);
      out = tap.take();
      keysfeed(c.key);
      out = tap.take();
    }
    EXPECT_EQ(bufnow(), c.want) << c.text << " " << c.key;
    bool refused = c.want == c.text;
    EXPECT_EQ(out.find('\a') != std::string::npos, refused) << c.text << " " << c.key;
    EXPECT_EQ(str(keysheld()), refused ? dentkey : "") << c.text;
    EXPECT_EQ(markspot, refused ? c.mark : -1) << c.text;
    if (refused) continue;
    TermTap tap;
    keysfeed(ctrl('_'));  // one undo takes it all back
    EXPECT_EQ(bufnow(), c.text) << c.text << " " << c.key;
  }
}

TEST(Indent, RefusalsKeepThePromptAndOtherKeysAreIgnored) {
  TermTap tap;
  // A region inside one line has no whole line.
  cmdsfresh("/f", "abcdef\n", 40, 6);
  bufsthis().cursor = 1;
  markspot = 4;
  keysfeed(dentkey);
  EXPECT_EQ(str(mesgtext()), "Press indent key or return.");
  EXPECT_EQ(shownrow(0).substr(0, 4), "Dent");
  tap.take();
  keysfeed(" ");
  EXPECT_EQ(tap.take(), "\a");
  keysfeed("\t\x7f\x1b[A\x1bq");  // TAB is no indent key; these are ignored
  EXPECT_EQ(str(keysheld()), dentkey);
  EXPECT_EQ(bufnow(), "abcdef\n");
  keysfeed(ctrl('G'));  // C-g leaves and clears the mark
  EXPECT_EQ(markspot, -1);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
}

TEST(Indent, TheKeyGoesThroughTheInputMode) {
  TermTap tap;
  cmdsfresh("/f", "ab\n", 40, 6);
  keysmode = 1;
  keysfeed(dentkey + "a");
  EXPECT_EQ(bufnow(), "\xe1" "ab\n");
  keysfeed(dentkey + "\x1by" "a");  // the mode chosen inside applies
  EXPECT_EQ(bufnow(), "a\xe1" "ab\n");
}

}  // namespace
