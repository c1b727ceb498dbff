#include "editor/model/textbuf.h"

#include <gtest/gtest.h>

#include <random>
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
  if (op[0] == '=') return bufsload(std::move(b), txt(op.substr(1)));
  size_t at = op.find('@');
  b.cursor = static_cast<uint32_t>(std::stoi(op.substr(at + 1)));
  if (op[0] == '+') return bufsput(std::move(b), static_cast<unsigned char>(op[1]));
  return bufscut(std::move(b));
}

void runsteps(const std::string& original, const std::vector<RangeStep>& steps) {
  TextBuf b = bufsmake(txt(original));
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
  runsteps("abcdef", {{"+X@2", "abXcdef [2, 3)"}, {"-@2", "abcdef [6, 6)"}});
  // An insertion into an empty range is taken as it is, not narrowed.
  runsteps("abcdef", {{"+c@2", "abccdef [2, 3)"}});
  runsteps("abcdef",
           {{"+Z@1", "aZbcdef [1, 2)"}, {"+Y@4", "aZbcYdef [1, 5)"}, {"-@4", "aZbcdef [1, 2)"}, {"-@1", "abcdef [6, 6)"}});
  runsteps("abcdef", {{"-@5", "abcde [5, 5)"}, {"+f@5", "abcdef [5, 6)"}});
  // The range stays where the bytes went: a collapse to the end would claim
  // that "c" begins as the original does.
  runsteps("abc", {{"-@0", "bc [0, 0)"}, {"-@0", "c [0, 0)"}, {"-@0", " [0, 0)"}});
  runsteps("", {{"+x@0", "x [0, 1)"}, {"-@0", " [0, 0)"}});
  runsteps("abcdef", {{"=abXdef", "abXdef [2, 3)"}, {"=abcdef", "abcdef [6, 6)"}});
  runsteps("b,a", {{"=b,a", "b,a [2, 3)"}});
}

// In a text whose length differs from the original's, the range never loses
// a change: a put away from an empty range widens it, and a forward scan
// that meets the range's end stops there. Otherwise "abab" over "abaa" read
// as unchanged (so it could not be saved), and a range ran past the text.
TEST(TextBuf, RangeKeepsEveryChangeInAResizedText) {
  runsteps("abaa", {{"-@2", "aba [3, 3)"},
                    {"-@2", "ab [2, 2)"},
                    {"+b@1", "abb [2, 3)"},
                    {"+a@2", "abab [3, 4)"}});
  runsteps("babb", {{"+a@1", "baabb [1, 2)"},
                    {"+b@2", "bababb [3, 5)"},
                    {"+b@6", "bababbb [3, 6)"},
                    {"+b@6", "bababbbb [3, 7)"}});
  runsteps("abc", {{"-@0", "bc [0, 0)"}, {"-@0", "c [0, 0)"}, {"+b@1", "cb [0, 2)"}, {"+c@2", "cbc [0, 1)"}});
}

TEST(TextBuf, EmptyTreeAfterTheLastCut) {
  TextBuf b = bufsmake(txt("x"));
  b = bufscut(std::move(b));
  EXPECT_EQ(b.root, nullptr);
}

TEST(TextBuf, LoadKeepsTheCursor) {
  TextBuf b = bufsmake(txt("abcdef"));
  b.cursor = 5;
  b = bufsload(std::move(b), txt("ab"));
  EXPECT_EQ(b.cursor, 5u);
  EXPECT_EQ(str(bufstext(b)), "ab");
  spanfree(b.root);
}

// A buffer shown from a file's head takes the whole text: unchanged (its
// original the whole text, the changed range empty at its end), one run,
// with the cursor, the view and the mode it had.
TEST(TextBuf, GrowOntoTheWholeTextKeepsCursorViewAndMode) {
  TextBuf b = bufsmake(txt("abc\nde"));
  b.cursor = 4;
  b.viewfrom = 4;
  b.typemode = 0;
  b = bufsgrow(std::move(b), txt("abc\ndefgh\n"));
  EXPECT_EQ(bufshow(b), "abc\ndefgh\n [10, 10)");
  EXPECT_EQ(str(b.original), "abc\ndefgh\n");
  EXPECT_EQ(spanfault(b.root), "");
  EXPECT_EQ(b.cursor, 4u);
  EXPECT_EQ(b.viewfrom, 4u);
  EXPECT_EQ(b.viewstop, viewunknown);
  EXPECT_EQ(b.typemode, 0);
  spanfree(b.root);
}

TEST(TextBuf, OffsetsOutsideTheTextReadAsNewlines) {
  TextBuf b = bufsmake(txt("abc"));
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
        TextBuf b = bufsmake(txt("abc"));
        b.cursor = 3;
        bufscut(b);
      },
      "textbuf.cpp");
}

std::string drawtext(std::mt19937& rng, size_t most, const char* alphabet) {
  std::string s(rng() % (most + 1), ' ');
  for (char& c : s) c = alphabet[rng() % std::char_traits<char>::length(alphabet)];
  return s;
}

void samerange(const TextBuf& b, const RangeModel& m, const std::string& what) {
  ASSERT_EQ(bufshow(b), m.text + " [" + std::to_string(m.head) + ", " + std::to_string(m.tail) + ")") << what;
  ASSERT_EQ(b.cursor, m.cursor) << what;
  ASSERT_EQ(spanfault(b.root), "") << what;
}

// A whole-text load gives the range the byte-by-byte load gives, on random
// texts over few letters (long common stretches, repeats), originals among
// them, and the worked case 'b,a'.
TEST(TextBuf, LoadMatchesTheByteByByteRules) {
  std::mt19937 rng(3);
  const char* alphabets[] = {"ab", "a", "ab,\n", "abcdefgh"};
  for (int round = 0; round < 4000; ++round) {
    const char* alpha = alphabets[round % 4];
    std::string original = round == 0 ? "b,a" : drawtext(rng, 24, alpha);
    std::string text = round == 0 ? "b,a" : round % 5 == 0 ? original : drawtext(rng, 24, alpha);
    if (round % 7 == 0 && !original.empty()) text = original.substr(rng() % original.size());
    TextBuf b = bufsmake(txt(original));
    b.cursor = static_cast<uint32_t>(rng() % (original.size() + 1));
    RangeModel m = rangemodel(original);
    m.cursor = b.cursor;
    b = bufsload(std::move(b), txt(text));
    modelload(m, text);
    samerange(b, m, original + " <- " + text);
    spanfree(b.root);
  }
}

// Inserts and cuts of many bytes at once, one by one and whole loads mixed
// on random originals: every range is the one the single-byte steps give.
TEST(TextBuf, BulkEditsMatchTheByteByByteRules) {
  std::mt19937 rng(5);
  const char* alphabets[] = {"ab", "a", "abc\n", "xyz"};
  for (int round = 0; round < 600; ++round) {
    const char* alpha = alphabets[round % 4];
    std::string original = drawtext(rng, 30, alpha);
    TextBuf b = bufsmake(txt(original));
    RangeModel m = rangemodel(original);
    for (int step = 0; step < 20; ++step) {
      int64_t len = static_cast<int64_t>(m.text.size());
      int64_t at = static_cast<int64_t>(rng() % (len + 1));
      b.cursor = static_cast<uint32_t>(at);
      m.cursor = at;
      std::string what;
      switch (rng() % 5) {
        case 0:
        case 1: {
          // Often a piece of the original, so the insert matches it somewhere.
          std::string x = drawtext(rng, 12, alpha);
          if (rng() % 2 && !original.empty()) {
            size_t from = rng() % original.size();
            x = original.substr(from, rng() % (original.size() - from + 1));
          }
          b = bufsputs(std::move(b), txt(x));
          for (char c : x) {
            modelput(m, c);
            m.cursor += 1;
          }
          what = "put " + x;
          break;
        }
        case 2: {
          if (at == len) continue;
          int64_t n = 1 + static_cast<int64_t>(rng() % (len - at));
          b = bufscuts(std::move(b), n);
          for (int64_t k = 0; k < n; ++k) modelcut(m);
          what = "cut " + std::to_string(n);
          break;
        }
        case 3: {
          std::string x = rng() % 2 ? drawtext(rng, 30, alpha) : original;
          b = bufsload(std::move(b), txt(x));
          modelload(m, x);
          what = "load " + x;
          break;
        }
        default: {
          char c = alpha[rng() % std::char_traits<char>::length(alpha)];
          b = bufsput(std::move(b), static_cast<unsigned char>(c));
          modelput(m, c);
          what = std::string("put one ") + c;
        }
      }
      samerange(b, m, original + ": " + what + " at " + std::to_string(at));
    }
    spanfree(b.root);
  }
}

}  // namespace
