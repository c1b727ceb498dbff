/*
 * Tests the editor's shared state: the current buffer is looked up anew from the file name,
 * storing a held text drops the old one's reference, a name with no buffer aborts, and the bell
 * writes byte 7.
 */
#include "editor/editstate.h"

#include <gtest/gtest.h>

#include "editor/msgline.h"
#include "editor/textbuf.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

TEST(EditState, CurrentBufferFollowsTheName) {
  editfresh(".", "");
  EXPECT_EQ(bufsleng(bufsthis()), 0);
  fileslot(filebufs(), txt("/w/a")) = bufsmake(txt("hello"));
  bufsthis().cursor = 0;
  filename() = txt("/w/a");
  EXPECT_EQ(str(bufstext(bufsthis())), "hello");
  bufsthis().cursor = 3;
  filename() = txt(".");
  EXPECT_EQ(bufsleng(bufsthis()), 0);
  filename() = txt("/w/a");
  // The cursor set to 3 stayed with the "/w/a" buffer while "." was current.
  EXPECT_EQ(bufsthis().cursor, 3u);
}

TEST(EditState, TextsStartEmptyAndReleaseTheOldOnStore) {
  Text old = txt("ab");
  keysheld() = old;
  // Two references: the local and the stored copy.
  EXPECT_EQ(old.rec->count, 2u);
  keysheld() = Text();
  EXPECT_EQ(old.rec->count, 1u);
}

TEST(EditState, CurrentBufferWithoutEntryIsAnAssertion) {
  abortline(
      [] {
        editfresh(".", "");
        filename() = txt("/nowhere");
        bufsthis();
      },
      "editstate.cpp");
}

TEST(EditState, BellIsByteSeven) {
  TermTap tap;
  ringbell();
  EXPECT_EQ(tap.take(), "\a");
}

}  // namespace
