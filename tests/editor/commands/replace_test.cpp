// Replace through the dispatcher: the two prompts, the range the mark or
// the cursor gives, the cursor afterwards, and undo and redo, against a
// plain replace-all over std::string on random texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

const std::string swapkey = "\x1bx";

// Every occurrence of pattern in [from, to) of text replaced, left to right,
// without overlap.
std::string replaceall(const std::string& text, int64_t from, int64_t to, const std::string& pattern,
                       const std::string& replacement) {
  std::string out = text.substr(0, static_cast<size_t>(from));
  size_t i = static_cast<size_t>(from), end = static_cast<size_t>(to);
  while (i < end) {
    if (i + pattern.size() <= end && text.compare(i, pattern.size(), pattern) == 0) {
      out += replacement;
      i += pattern.size();
    } else {
      out += text[i++];
    }
  }
  return out + text.substr(end);
}

TEST(Replace, PromptsAndTheirKeys) {
  TermTap tap;
  cmdsfresh("/f", "ab ab\nab", 40, 6);
  keysfeed(swapkey);
  EXPECT_EQ(shownrow(0).substr(0, 4), "Swap");
  keysfeed("\t");  // nothing typed: the Swap prompt stays
  EXPECT_EQ(shownrow(0).substr(0, 4), "Swap");
  keysfeed("abc\x7f\t");
  EXPECT_EQ(str(seektext()), "ab");
  EXPECT_EQ(shownrow(0).substr(0, 4), "With");
  EXPECT_EQ(str(mesgtext()), "");
  tap.take();
  keysfeed("\x7f");  // DEL on an empty prompt: the bell alone
  EXPECT_EQ(tap.take(), "\a");
  keysfeed("\x1b[A\x01!");  // other keys are dropped; "!" is typed
  EXPECT_EQ(str(mesgtext()), "!");
  EXPECT_EQ(cursnow(), 0);
  keysfeed(esc('a'));
  EXPECT_EQ(str(killtext()), "!");
  keysfeed("\t");
  EXPECT_EQ(bufnow(), "! !\n!");
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
  EXPECT_EQ(shownrow(0).substr(0, 4), "File");
  EXPECT_EQ(str(seektext()), "ab");  // kept until the next ESC x
}

TEST(Replace, PatternsWithNewlinesEmptyReplacementsAndInputModes) {
  TermTap tap;
  cmdsfresh("/f", "a \nb\nc", 40, 6);
  keysfeed(swapkey + " \n\t\t");  // a blank and Enter, replaced by nothing
  EXPECT_EQ(bufnow(), "ab\nc");
  // In input mode 1 a letter enters as that byte plus 128; blank and
  // newline enter unchanged.
  cmdsfresh("/f", "a\xe1 a", 40, 6);
  keysmode = 1;
  keysfeed(swapkey + "a\tb \t");
  EXPECT_EQ(bufnow(), "a\xe2  a");
}

TEST(Replace, CancelLeavesTheTextAndClearsTheMark) {
  TermTap tap;
  cmdsfresh("/f", "ab ab", 40, 6);
  markspot = 3;
  keysfeed(swapkey + "ab\tx\x07");
  EXPECT_EQ(bufnow(), "ab ab");
  EXPECT_EQ(markspot, -1);
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(seektext()), "ab");
  keysfeed(swapkey);  // starts again at Swap
  EXPECT_EQ(str(seektext()), "");
  EXPECT_EQ(shownrow(0).substr(0, 4), "Swap");
}

// Both prompts: every byte past the 63rd is refused with a bell of its
// own, and the prompt keeps its 63.
TEST(Replace, EveryBytePastTheSixtyThirdRingsTheBell) {
  TermTap tap;
  cmdsfresh("/f", "abc", 40, 6);
  for (const std::string& before : {std::string(), std::string("a\t")}) {
    keysfeed(swapkey + before + std::string(63, 'q'));
    EXPECT_EQ(tap.take().find('\a'), std::string::npos);
    for (int more = 1; more <= 3; ++more) {
      keysfeed("r");
      EXPECT_EQ(tap.take(), "\a") << before << more;
      EXPECT_EQ(str(mesgtext()), std::string(63, 'q'));
    }
    keysfeed(ctrl('G'));
  }
}

TEST(Replace, RangeCursorUndoAndRedoAgreeWithAPlainReplaceAll) {
  std::mt19937_64 rng(29);
  const std::string bytes = "ab\n";
  auto pick = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += bytes[rng() % bytes.size()];
    return s;
  };
  for (int round = 0; round < 400; ++round) {
    std::string text = pick(rng() % 30), pattern = pick(1 + rng() % 3), replacement = pick(rng() % 4);
    int64_t leng = static_cast<int64_t>(text.size());
    int64_t cursor = static_cast<int64_t>(rng() % (text.size() + 1));
    int64_t mark = rng() % 3 == 0 ? -1 : static_cast<int64_t>(rng() % (text.size() + 1));
    int64_t from = mark == -1 || cursor < mark ? cursor : mark;
    int64_t to = mark == -1 ? leng : cursor > mark ? cursor : mark;
    std::string want = replaceall(text, from, to, pattern, replacement);
    // What the editor did, read while its screen output is taken away.
    std::string done, undone, redone;
    int64_t donecursor, redonecursor, markafter;
    {
      TermTap tap;
      cmdsfresh("/f", text, 40, 6);
      bufsthis().cursor = static_cast<uint32_t>(cursor);
      markspot = mark;
      keysfeed(swapkey + pattern + "\t" + replacement + "\t");
      done = bufnow();
      donecursor = cursnow();
      markafter = markspot;
      keysfeed(ctrl('_'));
      undone = bufnow();
      keysfeed(ctrl('R'));
      redone = bufnow();
      redonecursor = cursnow();
    }
    std::string what = "[" + text + "] @" + std::to_string(cursor) + " mark " + std::to_string(mark) + " /" +
                       pattern + "/" + replacement + "/";
    ASSERT_EQ(done, want) << what;
    ASSERT_EQ(donecursor, cursor > from ? from : cursor) << what;
    ASSERT_EQ(markafter, -1) << what;
    ASSERT_EQ(undone, text) << what << " undone";
    ASSERT_EQ(redone, want) << what << " redone";
    ASSERT_EQ(redonecursor, from) << what << " redone";
  }
}

}  // namespace
