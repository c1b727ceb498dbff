// The key dispatcher with the commands it runs, fed keys as the input pump
// feeds them: typing through the input modes, the rows it handles itself,
// the cut text, and the keys it drops without a sound (Taps, the colour
// commands and the keys the modal commands share are tested in their rooms:
// commands/editing_test, colours_test and modal_test). The cases that are keys and their outcome alone
// (overwrite mode, backspace and delete, kills into one cut text, undo and
// redo) are rows of dispatch.keys.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/commands/modal.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/cells.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

// True when the output is one beep and nothing else: no redraw.
bool beeped(TermTap& tap) { return tap.take() == "\a"; }
// True when the output holds no beep but a redraw.
bool redrawn(TermTap& tap) {
  std::string out = tap.take();
  return !out.empty() && out.find('\a') == std::string::npos;
}

TEST(Dispatch, TypesThroughTheInputModes) {
  TermTap quiet;
  struct Mode {
    const char* key;
    uint64_t mode;
    std::string typed, want;
  } modes[] = {
      {"\x1by", 3, "aZ~ \n", "aZ~ \n"},
      {"\x1br", 1, "a~ \n", "\xe1\xfe \n"},
      {"\x1bg", 2, "aAj,0] \n", std::string("\x01\x01\x00\x0a\x97\xff\x20\x0a", 8)},
  };
  for (const Mode& m : modes) {
    cmdsfresh("/f", "", 40, 6);
    keysmode = m.mode == 3 ? 1 : 3;  // so that the key changes the mode
    keysfeed(m.key);
    EXPECT_EQ(keysmode, m.mode);
    keysfeed(m.typed);
    EXPECT_EQ(bufnow(), m.want) << m.key;
  }
}

TEST(Dispatch, ModeKeysBeepWhenTheModeIsSetAlready) {
  TermTap quiet;
  for (const char* key : {"\x1br", "\x1bg", "\x1by"}) {
    cmdsfresh("/f", "", 40, 6);
    TermTap tap;
    keysfeed(key);
    tap.take();
    keysfeed(key);
    EXPECT_TRUE(beeped(tap)) << key + 1;
  }
}

TEST(Dispatch, KillTheMarkedRegion) {
  TermTap tap;
  cmdsfresh("/f", "0123456789\nabc", 40, 6);
  keysfeed(ctrl('K'));
  EXPECT_EQ(str(killtext()), "0123456789");
  // The region alone becomes the cut text, even right after a kill.
  bufsthis().cursor = 3;
  markspot = 1;
  keysfeed(ctrl('K'));
  EXPECT_EQ(str(killtext()), "ab");
  EXPECT_EQ(bufnow(), "\nc");
  EXPECT_EQ(cursnow(), 1);
  EXPECT_EQ(markspot, -1);
  EXPECT_EQ(str(mesgtext()), "/f");
  keysfeed(ctrl('K'));  // the rest of the line joins it
  EXPECT_EQ(str(killtext()), "abc");
  // A mark after the cursor: the same region.
  cmdsfresh("/f", "0123456789", 40, 6);
  bufsthis().cursor = 2;
  markspot = 5;
  keysfeed(ctrl('K'));
  EXPECT_EQ(str(killtext()), "234");
  EXPECT_EQ(bufnow(), "0156789");
}

TEST(Dispatch, WholeTextAndMessageIntoTheCutText) {
  TermTap tap;
  cmdsfresh("/f", "abc", 40, 6);
  keysfeed(esc('z'));
  EXPECT_EQ(str(killtext()), "abc");
  EXPECT_EQ(tap.take(), "");  // no redraw
  keysfeed(std::string("\0", 1));
  EXPECT_EQ(bufnow(), "abcabc");
  showmesg(txt("message"));
  tap.take();
  keysfeed(esc('a'));
  EXPECT_EQ(str(killtext()), "message");
  EXPECT_EQ(tap.take(), "");
}

TEST(Dispatch, RowsItHandlesItself) {
  TermTap tap;
  cmdsfresh("/f", "abc", 40, 6);
  keysfeed(ctrl('G'));
  EXPECT_TRUE(beeped(tap));
  keysfeed(ctrl('H'));  // C-h with the message at its start
  EXPECT_TRUE(beeped(tap));
  showmesg(txt(std::string(60, 'm')));
  EXPECT_GT(mesgleft, 0);
  keysfeed(ctrl('H'));
  EXPECT_EQ(mesgleft, 0);
  EXPECT_TRUE(redrawn(tap));
  keysfeed(ctrl('T'));  // C-t scrolls one on
  EXPECT_EQ(mesgleft, 1);
  EXPECT_TRUE(redrawn(tap));
  keysfeed(esc(ctrl('G')));  // Esc, C-g: gone without a sound
  EXPECT_EQ(tap.take(), "");
  EXPECT_EQ(str(keysheld()), "");
}

TEST(Dispatch, CtrlTScrollsOrBeeps) {
  static int drawn;
  auto fresh = [] {
    screenfresh("/f", "text", 10, 4);
    drawn = 0;
    drawhook = [] { ++drawn; };
  };
  fresh();
  showmesg(txt("abcdefgh"));
  mesgleft = 3;
  killgap = 0;
  TermTap tap;
  keysfeed(ctrl('T'));
  EXPECT_EQ(mesgleft, 4);
  EXPECT_EQ(drawhook, &showhint);
  EXPECT_EQ(killgap, 1);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_NE(tap.take(), "");  // the default screen, redrawn
  drawhook = [] { ++drawn; };
  keysfeed(ctrl('T'));
  EXPECT_EQ(mesgleft, 4);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(tap.take(), "\a");
  // While drawmute is set the scroll happens without a redraw.
  fresh();
  showmesg(txt("abcdefgh"));
  mesgleft = 0;
  drawmute = 1;
  keysfeed(ctrl('T'));
  EXPECT_EQ(mesgleft, 1);
  EXPECT_EQ(drawn, 0);
  drawmute = 0;
}

TEST(Dispatch, DropsWhatMatchesNothing) {
  TermTap quiet;
  // Keys without a row: no beep, no redraw, nothing pending after.
  for (std::string key : {"\x0d", "\x0f", "\x11", "\x13", "\x16", "\x19", "\x1a", "\x1b" "A", "\x1b" "5", "\x1b\x1b",
                          "\x80", "\x1b[2~", "\xc3\xa9"}) {
    cmdsfresh("/f", "abc", 40, 6);
    TermTap tap;
    keysfeed(key);
    EXPECT_EQ(tap.take(), "") << testing::PrintToString(key);
    EXPECT_EQ(str(keysheld()), "");
    EXPECT_EQ(bufnow(), "abc");
  }
}

TEST(Dispatch, ControlSequencesWaitForTheirFinalByte) {
  TermTap quiet;
  cmdsfresh("/f", "ab\ncd", 40, 6);
  bufsthis().cursor = 4;
  keysfeed("\x1b[1");
  EXPECT_EQ(str(keysheld()), "\x1b[1");
  keysfeed("A");
  EXPECT_EQ(cursnow(), 1);
  EXPECT_EQ(str(keysheld()), "");
  // Ctrl+G inside one is collected too, until a final byte comes.
  keysfeed("\x1b[\x07");
  EXPECT_EQ(str(keysheld()), "\x1b[\x07");
  keysfeed("x");
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(bufnow(), "ab\ncd");
}

TEST(Dispatch, ModalFrameLeavesThreeWays) {
  TermTap tap;
  cmdsfresh("/f", "abc", 40, 6);
  keysheld() = txt("\x1btxy");
  EXPECT_EQ(str(modalrest(2)), "xy");
  EXPECT_EQ(str(keysheld()), "\x1bt");
  modalleave();
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
  modalpass(txt("\x05"));
  EXPECT_EQ(cursnow(), 3);
  modalshow(txt("\x01"));
  EXPECT_EQ(cursnow(), 0);
}

// Random runs of this stage's keys (the file commands aside) on a small
// screen: after every key the piece tree is sound, the cursor inside the
// text and on screen, nothing but an unfinished sequence pending; in the
// end every change undoes back to the original text and redoes to the last.
TEST(Dispatch, RandomKeysKeepTheBufferSound) {
  TermTap tap;
  const std::string keys[] = {
      std::string(1, '\0'), "\x01", "\x02", "\x04", "\x05", "\x06", "\x07", "\x08", "\x0b", "\x0c", "\x0e",
      "\x10",  "\x12",  "\x14",  "\x15",  "\x18",   "\x1c",   "\x1f",   "\x7f",   "\n",     "\x1b" "a", "\x1b" "f",
      "\x1bg", "\x1bh", "\x1bk", "\x1bp", "\x1br",  "\x1bu",  "\x1by",  "\x1b[A", "\x1b[B", "\x1b[C",
      "\x1b[D", "\x1bt", "\x1b\x07", "\x1b[1;5B", "\t", "\x0d", "\x80",
  };
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    const std::string original = textlines(3000, seed) + (seed % 2 ? "tail without a newline" : "");
    cmdsfresh("/f", original, 7 + seed * 3, 3 + seed);
    for (int step = 0; step < 3000; ++step) {
      uint32_t pick = rng() % 100;
      std::string key = pick < 35 ? std::string(1, static_cast<char>(' ' + rng() % 95))  // typed, digits for Taps too
                                  : keys[rng() % std::size(keys)];
      keysfeed(key);
      tap.take();  // the screen's bytes, drained before the pipe fills
      const TextBuf& b = bufsthis();
      std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " key " +
                          testing::PrintToString(key);
      ASSERT_EQ(spanfault(b.root), "") << where;
      ASSERT_LE(int64_t{b.cursor}, bufsleng(b)) << where;
      ASSERT_TRUE(viewsees(b)) << where;
      const std::string held = str(keysheld());
      ASSERT_TRUE(held.empty() || held == "\x1bt" || held == "\x1bp" || held == "\t")
          << where << " " << testing::PrintToString(held);
    }
    keysfeed(ctrl('G'));  // out of Taps, Pink or the buffer chooser, should one be open
    tap.take();
    const std::string last = bufnow();
    ASSERT_NE(last, original) << "seed " << seed << ": no key changed the text";
    int undos = 0;
    for (; undos < 5000 && tap.take().find('\a') == std::string::npos; ++undos) keysfeed(ctrl('_'));
    EXPECT_EQ(bufnow(), original) << "seed " << seed << " after " << undos << " undos";
    for (int redos = 0; redos < 5000 && tap.take().find('\a') == std::string::npos; ++redos) keysfeed(ctrl('R'));
    EXPECT_EQ(bufnow(), last) << "seed " << seed;
  }
}

}  // namespace
