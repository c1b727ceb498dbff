// Byte, Line and Meta through the dispatcher: the prompts and what Enter
// does with them, the position report, and Meta as a control-key prefix.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

TEST(Position, ByteGoesToAnOffsetInBaseSixtyFourDigits) {
  struct Case {
    std::string typed;
    int64_t want;
  } cases[] = {
      {"", 0},
      {"l", 12},
      {"aa", 65},
      {"a_", 64},
      {"ba", 100},  // 129
      {std::string(12, '~'), 100},  // far past the end: the end
      {std::string(40, '~'), 100},
  };
  TermTap tap;
  for (const Case& c : cases) {
    cmdsfresh("/f", std::string(100, 'x'), 40, 6);
    bufsthis().cursor = 50;
    keysfeed(esc('b'));
    EXPECT_EQ(shownrow(0).substr(0, 4), "Byte");
    keysfeed(c.typed + "\n");
    EXPECT_EQ(cursnow(), c.want) << c.typed;
    EXPECT_EQ(str(keysheld()), "");
    EXPECT_EQ(str(mesgtext()), "/f");
  }
}

TEST(Position, BytePromptKeys) {
  TermTap tap;
  cmdsfresh("/f", "abcdef", 40, 6);
  keysfeed(esc('b'));
  tap.take();
  keysfeed("\x7f");  // DEL on the empty prompt
  EXPECT_EQ(tap.take(), "\a");
  keysfeed("!+\x1b" "b\x08" "c");  // no digits, not keys of the prompt: ignored
  EXPECT_EQ(str(mesgtext()), "c");
  EXPECT_EQ(str(keysheld()), "\x1b" "b");
  keysfeed(esc('a'));
  EXPECT_EQ(str(killtext()), "c");
  keysfeed(ctrl('G'));  // C-g: leaves, the cursor where it was
  EXPECT_EQ(cursnow(), 0);
  EXPECT_EQ(str(keysheld()), "");
}

TEST(Position, LineGoesToTheStartOfALine) {
  struct Case {
    std::string text, typed;
    int64_t want;
    bool bell;
  } cases[] = {
      {"\nab\ncd", "1", 0, false},  // line 1 even when the text starts with a newline
      {"\nab\ncd", "3", 4, false},
      {"\nab\ncd", "0003", 4, false},
      {"abc", "2", 3, false},       // no second line: the end
      {"ab\n", "2", 3, false},
      {"ab\n", "99999999999999999999999999", 3, false},
      {"ab\ncd", "0", 1, true},     // line 0 and no line ring the bell
      {"ab\ncd", "", 1, true},
  };
  for (const Case& c : cases) {
    std::string out;
    {
      TermTap tap;
      cmdsfresh("/f", c.text, 40, 6);
      bufsthis().cursor = 1;
      keysfeed("\x1bl" + c.typed + "z\n");  // "z" is no digit
      out = tap.take();
    }
    EXPECT_EQ(cursnow(), c.want) << c.typed;
    EXPECT_EQ(out.find('\a') != std::string::npos, c.bell) << c.typed;
    EXPECT_EQ(str(keysheld()), "") << c.typed;
  }
}

TEST(Position, MetaReportsTheCursorAndItsLine) {
  TermTap tap;
  std::string text(100, 'x');
  text[3] = text[40] = text[70] = text[99] = '\n';
  cmdsfresh("/f", text, 40, 6);
  bufsthis().cursor = 12;
  keysfeed(esc('m'));
  EXPECT_EQ(str(mesgtext()), "byte:____l/___a9");
  keysfeed("\t");
  EXPECT_EQ(str(mesgtext()), "byte:____l/___a9 line:2");
  keysfeed("\t");  // only once
  EXPECT_EQ(str(mesgtext()), "byte:____l/___a9 line:2");
  keysfeed("\n");
  EXPECT_EQ(str(mesgtext()), "byte:____l/___a9 line:2/5");
  keysfeed("\n\t");  // both change nothing now
  EXPECT_EQ(str(mesgtext()), "byte:____l/___a9 line:2/5");
  EXPECT_EQ(str(keysheld()), "\x1bm");
  keysfeed(ctrl('G'));
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
  // Enter straight after entry.
  keysfeed("\x1bm\n");
  EXPECT_EQ(str(mesgtext()), "byte:____l/___a9 line:2/5");
}

TEST(Position, MetaTurnsALetterIntoItsControlKey) {
  TermTap tap;
  cmdsfresh("/f", "abc\ndef", 40, 6);
  keysfeed("\x1bmk");  // C-k
  EXPECT_EQ(bufnow(), "\ndef");
  EXPECT_EQ(str(killtext()), "abc");
  keysfeed("\x1bm_");  // the undo key
  EXPECT_EQ(bufnow(), "abc\ndef");
  keysfeed("\x1bme");  // C-e
  EXPECT_EQ(cursnow(), 3);
  keysfeed("\x1bm ");  // a space only leaves
  EXPECT_EQ(cursnow(), 3);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
  keysfeed("\x1bm\x1b" "b");  // another command's key starts it
  EXPECT_EQ(str(keysheld()), "\x1b" "b");
  EXPECT_EQ(shownrow(0).substr(0, 4), "Byte");
}

}  // namespace
