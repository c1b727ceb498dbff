// Taps (ESC t), fed keys through the dispatcher as the input pump feeds
// them: a typed count, then the key it inserts that many times.
#include "editor/commands/editing.h"

#include <gtest/gtest.h>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

TEST(Taps, InsertsAKeyATypedNumberOfTimes) {
  TermTap quiet;
  struct Taps {
    std::string keys, want;
    bool open;  // the prompt stays
  } cases[] = {
      {"\x1bt12x", "xxxxxxxxxxxx", false},
      {"\x1btx", "", false},
      {"\x1bt3\n", "\n\n\n", false},
      {"\x1bt1\x7f" "2y", "yy", false},  // DEL drops a digit
      {"\x1bt4\x07y", "y", false},        // C-g leaves without inserting
      {"\x1bt2\x08", "", true},           // C-h rings and stays
      {"\x1bt2\x1b[A", "", true},         // so does an arrow key
      {"\x1bt2\x1bt", "", true},          // and its own key again
      {"\x1bt99999999999999999999z", "", true},  // past the limit: the bell
  };
  for (const Taps& c : cases) {
    cmdsfresh("/f", "", 40, 6);
    keysfeed(c.keys);
    EXPECT_EQ(bufnow(), c.want) << c.keys;
    EXPECT_EQ(str(keysheld()), c.open ? "\x1bt" : "") << c.keys;
  }
  // Mode keys do not change the byte: Taps inserts it as typed.
  cmdsfresh("/f", "", 40, 6);
  keysmode = 1;
  keysfeed("\x1bt2a");
  EXPECT_EQ(bufnow(), "aa");
  // One undo takes the whole run back.
  keysfeed(ctrl('_'));
  EXPECT_EQ(bufnow(), "");
}

}  // namespace
