// The keys every modal command takes alike, whichever one is open: ESC a
// copies its prompt, ESC z the whole text, ESC u and ESC k set the colours,
// and C-g leaves it.
#include "editor/commands/modal.h"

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

TEST(ModalKeys, TapsAndPinkShareThem) {
  TermTap quiet;
  cmdsfresh("/f", "text", 40, 6);
  keysfeed("\x1bt12\x1b" "a");
  EXPECT_EQ(str(killtext()), "12");
  keysfeed(esc('z'));
  EXPECT_EQ(str(killtext()), "text");
  EXPECT_EQ(str(keysheld()), "\x1bt");
  pinkword = 5;
  keysfeed(esc('u'));
  EXPECT_EQ(pinkword, pinkinit);
  keysfeed(esc('k'));
  EXPECT_NE(pinkword, pinkinit);
  EXPECT_EQ(str(keysheld()), "\x1bt");
  keysfeed(ctrl('G'));
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/f");
}

}  // namespace
