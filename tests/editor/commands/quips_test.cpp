// The quip table's layout and the Quip command through the dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/commands/quips.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/msgline.h"
#include "platform/crand.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

TEST(Quips, TheTableLayout) {
  bool newlines = false;
  for (int64_t i = 0; i < 10; ++i) {
    std::string q = quiptext(i);
    EXPECT_GE(q.size(), 7u) << i;
    EXPECT_LE(q.size(), 74u) << i;
    newlines |= q.find('\n') != std::string::npos;
  }
  EXPECT_TRUE(newlines);
  EXPECT_EQ(std::string(quiptext(10)), std::string(74, '.'));
  for (int64_t i = 11; i < 126; ++i) {
    std::string q = quiptext(i);
    EXPECT_GE(q.size(), 3u) << i;
    EXPECT_LE(q.size(), 296u) << i;
    EXPECT_EQ(q.front(), '(') << q;
  }
  std::string hk;
  // Thirty-six pairs make 72 bytes, so with its brackets entry 126 is 74 bytes long, the same
  // length as entries 10 and 131.
  for (int k = 0; k < 36; ++k) hk += "HK";
  EXPECT_EQ(std::string(quiptext(126)), "(" + hk + ")");
  EXPECT_EQ(std::string(quiptext(127)), "(" + std::string(72, 'N') + ")");
  EXPECT_EQ(std::string(quiptext(128)), "(" + std::string(71, '!') + "K)");
  EXPECT_EQ(std::string(quiptext(129)), "[" + std::string(72, 's') + "]");
  EXPECT_EQ(std::string(quiptext(130)), std::string(37, '[') + std::string(37, ']'));
  EXPECT_EQ(std::string(quiptext(131)), std::string(74, '\n'));
}

TEST(Quips, ShowCopyAndPaste) {
  TermTap tap;
  cmdsfresh("/f", "", 80, 6);
  // Reseeding after drawing two values makes the two ESC q presses below show quiptext(first %
  // quipsize) and then quiptext(second % quipsize).
  plat::srand(0);
  int first = plat::rand(), second = plat::rand();
  plat::srand(0);
  keysfeed(esc('q'));
  EXPECT_EQ(str(mesgtext()), quiptext(first % quipsize));
  EXPECT_EQ(shownrow(0).substr(0, 4), "Quip");
  keysfeed(esc('q'));  // again: leaves and shows another
  EXPECT_EQ(str(mesgtext()), quiptext(second % quipsize));
  // While a quip shows, its ESC q stays pending in the held keys; ESC a then takes the shown
  // message as the cut text, which Ctrl+Space pastes.
  EXPECT_EQ(str(keysheld()), "\x1bq");
  keysfeed(esc('a'));
  keysfeed(std::string(1, '\0'));  // Ctrl+Space leaves Quip and pastes
  EXPECT_EQ(bufnow(), quiptext(second % quipsize));
  EXPECT_EQ(str(keysheld()), "");
}

TEST(Quips, KillsGoOnCollectingAcrossIt) {
  TermTap tap;
  cmdsfresh("/f", "ab\ncd\n", 80, 6);
  // C-k kills "ab", Quip opens and closes, and the next C-k's newline joins the same cut text,
  // giving "ab\n".
  keysfeed("\x0b\x1bq\x0b");
  EXPECT_EQ(str(killtext()), "ab\n");
  EXPECT_EQ(str(keysheld()), "");
  // C-h is no scroll key here: it leaves and acts as the top-level C-h.
  keysfeed("\x1bq\x08");
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
}

}  // namespace
