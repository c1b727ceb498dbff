#include "editor/model/bufedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "foundation/search.h"
#include "foundation/textfind.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

class BufEdit : public testing::Test {
 protected:
  TextBuf& make(const std::string& text, int64_t cursor) {
    termcols = 10;
    termrows = 5;
    spanfree(buf.root);
    buf = bufsmake(txt(text));
    buf.cursor = static_cast<uint32_t>(cursor);
    buf.viewstop = 3;
    return buf;
  }
  ~BufEdit() override { spanfree(buf.root); }
  TextBuf buf = bufsmake(Text());
};

TEST_F(BufEdit, BackAtZeroChangesNothing) {
  buf = bufsback(make("ab", 0));
  EXPECT_EQ(bufshow(buf), "ab [2, 2)");
  EXPECT_EQ(buf.viewstop, 3u);
}

TEST_F(BufEdit, BackDeletesInInsertModeAndOnlyMovesInOverwrite) {
  buf = bufsback(make("abc", 2));
  EXPECT_EQ(bufshow(buf), "ac [1, 1)");
  EXPECT_EQ(buf.cursor, 1u);
  EXPECT_EQ(buf.viewstop, viewunknown);
  make("abc", 2).typemode = 0;
  buf = bufsback(buf);
  EXPECT_EQ(bufshow(buf), "abc [3, 3)");
  EXPECT_EQ(buf.cursor, 1u);
  EXPECT_EQ(buf.viewstop, 3u);
}

TEST_F(BufEdit, OverAtTheEndOnlyMarksTheView) {
  buf = bufsover(make("ab", 2), 'x');
  EXPECT_EQ(bufshow(buf), "ab [2, 2)");
  EXPECT_EQ(buf.cursor, 2u);
  EXPECT_EQ(buf.viewstop, viewunknown);
  buf = bufsover(make("ab", 0), 'x');
  EXPECT_EQ(bufshow(buf), "xb [0, 1)");
  EXPECT_EQ(buf.cursor, 1u);
}

TEST_F(BufEdit, ByteFeedAndRubs) {
  buf = bufsbyte(make("ab", 1), 'x');
  EXPECT_EQ(bufshow(buf), "axb [1, 2)");
  EXPECT_EQ(buf.cursor, 2u);
  buf = bufsfeed(make("ab", 1), txt("xyz"));
  EXPECT_EQ(bufshow(buf), "axyzb [1, 4)");
  EXPECT_EQ(buf.cursor, 4u);
  EXPECT_EQ(buf.viewstop, viewunknown);
  buf = bufsrubs(make("abcd", 1), 2);
  EXPECT_EQ(bufshow(buf), "ad [1, 1)");
  EXPECT_EQ(buf.cursor, 1u);
  buf = bufsrubs(make("abcd", 1), 0);
  EXPECT_EQ(bufshow(buf), "abcd [4, 4)");
  EXPECT_EQ(buf.viewstop, viewunknown);
}

TEST_F(BufEdit, LinerestTable) {
  struct Case {
    std::string text;
    int64_t cursor;
    std::string want;
  } cases[] = {
      {"ab\ncd", 0, "ab"}, {"ab\ncd", 2, "\n"}, {"ab\ncd", 3, "cd"}, {"ab\ncd", 5, ""}, {"ab\ncd", 4, "d"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(linerest(make(c.text, c.cursor))), c.want) << c.text << " @" << c.cursor;
}

TEST_F(BufEdit, EndsTable) {
  struct Case {
    std::string text;
    int64_t cursor;
    std::string tail;
    bool want;
  } cases[] = {
      {"abc", 0, "", true},     {"abc", 2, "", true},    {"abc", 0, "\n", true},   {"abc", 0, "\n\n", true},
      {"abc", 0, "a", false},   {"abc", 2, "\nab", true}, {"abc", 2, "ab", true},  {"abc", 2, "b", true},
      {"abc", 2, "xab", false}, {"abc", 3, "bc", true},  {"abc", 3, "bd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bufsends(make(c.text, c.cursor), txt(c.tail)), c.want) << c.text << " @" << c.cursor << " " << c.tail;
}

TEST_F(BufEdit, DirtBytesAndSameness) {
  // Same length: only bytes that differ count.
  buf = bufsrepl(make("abcd", 1), 'x');
  buf.cursor = 2;
  buf = bufsrepl(std::move(buf), 'c');
  EXPECT_EQ(bufshow(buf), "axcd [1, 2)");
  EXPECT_FALSE(bytedirt(buf, 0));
  EXPECT_TRUE(bytedirt(buf, 1));
  EXPECT_FALSE(bytedirt(buf, 2));
  // Another length: every byte inside the range counts, none outside.
  buf = bufsbyte(make("abcd", 1), 'x');
  for (int64_t i = 0; i < 5; ++i) EXPECT_EQ(bytedirt(buf, i), i == 1) << i;

  // A cut at the end leaves an empty range, yet the buffer has changed.
  make("abcd", 3);
  EXPECT_TRUE(bufssame(buf));
  buf = bufsrubs(std::move(buf), 1);
  EXPECT_EQ(bufshow(buf), "abc [3, 3)");
  EXPECT_FALSE(bufssame(buf));
  buf = bufsbase(std::move(buf));
  EXPECT_TRUE(bufssame(buf));
  EXPECT_EQ(buf.cursor, 3u);
  EXPECT_EQ(str(buf.original), "abc");
  EXPECT_TRUE(spanisrun(buf.root));
  // Later edits are measured against the saved text.
  buf.cursor = 0;
  buf = bufsbyte(std::move(buf), 'a');
  EXPECT_EQ(bufshow(buf), "aabc [0, 1)");
  buf = bufsbase(std::move(buf));
  EXPECT_EQ(bufshow(buf), "aabc [4, 4)");
}

TEST_F(BufEdit, SwapReplacesInsideTheRangeAndMovesTheCursor) {
  struct Case {
    int64_t from, to, cursor;
    std::string pattern, replacement;
    std::string want;
    int64_t cursorafter;
  } cases[] = {
      {-1, -1, 0, "ab", "x", "x x xx", 0},
      {-1, -1, 7, "ab", "x", "x x xx", 0},
      {3, 5, 7, "ab", "x", "ab x xx", 3},
      {3, 5, 2, "ab", "x", "ab x xx", 2},
      {3, 5, 3, "ab", "x", "ab x xx", 3},
      {3, 3, 5, "ab", "x", "ab ab xx", 3},
      {3, 3, 0, "", "Q", "ab Qab xx", 0},
      {-1, -1, 0, "x", "xx", "ab ab xxxx", 0},
      {0, 8, 0, "ab", "", "  xx", 0},
  };
  for (const Case& c : cases) {
    buf = bufsswap(c.from, c.to, make("ab ab xx", c.cursor), txt(c.pattern), txt(c.replacement));
    EXPECT_EQ(str(bufstext(buf)), c.want) << c.from << " " << c.to << " " << c.pattern;
    EXPECT_EQ(buf.cursor, c.cursorafter) << c.from << " " << c.to << " " << c.pattern;
  }
}

TEST_F(BufEdit, SwapOutsideTheTextIsAnAssertion) {
  for (auto range : {std::pair<int64_t, int64_t>{-2, 3}, {0, 9}, {4, 3}}) {
    abortline([this, range] { bufsswap(range.first, range.second, make("ab ab xx", 0), txt("a"), txt("b")); },
              "bufedit.cpp");
  }
}

// Where a search lands, written out plainly: the offsets 0..L as a ring
// stepped from the cursor, 0 and the cursor's own offset passed over, each
// end tried against the bytes before it (a newline before the text); -1
// without a match.
int64_t seekmodel(const std::string& text, int64_t cursor, const std::string& pattern, bool forward) {
  int64_t leng = static_cast<int64_t>(text.size()), m = static_cast<int64_t>(pattern.size());
  auto at = [&](int64_t i) { return i < 0 ? '\n' : text[static_cast<size_t>(i)]; };
  for (int64_t k = 1; k <= leng; ++k) {
    int64_t e = ((forward ? cursor + k : cursor - k) % (leng + 1) + leng + 1) % (leng + 1);
    if (e == 0 || e == cursor) continue;
    bool all = true;
    for (int64_t j = 0; j < m && all; ++j)
      all = charclass(static_cast<unsigned char>(pattern[static_cast<size_t>(j)]), static_cast<unsigned char>(at(e - m + j)));
    if (all) return e;
  }
  return -1;
}

TEST_F(BufEdit, SeekTable) {
  struct Case {
    std::string text;
    int64_t cursor;
    std::string pattern;
    bool forward;
    int64_t want;  // the cursor afterwards
  } cases[] = {
      {"xaby", 0, "a", true, 2},
      {"xaby", 2, "ab", true, 3},    // the match that ends one byte on
      {"xaby", 3, "ab", true, 3},    // the match at the cursor is not found again
      {"xaby", 3, "ab", false, 3},
      {"ab ab", 2, "ab", true, 5},   // a match that ends at the end of the text
      {"ab ab", 2, "ab", false, 5},  // backward, round through the end
      {"ab ab", 5, "ab", true, 2},   // wrapping past the end
      {"ab ab", 0, "ab", false, 5},  // backward from 0: the end first
      {"ab ab", 4, "ab", false, 2},
      {"x", 0, "x", true, 1},        // a one-byte text
      {"x", 1, "x", true, 1},
      {"x", 0, "y", true, 0},
      {"", 0, "", true, 0},
      {"abc", 1, "", true, 2},       // the empty pattern: the first candidate
      {"abc", 1, "", false, 3},
      {"abc", 3, "", true, 1},
      {"ab\nab", 5, "\nab", true, 2},  // through the newline before the text
      {"xAbC", 0, "abc", true, 4},     // lower-case letters find capitals
      {"xa+b", 0, "aLb", true, 4},     // capitals are classes, not letters
      {"xalb", 0, "aLb", true, 0},
  };
  for (const Case& c : cases) {
    buf = bufsseek(make(c.text, c.cursor), txt(c.pattern), c.forward);
    std::string what = c.text + " @" + std::to_string(c.cursor) + " /" + c.pattern + (c.forward ? " >" : " <");
    EXPECT_EQ(buf.cursor, c.want) << what;
    int64_t model = seekmodel(c.text, c.cursor, c.pattern, c.forward);
    EXPECT_EQ(model < 0 ? c.cursor : model, c.want) << what << " (model)";
    EXPECT_EQ(str(bufstext(buf)), c.text);
  }
}

TEST_F(BufEdit, SeekAgreesWithTheModelOnRandomTexts) {
  std::mt19937_64 rng(17);
  const std::string bytes = "ab\nAB. ";
  auto pick = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += bytes[rng() % bytes.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text = pick(rng() % 12), pattern = pick(rng() % 4);
    int64_t cursor = static_cast<int64_t>(rng() % (text.size() + 1));
    bool forward = rng() % 2 == 0;
    buf = bufsseek(make(text, cursor), txt(pattern), forward);
    int64_t model = seekmodel(text, cursor, pattern, forward);
    ASSERT_EQ(buf.cursor, model < 0 ? cursor : model)
        << "text [" << text << "] cursor " << cursor << " pattern [" << pattern << "] " << (forward ? ">" : "<");
  }
}

}  // namespace

namespace {

// A buffer of the text whose bytes lie in many pieces: runs of inserted
// texts and single typed bytes.
TextBuf piecebuf(const std::string& text, std::mt19937_64& rng) {
  TextBuf b = bufsmake(Text());
  for (size_t i = 0; i < text.size();) {
    size_t n = std::min<size_t>(1 + rng() % 6, text.size() - i);
    b.cursor = static_cast<uint32_t>(bufsleng(b));
    b = bufsputs(std::move(b), txt(text.substr(i, n)));
    i += n;
  }
  return b;
}

}  // namespace

// The search scans runs in place; the model tries every candidate end byte
// by byte. Texts in many pieces, patterns through the classes up to past
// the matcher's longest, where the search goes candidate by candidate.
TEST_F(BufEdit, SeekOverPiecesAgreesWithTheModel) {
  std::mt19937_64 rng(29);
  auto pick = [&](size_t n, const std::string& bytes) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += bytes[rng() % bytes.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    bool longs = round % 3 == 0;
    std::string text = longs ? pick(rng() % 160, "aaaaA.\n") : pick(rng() % 40, "ab\nAB. \xe9");
    std::string pattern = longs ? pick(rng() % 70, "aaaaaa.\nX") : pick(rng() % 5, "ab\nAB. X");
    int64_t cursor = static_cast<int64_t>(rng() % (text.size() + 1));
    bool forward = rng() % 2 == 0;
    spanfree(buf.root);
    buf = piecebuf(text, rng);
    buf.cursor = static_cast<uint32_t>(cursor);
    buf = bufsseek(buf, txt(pattern), forward);
    int64_t model = seekmodel(text, cursor, pattern, forward);
    ASSERT_EQ(buf.cursor, model < 0 ? cursor : model)
        << "text [" << text << "] cursor " << cursor << " pattern [" << pattern << "] " << (forward ? ">" : "<");
  }
}

// The replace-all scans the runs in place and writes the new text once;
// the flat replace of the copied range is what it stands in for.
TEST_F(BufEdit, SwapOverPiecesAgreesWithTheFlatReplace) {
  std::mt19937_64 rng(31);
  auto pick = [&](size_t n, const std::string& bytes) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += bytes[rng() % bytes.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text = pick(rng() % 50, "abx\n"), pattern = pick(1 + rng() % 3, "abx");
    std::string replacement = pick(rng() % 5, "abx");
    int64_t len = static_cast<int64_t>(text.size());
    int64_t from = static_cast<int64_t>(rng() % (text.size() + 1));
    int64_t to = from + static_cast<int64_t>(rng() % (text.size() - static_cast<size_t>(from) + 1));
    std::string middle = str(textrepl(txt(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))),
                                      txt(pattern), txt(replacement)));
    std::string want = text.substr(0, static_cast<size_t>(from)) + middle + text.substr(static_cast<size_t>(to));
    spanfree(buf.root);
    buf = piecebuf(text, rng);
    buf = bufsswap(from, to == len && rng() % 2 ? -1 : to, std::move(buf), txt(pattern), txt(replacement));
    ASSERT_EQ(str(bufstext(buf)), want) << text << " [" << from << "," << to << ") /" << pattern << "/" << replacement;
    // Again over the whole result, which is one run over a text only the
    // tree holds: a replacement as long as the pattern writes it in place,
    // and a copy of it kept elsewhere stays as it was.
    std::string again = pick(1 + rng() % 2, "abx"), with = pick(rng() % 2 ? again.size() : 1, "abx");
    Text kept = buf.root && rng() % 2 ? buf.root->elem.back : Text();
    std::string before = str(kept);
    buf = bufsswap(0, -1, std::move(buf), txt(again), txt(with));
    ASSERT_EQ(str(bufstext(buf)), str(textrepl(txt(want), txt(again), txt(with)))) << want << " /" << again << "/" << with;
    ASSERT_EQ(str(kept), before);
  }
}
