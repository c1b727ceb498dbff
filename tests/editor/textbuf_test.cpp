/*
 * Tests how the text buffer records its changed range [h, t) through inserts, deletes and loads,
 * checking the piece tree after each step. stepdo turns one op string into a buffer call, and
 * runsteps chains them from a fresh buffer, comparing bufshow and spanfault after each. The other
 * tests cover an empty tree, a load past the new end, reads outside the text and a cut at the end.
 */
#include "editor/textbuf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

// One step on a buffer: "+c@p" inserts c at p, "-@p" deletes at p, "=text"
// loads the text; then the expected "text [h, t)".
struct RangeStep {
  std::string op;
  std::string want;
};

TextBuf stepdo(TextBuf b, const std::string& op) {
  // A load leaves the cursor as it was; only "+" and "-" set it, from the number after '@'.
  if (op[0] == '=') return bufsload(std::move(b), bytes(op.substr(1)));
  size_t at = op.find('@');
  b.cursor = static_cast<uint32_t>(std::stoi(op.substr(at + 1)));
  // Any op not starting with '+' or '=' is a cut at the cursor.
  if (op[0] == '+') return bufsput(std::move(b), static_cast<unsigned char>(op[1]));
  return bufscut(std::move(b));
}

void runsteps(const std::string& original, const std::vector<RangeStep>& steps) {
  TextBuf b = bufsmake(bytes(original));
  // An unchanged buffer of n bytes shows the empty range [n, n).
  EXPECT_EQ(bufshow(b), original + " [" + std::to_string(original.size()) + ", " +
                            std::to_string(original.size()) + ")");
  for (const RangeStep& s : steps) {
    b = stepdo(std::move(b), s.op);
    EXPECT_EQ(bufshow(b), s.want) << "after " << s.op << " on " << original;
    EXPECT_EQ(spanfault(b.root), "");
  }
  spanfree(b.root);
}

TEST(TextBuf, ChangedRangeFollowsTheWorkedSequences) {
  // Deleting the X gives back the original text, so the range falls back to [6, 6).
  runsteps("abcdef", {{"+X@2", "abXcdef [2, 3)"}, {"-@2", "abcdef [6, 6)"}});
  // An insertion into an empty range is taken as it is, not narrowed.
  runsteps("abcdef", {{"+c@2", "abccdef [2, 3)"}});
  runsteps("abcdef",
           {{"+Z@1", "aZbcdef [1, 2)"}, {"+Y@4", "aZbcYdef [1, 5)"}, {"-@4", "aZbcdef [1, 2)"}, {"-@1", "abcdef [6, 6)"}});
  runsteps("abcdef", {{"-@5", "abcde [5, 5)"}, {"+f@5", "abcdef [5, 6)"}});
  runsteps("abc", {{"-@0", "bc [0, 0)"}, {"-@0", "c [1, 1)"}, {"-@0", " [0, 0)"}});
  runsteps("", {{"+x@0", "x [0, 1)"}, {"-@0", " [0, 0)"}});
  runsteps("abcdef", {{"=abXdef", "abXdef [2, 3)"}, {"=abcdef", "abcdef [6, 6)"}});
  runsteps("b,a", {{"=b,a", "b,a [2, 3)"}});
}

TEST(TextBuf, EmptyTreeAfterTheLastCut) {
  TextBuf b = bufsmake(bytes("x"));
  b = bufscut(std::move(b));
  // Cutting the only byte leaves no tree at all, a null root.
  EXPECT_EQ(b.root, nullptr);
}

TEST(TextBuf, LoadKeepsTheCursor) {
  TextBuf b = bufsmake(bytes("abcdef"));
  b.cursor = 5;
  b = bufsload(std::move(b), bytes("ab"));
  // The cursor stays at 5 though the new text has only two bytes.
  EXPECT_EQ(b.cursor, 5u);
  EXPECT_EQ(str(bufstext(b)), "ab");
  spanfree(b.root);
}

TEST(TextBuf, OffsetsOutsideTheTextReadAsNewlines) {
  TextBuf b = bufsmake(bytes("abc"));
  for (int64_t i : {-1, 3, 8}) EXPECT_EQ(bufschar(b, i), '\n') << i;
  EXPECT_EQ(bufschar(b, 1), 'b');
  // Overwriting at the end changes nothing.
  b.cursor = 3;
  b = bufsrepl(std::move(b), 'z');
  EXPECT_EQ(bufshow(b), "abc [3, 3)");
  EXPECT_EQ(b.cursor, 3u);
  b.cursor = 1;
  b = bufsrepl(std::move(b), 'z');
  EXPECT_EQ(bufshow(b), "azc [1, 2)");
  EXPECT_EQ(b.cursor, 1u);
  spanfree(b.root);
}

TEST(TextBuf, CutAtTheEndIsAnAssertion) {
  abortline(
      [] {
        TextBuf b = bufsmake(bytes("abc"));
        b.cursor = 3;
        // Cutting at the end fails an assertion in the piece tree, so it runs in a child process.
        bufscut(b);
      },
      "piecetree.cpp");
}

}  // namespace
