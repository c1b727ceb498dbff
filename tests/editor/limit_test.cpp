// The 2^30-byte limit on every path that inserts. One test holds the whole
// story, so that a single process carries the gigabyte of text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/journal/edits.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

int64_t length() { return bufsleng(bufsthis()); }

TEST(Limit, EveryInsertStopsAtTheLimitWithABell) {
  const int64_t most = spanmost;
  {
    Text big = textsize(most - 1);
    std::memset(textwrit(big), 'a', static_cast<size_t>(most - 1));
    editfresh("/f", "");
    bufsthis() = bufsmake(std::move(big));
  }
  TermTap tap;
  // A refusal rings, records nothing and changes nothing.
  auto refused = [&](const char* what, bool made) {
    int64_t before = length();
    uint64_t newest = editlast()->elem.numb;
    EXPECT_FALSE(made) << what;
    EXPECT_EQ(tap.take(), "\a") << what;
    EXPECT_EQ(length(), before) << what;
    EXPECT_EQ(editlast()->elem.numb, newest) << what;
  };

  // Typing: the last byte that fits, then none.
  bufsthis().cursor = 5;
  EXPECT_TRUE(edittype('x'));
  EXPECT_EQ(length(), most);
  refused("typing", edittype('y'));
  // Overwriting adds nothing, so it still goes.
  bufsthis().typemode = 0;
  EXPECT_TRUE(edittype('o'));
  bufsthis().typemode = 1;
  EXPECT_EQ(tap.take(), "");
  refused("paste", edityank(txt("z")));
  refused("repetition", editputs(txt("1"), 'q'));
  refused("huge repetition", editputs(txt("99999999999999999999999"), 'q'));
  refused("growing replace-all", editswap(0, 10, txt("a"), txt("bb")));
  // A paste of nothing and a replace-all that does not grow are fine.
  EXPECT_TRUE(edityank(Text()));
  EXPECT_TRUE(editputs(txt("0"), 'q'));
  EXPECT_EQ(tap.take(), "");

  // One byte below the limit, every path fills it exactly.
  undostep();
  undostep();
  undostep();
  undostep();
  EXPECT_EQ(length(), most - 1);
  EXPECT_TRUE(edityank(txt("z")));
  EXPECT_EQ(length(), most);
  undostep();
  EXPECT_TRUE(editputs(txt("1"), 'q'));
  EXPECT_EQ(length(), most);
  undostep();
  refused("two repeated", editputs(txt("2"), 'q'));
  EXPECT_EQ(length(), most - 1);
  EXPECT_TRUE(editswap(0, 2, txt("aa"), txt("bbb")));
  EXPECT_EQ(length(), most);
  EXPECT_EQ(str(bufspart(bufsthis(), 0, 4)), "bbba");
  undostep();
  EXPECT_EQ(length(), most - 1);

  // Redo and undo only go back to texts the buffer held, so they fit; with
  // the text grown behind the journal's back they ring instead. (Edits at
  // the end keep the range's narrowing short.)
  bufsthis().cursor = static_cast<uint32_t>(length());
  EXPECT_TRUE(edittype('x'));
  undostep();
  editredo();
  EXPECT_EQ(length(), most);
  undostep();
  EXPECT_EQ(tap.take(), "");
  auto grow = [] {
    TextBuf& b = bufsthis();
    b.cursor = static_cast<uint32_t>(bufsleng(b));
    b = bufsput(std::move(b), 'w');
  };
  grow();
  editredo();
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(length(), most);
  bufsthis().cursor = static_cast<uint32_t>(length() - 2);
  editkill(txt("a"));
  grow();
  undostep();
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(length(), most);

  // The commands that grow the text by keys refuse alike and keep their
  // prompt for another try. (No screen here: redraws are muted.) A "q" and
  // a newline early on keep the scans short.
  TextBuf& b = bufsthis();
  b.cursor = 10;
  b = bufsrepl(std::move(b), 'q');
  b.cursor = 12;
  b = bufsrepl(std::move(b), '\n');
  b.cursor = 0;
  b = bufsrepl(std::move(b), ' ');
  b.cursor = 0;
  drawmute = 1;
  markspot = -1;
  keysfeed("\x1bx" "q\t" "qq\t");
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(length(), most);
  EXPECT_EQ(str(keysheld()), "\x1bx");
  EXPECT_EQ(str(seektext()), "q");
  EXPECT_EQ(str(mesgtext()), "qq");
  keysfeed(ctrl('G'));
  // Dent counts a byte a line, for an unindent too (the line begins with
  // a blank).
  for (const char* key : {" ", "\n"}) {
    markspot = 20;
    keysfeed(std::string("\x1bi") + key);
    EXPECT_EQ(tap.take(), "\a") << key;
    EXPECT_EQ(str(keysheld()), "\x1bi") << key;
    keysfeed(ctrl('G'));
  }
  EXPECT_EQ(length(), most);
  drawmute = 0;
}

}  // namespace
