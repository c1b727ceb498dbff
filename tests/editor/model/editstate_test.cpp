/*
 * Tests the global edit state: bufsthis is the buffer stored under filename() in filebufs(), so
 * changing the name switches buffers and each keeps its own cursor. The region is read from
 * markspot and the cursor by marklow and markhigh.
 */
#include "editor/model/editstate.h"

#include <gtest/gtest.h>

#include "editor/model/textbuf.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

TEST(EditState, CurrentBufferFollowsTheName) {
  editfresh(".", "");
  EXPECT_EQ(bufsleng(bufsthis()), 0);
  fileslot(filebufs(), txt("/w/a")) = bufsmake(txt("hello"));
  // The name is still ".", so this cursor belongs to the "." buffer.
  bufsthis().cursor = 0;
  filename() = txt("/w/a");
  EXPECT_EQ(str(bufstext(bufsthis())), "hello");
  bufsthis().cursor = 3;
  filename() = txt(".");
  EXPECT_EQ(bufsleng(bufsthis()), 0);
  filename() = txt("/w/a");
  EXPECT_EQ(bufsthis().cursor, 3u);
}

TEST(EditState, TextsStartEmptyAndReleaseTheOldOnStore) {
  Text old = txt("ab");
  keysheld() = old;
  // Two holders: the local old and the stored copy.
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

TEST(EditState, RegionEndsFromMarkAndCursor) {
  editfresh("/f", "0123456789");
  bufsthis().cursor = 4;
  // With markspot at -1, the region runs from the cursor to the end of the text.
  EXPECT_EQ(marklow(), 4);
  EXPECT_EQ(markhigh(), 10);
  markspot = 2;
  EXPECT_EQ(marklow(), 2);
  EXPECT_EQ(markhigh(), 4);
  markspot = 7;
  EXPECT_EQ(marklow(), 4);
  EXPECT_EQ(markhigh(), 7);
  // markspot is global, so it is set back to -1 for later tests.
  markspot = -1;
}

}  // namespace
