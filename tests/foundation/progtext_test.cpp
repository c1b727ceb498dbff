/*
 * Tests the program-text helpers. foldspace drops blanks, findmate pairs brackets, and findtops
 * lists the depth-zero positions of a byte set, which the splitters then cut at. The clips shorten
 * text to at most 72 bytes and close what they cut open. cliptext, kindword and operchar are
 * checked too. Fixed tables come first. Then random balanced texts, whose mates and top positions
 * are known while they are built, and random byte strings are both run through checkall's
 * invariants.
 */
#include "foundation/progtext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


// Copies each cell's value in list order, then frees the chain with chainfree, so the list given
// in must not be used afterwards.
std::vector<int64_t> drain(CellList list) {
  std::vector<int64_t> out;
  for (Cell* c = list.first; c; c = c->next) out.push_back(static_cast<int64_t>(c->value));
  chainfree(list);
  return out;
}

TEST(ProgText, FoldBlanks) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"", ""},
      {"  \n \n ", ""},
      {"f  (x)", "f (x)"},
      {"x = 1", "x=1"},
      {"( a )", "(a)"},
      {"{ a }", "{a}"},
      {"[a  b]", "[a  b]"},
      {"a \n b", "a\nb"},
      {"a b", "a b"},
      {"a+ b", "a+b"},
      {"a +b", "a+b"},
      {"f (x)", "f (x)"},
      {"(x) y", "(x) y"},
      {"}\n{", "}{"},
      {"a  {b}", "a{b}"},
      {"{a}  b", "{a}b"},
      {"[ x  y ]", "[ x  y ]"},
      {"  a  ", "a"},
      {"f [a b]  g", "f [a b] g"},
      {"[[a ] b]  c", "[[a ] b] c"},
      {"a\n\n  b", "a\nb"},
      {"a\tb", "a\tb"},         // a tab is not a blank
      {"a ,\n b", "a,b"},
      {"x ]  y", "x ] y"},      // a stray closer is a plain byte
      {"[a  b  \n", "[a  b"},   // an open literal runs to the last non-blank
      {"a  (b", "a (b"},
      {"\\x y", "\\x y"},
      {"\\x  \\y", "\\x\\y"},
  };
  // Each row is an input and its folded form. Blanks are dropped next to operators and wings and
  // inside parentheses. A run of blanks between two words, or before a "(" after a word, shrinks
  // to one byte. Inside an open "[" literal nothing is folded.
  for (const Row& r : rows) EXPECT_EQ(str(foldspace(txt(r.in))), r.out) << r.in;
}

TEST(ProgText, BracketMates) {
  struct Row {
    std::string t;
    int64_t p, mate;
  } rows[] = {
      {"(a[)]b)", 0, 6}, {"(a[)]b)", 6, 0}, {"(a[)]b)", 2, 4}, {"(a[)]b)", 4, 2}, {"(a[)]b)", 1, 1},
      {"({)}", 0, 3},    {"({)}", 1, 2},    {"[[]]", 0, 3},    {"[[]]", 1, 2},    {"[(]", 0, 2},
      {"x{a;b};c", 1, 5},                   {"{[}]}", 0, 4},
      // No mate: the bracket stands alone.
      {"(()", 0, 0},     {"())", 2, 2},     {"[a]]", 3, 3},    {"(", 0, 0},       {"]", 0, 0},
      {"([)", 0, 2},     {"(])", 0, 2},     {"(][)", 0, 3},
  };
  // findmate returns the position of the matching bracket, or p itself when there is none. In
  // "(a[)]b)" the ")" at 3 is plain inside the literal, so 0 pairs with 6 and 2 with 4. Byte 1 is
  // no bracket and maps to itself.
  for (const Row& r : rows) EXPECT_EQ(findmate(txt(r.t), r.p), r.mate) << r.t << " at " << r.p;
  // Position 2 equals the length of "()", so both -1 and 2 are out of range. The two aborts must
  // come from different assertion lines.
  ChildEnd below = runchild([] { findmate(txt("()"), -1); });
  ChildEnd above = runchild([] { findmate(txt("()"), 2); });
  EXPECT_TRUE(assertline(below.err, "foundation/progtext.cpp")) << below.err;
  EXPECT_TRUE(assertline(above.err, "foundation/progtext.cpp")) << above.err;
  EXPECT_NE(below.err, above.err);
}

TEST(ProgText, TopLevelPositions) {
  struct Row {
    std::string t, set;
    std::vector<int64_t> tops;
  } rows[] = {
      {"a,(b,c),d", ",", {1, 7}},
      {"x{a;b};c", ";\\{", {1, 6}},
      {"a,b", "", {}},
      {"", ",", {}},
      {"[,],x", ",", {3}},
      {"{a}{b}", "{", {0, 3}},
      {"a=[a,b]=(c)", "=[(", {1, 2, 7, 8}},
      {"a),b", ",", {2}},  // a stray closer is stepped over
      {"(a,b", ",", {2}},  // so is an opener that is never closed
  };
  // Positions are those of set bytes at depth zero. In "x{a;b};c" with set ";\{", the opening wing
  // at 1 and the ";" at 6 count, while the ";" at 4 lies inside the wing.
  for (const Row& r : rows) EXPECT_EQ(drain(findtops(txt(r.t), r.set.c_str())), r.tops) << r.t;
}

TEST(ProgText, Splitters) {
  Text t = txt("a,(b,c),d");
  CellList list = findtops(t, ",");
  // splithead returns the text before the first position and leaves the list alone. Each splitrest
  // takes one position and returns the piece from it to the next position or to the end. On an
  // empty list, splithead gives the whole text.
  EXPECT_EQ(str(splithead(list, t)), "a");
  EXPECT_EQ(str(splitrest(list, t)), "(b,c)");
  EXPECT_EQ(str(splitrest(list, t)), "d");
  EXPECT_TRUE(cellnone(list));
  EXPECT_EQ(str(splithead(list, t)), "a,(b,c),d");

  list = findtops(t, ",");
  // splitnext works from the back. It takes the last position, 7, and returns the piece back to
  // the previous position, "(b,c)". Then it takes 1 and returns "a". The piece after the last
  // position, "d", is never returned.
  EXPECT_EQ(str(splitnext(list, t)), "(b,c)");
  EXPECT_EQ(str(splitnext(list, t)), "a");
  EXPECT_TRUE(cellnone(list));

  // After a wing the piece starts behind its closing wing.
  Text w = txt("x{a;b}y;c");
  list = findtops(w, ";{");
  // With positions 1 (the "{") and 7 (the ";"), the first piece starts after the closing wing at
  // 5, so it is "y" and not "{a;b}y".
  EXPECT_EQ(str(splitnext(list, w)), "y");
  EXPECT_EQ(str(splitnext(list, w)), "x");
  EXPECT_TRUE(cellnone(list));

  // Splitting an empty list aborts in celllist.cpp. splitnext and splitrest fail at different
  // assertion lines.
  ChildEnd next = runchild([] {
    CellList none;
    splitnext(none, txt("a"));
  });
  ChildEnd rest = runchild([] {
    CellList none;
    splitrest(none, txt("a"));
  });
  EXPECT_TRUE(assertline(next.err, "foundation/celllist.cpp")) << next.err;
  EXPECT_TRUE(assertline(rest.err, "foundation/celllist.cpp")) << rest.err;
  EXPECT_NE(next.err, rest.err);
}

TEST(ProgText, BalancedClips) {
  const std::string letters(100, 'a');
  struct Row {
    std::string in, term, expr;
  } rows[] = {
      {letters, letters.substr(0, 72), letters.substr(0, 72)},
      {std::string(80, '('), std::string(36, '(') + std::string(36, ')'), std::string(36, '(') + std::string(36, ')')},
      {std::string(80, '{'), std::string(36, '{') + std::string(36, '}'), std::string(72, '{')},
      {"[(" + letters, "[(" + letters.substr(0, 69) + "]", "[(" + letters.substr(0, 69) + "]"},
      {"f (x) {y} [z]", "f (x) {y} [z]", "f (x) {y} [z]"},
      {"((((", "(((())))", "(((())))"},
      {"{", "{}", "{"},
      {"[[", "[[]]", "[[]]"},
      {"({", "({})", "({)"},
      {"(}", "(}", "(})"},         // a closer of either kind closes the innermost group
      {"[a(b]", "[a(b]", "[a(b]"},  // inside a literal only square brackets count
      {"[a}(", "[a}(]", "[a}(]"},
      {"a)b", "a)b", "a)b"},        // nothing open: a plain byte
      {"]x", "]x", "]x"},
      {letters.substr(0, 71) + "(", letters.substr(0, 71), letters.substr(0, 71)},
      {letters.substr(0, 70) + "((", letters.substr(0, 70) + "()", letters.substr(0, 70) + "()"},
      {letters.substr(0, 70) + "[x", letters.substr(0, 70) + "[]", letters.substr(0, 70) + "[]"},
      {"[" + letters.substr(0, 69) + "[b]", "[" + letters.substr(0, 69) + "]", "[" + letters.substr(0, 69) + "]"},
      {"", "", ""},
  };
  // clipterm cuts to 72 bytes and closes every open group: 80 "(" become 36 openers and 36
  // closers. clipexpr closes parentheses and brackets but leaves wings open, and there a "}" does
  // not close a "(", as the "(}" row shows. An opener whose closer would not fit is dropped: 71
  // letters plus "(" plus ")" would make 73 bytes.
  for (const Row& r : rows) {
    EXPECT_EQ(str(clipterm(txt(r.in))), r.term) << r.in;
    EXPECT_EQ(str(clipexpr(txt(r.in))), r.expr) << r.in;
  }
  // clipshow folds blanks before clipping. checkall asserts that it equals clipterm of the folded
  // text.
  EXPECT_EQ(str(clipshow(txt("  f  (  x  "))), "f (x)");
  // "{a=" plus 68 letters plus "}" comes to exactly 72 bytes.
  EXPECT_EQ(str(clipshow(txt("{ a = " + letters + " }"))), "{a=" + letters.substr(0, 68) + "}");
}

TEST(ProgText, ClipNames) {
  const std::string long73(73, 'n');
  struct Row {
    std::string in, out;
  } rows[] = {
      {"abcde", "abcde \""}, {"abcd", "abcd"}, {"abcdef", "abcdef"}, {"", ""},
      {std::string(72, 'n'), std::string(72, 'n')}, {long73, long73.substr(0, 69) + "..."},
      {std::string(500, 'q'), std::string(69, 'q') + "..."},
  };
  // Texts of up to 72 bytes stay whole, except that a five-byte text gains " \"" so that no result
  // is five bytes long. Longer texts keep 69 bytes and gain "...", for 72 bytes in all.
  for (const Row& r : rows) EXPECT_EQ(str(cliptext(txt(r.in))), r.out) << r.in;
}

TEST(ProgText, BracketWords) {
  EXPECT_EQ(str(kindword('(')), "parenthesis");
  EXPECT_EQ(str(kindword(')')), "parenthesis");
  EXPECT_EQ(str(kindword('[')), "bracket");
  EXPECT_EQ(str(kindword(']')), "bracket");
  EXPECT_EQ(str(kindword('{')), "wing");
  EXPECT_EQ(str(kindword('}')), "wing");
  ChildEnd end = runchild([] { kindword('a'); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/progtext.cpp")) << end.err;
}

// A random text whose brackets balance, with the mate of every bracket that
// stands outside a literal and the positions of "," and ";" at the top level.
struct Balanced {
  std::string text;
  std::vector<int64_t> mate;  // -1 where not known
  // Positions of "," and ";" made while no group was open.
  std::vector<int64_t> tops;
};

Balanced balanced(std::mt19937& gen) {
  const std::string plain = "ab ,;+\n=";
  const std::string inside = "ab (){}\n,";  // parentheses are plain in a literal
  Balanced b;
  std::vector<int64_t> open;
  std::vector<bool> square;
  // Up to 119 steps. The loop then runs on until every open group is closed, so the text always
  // balances.
  size_t steps = gen() % 120;
  for (size_t i = 0; i < steps || !open.empty(); ++i) {
    int64_t at = static_cast<int64_t>(b.text.size());
    // The innermost group is a square literal. Inside it only "[" and "]" nest, and parentheses
    // and wings come from the plain "inside" set.
    bool inlit = !square.empty() && square.back();
    unsigned roll = gen() % 10;
    // Once the steps are used up, every turn closes a group. Before that, a group closes on 3
    // rolls out of 10.
    bool closing = !open.empty() && (i >= steps || roll < 3);
    if (closing) {
      char c = inlit ? ']' : ")}"[gen() % 2];
      b.text += c;
      b.mate.push_back(open.back());
      // The closer's mate is the opener, and the opener's entry, -1 until now, is set to the
      // closer's position.
      b.mate[static_cast<size_t>(open.back())] = at;
      open.pop_back();
      square.pop_back();
    } else if (roll < 6 && open.size() < 20) {
      char c = inlit ? '[' : "([{"[gen() % 3];
      b.text += c;
      b.mate.push_back(-1);
      open.push_back(at);
      // A "[" opened inside a literal is marked square as well, so everything nested under a
      // literal stays in literal mode.
      square.push_back(inlit || c == '[');
    } else {
      char c = inlit ? inside[gen() % inside.size()] : plain[gen() % plain.size()];
      b.text += c;
      b.mate.push_back(-1);
      if (open.empty() && (c == ',' || c == ';')) b.tops.push_back(at);
    }
  }
  return b;
}

// Removes only spaces and newlines, not tabs, matching what foldspace treats as blanks.
std::string stripblanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

// What every clip must give: at most 72 bytes, a prefix of the text followed
// by closers only, and a fixed point of the same clip.
void checkclip(const std::string& in, Text (*clip)(Text)) {
  std::string out = str(clip(txt(in)));
  ASSERT_LE(out.size(), 72u) << in;
  // k is the length of the shared prefix of input and clip. Every byte after it must be a closer.
  size_t k = 0;
  while (k < out.size() && k < in.size() && out[k] == in[k]) ++k;
  for (size_t i = k; i < out.size(); ++i) ASSERT_NE(std::string(")}]").find(out[i]), std::string::npos) << in;
  ASSERT_EQ(str(clip(txt(out))), out) << in;
}

void checkall(const std::string& in) {
  Text t = txt(in);
  std::string folded = str(foldspace(t));
  // foldspace never lengthens the text, removes nothing but blanks, and gives the same result when
  // applied again.
  ASSERT_LE(folded.size(), in.size());
  ASSERT_EQ(stripblanks(folded), stripblanks(in));
  ASSERT_EQ(str(foldspace(txt(folded))), folded) << in;
  int64_t n = textleng(t);
  for (int64_t p = 0; p < n; ++p) {
    int64_t q = findmate(t, p);
    // For any position, mate or not, the result stays inside the text. A result other than p must
    // sit on a bracket byte.
    ASSERT_TRUE(q >= 0 && q < n) << in;
    if (q != p) {
      ASSERT_NE(std::string("()[]{}").find(in[static_cast<size_t>(q)]), std::string::npos);
    }
  }
  // The sets include openers and closers, so some positions fall on bracket bytes themselves.
  for (const char* set : {",;", ",{", ")]}", "([{"}) {
    CellList tops = findtops(t, set);
    int64_t last = -1;
    for (Cell* c = tops.first; c; c = c->next) {
      int64_t p = static_cast<int64_t>(c->value);
      ASSERT_TRUE(p > last && p < n) << in;
      last = p;
    }
    CellList back = findtops(t, set);
    size_t total = 0;
    while (!cellnone(tops)) total += static_cast<size_t>(textleng(splitrest(tops, t)));
    while (!cellnone(back)) total += static_cast<size_t>(textleng(splitnext(back, t)));
    ASSERT_LE(total, 2 * in.size());
  }
  checkclip(in, clipterm);
  checkclip(in, clipexpr);
  checkclip(folded, clipterm);
  // clipshow on the raw text must equal clipterm on its folded form.
  ASSERT_EQ(str(clipshow(t)), str(clipterm(txt(folded))));
  std::string named = str(cliptext(t));
  ASSERT_LE(named.size(), 72u);
  ASSERT_NE(named.size(), 5u);  // never mistaken for a position code
}

TEST(ProgText, RandomBalancedTexts) {
  // The fixed seed makes the same 3000 texts every run.
  std::mt19937 gen(11);
  for (int round = 0; round < 3000; ++round) {
    Balanced b = balanced(gen);
    Text t = txt(b.text);
    for (size_t p = 0; p < b.text.size(); ++p) {
      if (b.mate[p] >= 0) {
        // Only brackets outside literals have a known mate; the others hold -1 and are skipped.
        ASSERT_EQ(findmate(t, static_cast<int64_t>(p)), b.mate[p]) << b.text << " at " << p;
      }
    }
    ASSERT_EQ(drain(findtops(t, ",;")), b.tops) << b.text;
    checkall(b.text);
    // A balanced text that fits is never cut.
    if (b.text.size() <= 71) {
      ASSERT_EQ(str(clipterm(t)), b.text);
    }
  }
}

TEST(ProgText, RandomUnbalancedBytes) {
  std::mt19937 gen(5);
  // The doubled openers make openers more frequent than closers. Every third round uses raw random
  // bytes instead, and every tenth round allows up to 399 bytes.
  const std::string weighted = "()[]{}(([[{{)]}  \n\n,;ab+\\";
  for (int round = 0; round < 4000; ++round) {
    std::string s;
    size_t len = gen() % (round % 10 == 0 ? 400 : 100);
    for (size_t i = 0; i < len; ++i) {
      s += round % 3 == 0 ? static_cast<char>(gen() % 256) : weighted[gen() % weighted.size()];
    }
    checkall(s);
  }
}

TEST(ProgText, OperatorBytesAreExactlyTheTwentyTwo) {
  const std::string oper = "\n #%&'*+,-./:;<=>?\\^|@";
  ASSERT_EQ(oper.size(), 22u);
  // All 256 bytes are checked, so operchar must be true for exactly these 22 bytes and false for
  // every other.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(operchar(static_cast<unsigned char>(c)), oper.find(static_cast<char>(c)) != std::string::npos) << c;
  }
}

}  // namespace
