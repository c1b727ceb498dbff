/*
 * Runs each kind of journal edit on a fresh buffer "/f", undoes it with undostep and redoes it
 * with editredo. After each step it checks the text, the cursor and the typing mode. The last test
 * checks that replaying a malformed typing record stops the process with a fatal message.
 */
#include "editor/journal/replay.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/journal/edits.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

std::string now() { return str(bufstext(bufsthis())); }

TEST(Replay, IndentAndItsUndo) {
  editfresh("/f", "ab\n\ncd\n");
  // A space as the byte indents every line that starts in [0, 7) by one space and leaves the empty
  // line alone; a newline as the byte unindents instead.
  ASSERT_TRUE(editdent(0, 7, ' '));
  EXPECT_EQ(now(), " ab\n\n cd\n");
  // The record's first four bytes hold the end of the range, 7.
  EXPECT_EQ(editword(textpart(editlast()->elem.payload, 0, 4)), 7);
  EXPECT_EQ(bufsthis().cursor, 0u);
  undostep();
  EXPECT_EQ(now(), "ab\n\ncd\n");
  editredo();
  EXPECT_EQ(now(), " ab\n\n cd\n");
}

TEST(Replay, UnindentAndItsUndo) {
  editfresh("/f", " ab\n cd\n");
  ASSERT_TRUE(editdent(0, 8, '\n'));
  EXPECT_EQ(now(), "ab\ncd\n");
  undostep();
  EXPECT_EQ(now(), " ab\n cd\n");
}

// A line of one space is empty after the unindent; its undo gives it the
// space back, and leaves the line after the block alone.
TEST(Replay, UnindentUndoRestoresAOneSpaceLine) {
  const std::string text = " ab\n \n cd\n x\n";
  editfresh("/f", text);
  // The range 0 to 10 covers exactly the first three lines (4 + 2 + 4 bytes), so " x" lies outside
  // it and keeps its space.
  ASSERT_TRUE(editdent(0, 10, '\n'));
  EXPECT_EQ(now(), "ab\n\ncd\n x\n");
  undostep();
  EXPECT_EQ(now(), text);
  editredo();
  EXPECT_EQ(now(), "ab\n\ncd\n x\n");
  undostep();
  EXPECT_EQ(now(), text);
}

TEST(Replay, TypedByteKeepsTheTypingMode) {
  editfresh("/f", "ac");
  bufsthis().cursor = 1;
  edittype('b');
  EXPECT_EQ(now(), "abc");
  EXPECT_EQ(bufsthis().typemode, 1);
  EXPECT_EQ(bufsthis().cursor, 2u);
  undostep();
  EXPECT_EQ(now(), "ac");
  EXPECT_EQ(bufsthis().cursor, 1u);
}

TEST(Replay, BackspaceRedoneInOverwriteModeStillDeletes) {
  editfresh("/f", "abc");
  bufsthis().cursor = 2;
  editback();
  EXPECT_EQ(now(), "ac");
  undostep();
  EXPECT_EQ(now(), "abc");
  // Typing mode 0 is overwrite; the redo still deletes, and it leaves the mode as it found it.
  bufsthis().typemode = 0;
  editredo();
  EXPECT_EQ(now(), "ac");
  EXPECT_EQ(bufsthis().cursor, 1u);
  EXPECT_EQ(bufsthis().typemode, 0);
}

TEST(Replay, RepeatedInsertRedoneAtItsOffset) {
  editfresh("/f", "ab");
  bufsthis().cursor = 1;
  // The digits give the count: twelve x bytes go in at the cursor, and the record's payload is the
  // digits followed by the byte.
  ASSERT_TRUE(editputs(txt("12"), 'x'));
  EXPECT_EQ(now(), "a" + std::string(12, 'x') + "b");
  EXPECT_EQ(str(editlast()->elem.payload), "12x");
  undostep();
  EXPECT_EQ(now(), "ab");
  // Moving the cursor first shows that the redo inserts at the recorded offset 1, not at the
  // cursor.
  bufsthis().cursor = 2;
  editredo();
  EXPECT_EQ(now(), "a" + std::string(12, 'x') + "b");
  // No digits insert nothing, yet make a record.
  ASSERT_TRUE(editputs(Text(), 'y'));
  EXPECT_EQ(now(), "a" + std::string(12, 'x') + "b");
  EXPECT_EQ(editlast()->elem.kind, kindputs);
}

TEST(Replay, KillAndPasteAndTheirUndo) {
  editfresh("/f", "abcdef");
  bufsthis().cursor = 1;
  editkill(txt("bcd"));
  EXPECT_EQ(now(), "aef");
  EXPECT_EQ(bufsthis().cursor, 1u);
  undostep();
  EXPECT_EQ(now(), "abcdef");
  EXPECT_EQ(bufsthis().cursor, 1u);
  bufsthis().cursor = 6;
  ASSERT_TRUE(edityank(txt("XY")));
  EXPECT_EQ(now(), "abcdefXY");
  EXPECT_EQ(bufsthis().cursor, 8u);
  // An empty paste changes nothing but is a record all the same.
  ASSERT_TRUE(edityank(Text()));
  EXPECT_EQ(editlast()->elem.kind, kindyank);
  // The first undo reverts the empty paste, and the second reverts the XY paste.
  undostep();
  undostep();
  EXPECT_EQ(now(), "abcdef");
}

TEST(Replay, ReplaceAllUndoneExactly) {
  struct Case {
    std::string text;
    int64_t from, to;
    std::string pattern, replacement, replaced;
  } cases[] = {
      {"ab ab xx", 0, 8, "ab", "x", "x x xx"},
      {"xax", 0, 3, "a", "x", "xxx"},
      {"ab ab ab", 2, 6, "ab", "", "ab  ab"},
      {"aaa", 0, 3, "a", "aa", "aaaaaa"},
      {"a,b", 0, 3, "z", "y", "a,b"},
  };
  // Replace-all acts only inside [from, to): in the third case that range is " ab ", so only the
  // middle "ab" goes. A pattern with no match still succeeds and still moves the cursor to from.
  for (const Case& c : cases) {
    editfresh("/f", c.text);
    bufsthis().cursor = static_cast<uint32_t>(c.to);
    ASSERT_TRUE(editswap(c.from, c.to, txt(c.pattern), txt(c.replacement)));
    EXPECT_EQ(now(), c.replaced);
    EXPECT_EQ(bufsthis().cursor, static_cast<uint32_t>(c.from));
    undostep();
    EXPECT_EQ(now(), c.text) << c.text << " " << c.pattern;
    editredo();
    EXPECT_EQ(now(), c.replaced);
  }
}

TEST(Replay, BadTypingRecordIsAFatalStop) {
  // runchild runs the body in a separate process so that its abort and output can be checked;
  // edittodo replays the pushed record by its number.
  ChildEnd end = runchild([] {
    editfresh("/f", "ab");
    EditRecord* r = editpush(EditEntry{filename(), txt("?ab"), 0, 0, kindtype});
    edittodo(r->elem.numb);
  });
  EXPECT_TRUE(end.aborted);
  EXPECT_EQ(end.out, "QUONFAIL: Bad oper type in edittodo\n");
}

}  // namespace
