#include "editor/model/matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/textfind.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

std::string markstr(const Bits& marks) {
  std::string out;
  for (int64_t k = 0; k < bitssize(marks); ++k) out += static_cast<char>('0' + bitsget(k, marks));
  return out;
}

// Every end of a match of pattern in text, by feeding the exact step.
std::string matchends(const std::string& pattern, const std::string& text) {
  Text p = txt(pattern);
  uint64_t state = 1;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    state = shiftand(p, state, static_cast<unsigned char>(text[i]));
    if (state >> pattern.size() & 1) out += std::to_string(i) + " ";
  }
  return out;
}

TEST(Matcher, EmptyPatternMatchesAfterEveryByte) {
  for (int c : {int{'a'}, int{'\n'}, 200}) EXPECT_EQ(shiftand(Text(), 1, static_cast<unsigned char>(c)), 1u);
  EXPECT_EQ(matchends("", "abc"), "0 1 2 ");
}

TEST(Matcher, LongPatternsOwnABitPerByte) {
  // 32 to 63 bytes: every byte has its own bit, the longest reaching bit 63.
  // The pattern's bytes differ from each other, so matches cannot overlap.
  for (size_t n : {31u, 32u, 33u, 62u, 63u}) {
    std::string pattern;
    for (size_t i = 0; i < n; ++i) pattern += static_cast<char>('!' + i);
    std::string text = "xx" + pattern + pattern.substr(0, n - 1) + "y" + pattern;
    EXPECT_EQ(matchends(pattern, text),
              std::to_string(n + 1) + " " + std::to_string(3 * n + 1) + " ")
        << n;
  }
  EXPECT_EQ(matchends("aa", "aaaa"), "1 2 3 ");
}

TEST(Matcher, FoldMatchesThroughTheSearchClasses) {
  // A lower-case pattern letter also matches its capital; the exact step not.
  Text p = txt("ab");
  EXPECT_EQ(shiftfold(p, shiftfold(p, 1, 'A'), 'B') >> 2 & 1, 1u);
  EXPECT_EQ(shiftand(p, shiftand(p, 1, 'A'), 'B') >> 2 & 1, 0u);
  // The pattern byte is the class: a capital in the text does not make a
  // lower-case pattern of it.
  Text q = txt("A");
  EXPECT_EQ(shiftfold(q, 1, 'a') >> 1 & 1, 0u);
}

TEST(Matcher, BrokenPreconditionsAreAssertions) {
  abortline([] { shiftand(txt(std::string(64, 'a')), 1, 'a'); }, "matcher.cpp");
  abortline([] { shiftand(txt("a"), 2, 'a'); }, "matcher.cpp");
  abortline([] { shiftfold(txt("a"), 0, 'a'); }, "matcher.cpp");
  // Marks that do not belong to the text: one too few, one too many.
  abortline([] { findswap(txt("xx"), txt("a"), txt("x"), txt("\x02")); }, "matcher.cpp");
  abortline([] { findswap(txt("x"), txt("a"), txt("x"), txt("\x04")); }, "matcher.cpp");
}

TEST(Matcher, MarksTellReplacementsFromOldOccurrences) {
  struct Case {
    std::string text, pattern, replacement, replaced, marks;
  } cases[] = {
      {"xax", "a", "x", "xxx", "010"},
      {"ab", "b", "aa", "aaa", "01"},
      {"aaba", "a", "aa", "aaaabaa", "1011"},
      {"bbb", "a", "b", "bbb", "000"},
      {"ab ab xx", "ab", "x", "x x xx", "1100"},
      {"", "a", "b", "", ""},
  };
  for (const Case& c : cases) {
    Text text = txt(c.text), pattern = txt(c.pattern), replacement = txt(c.replacement);
    Text replaced = textrepl(text, pattern, replacement);
    EXPECT_EQ(str(replaced), c.replaced);
    Bits marks = findmark(text, pattern, replacement);
    EXPECT_EQ(markstr(marks), c.marks) << c.text;
    EXPECT_EQ(str(findswap(replaced, pattern, replacement, marks)), c.text) << c.text;
  }
}

TEST(Matcher, SwapUndoesEveryReplaceOnRandomTexts) {
  std::mt19937 rng(11);
  auto draw = [&](size_t most, const char* alphabet) {
    std::string s(rng() % (most + 1), ' ');
    for (char& c : s) c = alphabet[rng() % std::char_traits<char>::length(alphabet)];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text = draw(40, "abx"), pattern = draw(3, "abx"), replacement = draw(4, "abx");
    if (pattern.empty()) pattern = "a";
    if (replacement.empty()) replacement = "x";
    Text t = txt(text), p = txt(pattern), r = txt(replacement);
    Bits marks = findmark(t, p, r);
    ASSERT_EQ(str(findswap(textrepl(t, p, r), p, r, marks)), text) << text << " " << pattern << " " << replacement;
  }
}

}  // namespace

namespace {

// The text cut at random places into runs, each a copy of its own so that
// nothing reads past a run's end unnoticed by the sanitizers.
struct Pieces {
  std::vector<std::string> parts;
  SpanRuns runs;
};

Pieces piecesof(const std::string& text, std::mt19937& rng) {
  Pieces p;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1 + rng() % (rng() % 2 ? 3 : 12);
    p.parts.push_back(text.substr(i, n));
    i += n;
  }
  for (const std::string& s : p.parts)
    p.runs.push_back(SpanRun{reinterpret_cast<const unsigned char*>(s.data()), static_cast<int64_t>(s.size())});
  return p;
}

// The text with the n bytes at every offset of at replaced by insert.
std::string spotted(const std::string& text, const std::vector<int64_t>& at, size_t n, const std::string& insert) {
  std::string out;
  size_t i = 0;
  for (int64_t k : at) {
    out += text.substr(i, static_cast<size_t>(k) - i) + insert;
    i = static_cast<size_t>(k) + n;
  }
  return out + text.substr(i);
}

}  // namespace

// The scans over runs in place against the flat ones they stand in for:
// the same occurrences, the same marks, the same text given back, however
// the bytes are cut into runs; patterns up to the matcher's longest.
TEST(Matcher, RunScansAgreeWithTheFlatText) {
  std::mt19937 rng(23);
  auto draw = [&](size_t least, size_t most, const char* alphabet) {
    std::string s(least + rng() % (most - least + 1), ' ');
    for (char& c : s) c = alphabet[rng() % std::char_traits<char>::length(alphabet)];
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    bool longs = round % 4 == 0;
    std::string text = longs ? draw(0, 200, "aaaab") : draw(0, 60, "abx\n");
    std::string pattern = longs ? draw(1, patnmost, "aaaaaaab") : draw(1, 3, "abx");
    std::string replacement = longs ? draw(1, patnmost, "aab") : draw(1, 4, "abx");
    std::string what = text + " /" + pattern + "/" + replacement;
    Text t = txt(text), p = txt(pattern), r = txt(replacement);
    Pieces cut = piecesof(text, rng);
    std::vector<int64_t> at = findruns(cut.runs, p), flat;
    for (int64_t k = textfind(0, t, p); k != -1; k = textfind(k + textleng(p), t, p)) flat.push_back(k);
    ASSERT_EQ(at, flat) << what;
    Bits marks = markruns(cut.runs, at, textleng(p), r);
    ASSERT_EQ(markstr(marks), markstr(findmark(t, p, r))) << what;
    std::string replaced = str(textrepl(t, p, r));
    ASSERT_EQ(spotted(text, at, pattern.size(), replacement), replaced) << what;
    Pieces back = piecesof(replaced, rng);
    std::vector<int64_t> swaps = swapruns(back.runs, r, marks);
    ASSERT_EQ(spotted(replaced, swaps, replacement.size(), pattern), str(findswap(txt(replaced), p, r, marks))) << what;
  }
}
