/*
 * Tests nestpass, which checks a text's brackets and commas, through check, which packs its result
 * into a Verdict. On a pass the fault stays as faultmake made it, with kind "check", an empty
 * message and an empty where, and the position keeps the -7 sentinel. On a refusal the fault names
 * a kind ("match" or "comma"), a message, where, name and a position, each moved by the offset and
 * shown through codename. The tables cover dangling and mismatched brackets, commas outside a call
 * list, and nesting past nestmost.
 */
#include "core/brackets.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/termdump.h"
#include "values/encoders.h"

namespace {

// Holds the outcome of one nestpass call: the pass flag, the fault's text fields through str, and
// the position nestpass wrote.
struct Verdict {
  bool pass;
  std::string message, kind, where, name;
  int64_t position;
};

Verdict check(const std::string& text, int64_t offset = 0) {
  Fault f = faultmake();
  // -7 is a value no real position takes, so a test can see that a pass left pos unwritten.
  int64_t pos = -7;
  bool ok = nestpass(txt(text), offset, f, pos);
  return {ok, str(f.message), str(f.kind), str(f.where), str(f.name), pos};
}

// Texts pass even when a "[" group holds an unmatched "(" or "}", as in "[(]" and "[(}]". A comma
// passes inside a call list, inside braces, or at the top level, as in "a,b".
TEST(Brackets, PassingTextsLeaveFaultAndPositionAlone) {
  const char* good[] = {"", "abc", "[(]", "[a,b]", "f(a,b)", "f(g(a,b),c)", "[x](a,b)", "(f)(a,b)", "{a,b}", "a,b",
                        "f(a,b,c)", "x{a,b}y", "F(a,b)", "2(a,b)", "f(a)(b,c)", "f\t(a,b)", "[(}]", "((a))",
                        "f([a,b])", "[[x],(]", "f(x{a,b}y,c)", "a(b,(c))"};
  for (const char* t : good) {
    Verdict v = check(t);
    EXPECT_TRUE(v.pass) << t;
    EXPECT_EQ(v.kind, "check") << t;
    EXPECT_EQ(v.message, "") << t;
    EXPECT_EQ(v.where, "") << t;
    EXPECT_EQ(v.position, -7) << t;
  }
}

// position is the opening or dangling bracket's index. With "(a(b" both "(" stay open, and the one
// at 2 is reported. For a mismatch, name carries the closing bracket's code, and "(]" gives 0 and
// the code of 1.
TEST(Brackets, BracketFaults) {
  struct Row {
    const char* text;
    const char* message;
    const char* where;
    const char* name;
    int64_t position;
  } rows[] = {
      {"a)", "Dangling right-parenthesis at [____a].", "____a", "", 1},
      {"}", "Dangling right-wing at [_____].", "_____", "", 0},
      {"ab]", "Dangling right-bracket at [____b].", "____b", "", 2},
      {"(a", "Dangling left-parenthesis at [_____].", "_____", "", 0},
      {"((a)", "Dangling left-parenthesis at [_____].", "_____", "", 0},
      {"(a(b", "Dangling left-parenthesis at [____b].", "____b", "", 2},
      {"x{y", "Dangling left-wing at [____a].", "____a", "", 1},
      {"[a[b]", "Dangling left-bracket at [_____].", "_____", "", 0},
      {"([a", "Dangling left-bracket at [____a].", "____a", "", 1},
      {"(]", "'(' at [_____] doesn't fit ']' at [____a].", "_____", "____a", 0},
      {"a{b)", "'{' at [____a] doesn't fit ')' at [____c].", "____a", "____c", 1},
      {"(a}", "'(' at [_____] doesn't fit '}' at [____b].", "_____", "____b", 0},
      // The first fault met going forward wins.
      {"(]a)", "'(' at [_____] doesn't fit ']' at [____a].", "_____", "____a", 0},
      {")(", "Dangling right-parenthesis at [_____].", "_____", "", 0},
  };
  for (const Row& r : rows) {
    Verdict v = check(r.text);
    EXPECT_FALSE(v.pass) << r.text;
    EXPECT_EQ(v.message, r.message) << r.text;
    EXPECT_EQ(v.kind, "match") << r.text;
    EXPECT_EQ(v.where, r.where) << r.text;
    EXPECT_EQ(v.name, r.name) << r.text;
    EXPECT_EQ(v.position, r.position) << r.text;
  }
}

// The reported comma is the leftmost in its group: "x (a,b,c)" gives 4, not 6. With several faulty
// groups the rightmost "(" wins, so "((a,b),c)" reports the inner group's comma at 3.
TEST(Brackets, CommaFaults) {
  struct Row {
    const char* text;
    int64_t comma;
  } rows[] = {
      {"(a,b)", 2},
      {"x+(a,b)", 4},
      {"f (a,b)", 4},
      {"x (a,b,c)", 4},  // the leftmost comma of the group
      {"f\n(a,b)", 4},
      // Groups the reader would read as an expression, not as a call list.
      {"((a,b))", 3},
      {"((A,b))", 3},
      {"f((a,b))", 4},
      {"x{(a,b)}y", 4},
      {"!(a,b)", 3},
      {"f!(a,b)", 4},
      {"f~(a,b)", 4},
      {"`(a,b)", 3},
      {"a{b}(c,d)", 6},
      {"(,,a)", 1},
      {"f(a,(b,c))", 6},
      // Of several faulty groups the rightmost "(" is reported.
      {"(a,b)+(c,d)", 8},
      {"((a,b),c)", 3},
  };
  for (const Row& r : rows) {
    Verdict v = check(r.text);
    // Every field of a comma fault names the same position, through codename.
    std::string code = str(codename(r.comma));
    EXPECT_FALSE(v.pass) << r.text;
    EXPECT_EQ(v.message, "Comma at [" + code + "] is not part of a valid call list.") << r.text;
    EXPECT_EQ(v.kind, "comma") << r.text;
    EXPECT_EQ(v.where, code) << r.text;
    EXPECT_EQ(v.name, "") << r.text;
    EXPECT_EQ(v.position, r.comma) << r.text;
  }
}

// An offset of 1000 moves each position. For "(]" the position stays at the "(" (1000), while name
// codes the "]" at 1001.
TEST(Brackets, OffsetMovesEveryPosition) {
  Verdict a = check("a)", 1000);
  EXPECT_EQ(a.position, 1001);
  EXPECT_EQ(a.where, str(codename(1001)));
  EXPECT_EQ(a.message, "Dangling right-parenthesis at [" + str(codename(1001)) + "].");
  Verdict b = check("(]", 1000);
  EXPECT_EQ(b.position, 1000);
  EXPECT_EQ(b.name, str(codename(1001)));
  Verdict c = check("x+(a,b)", 1000);
  EXPECT_EQ(c.position, 1004);
  EXPECT_EQ(c.where, str(codename(1004)));
  // Beyond the range of a position code the code is the no-position one.
  Verdict d = check("a)", int64_t{1} << 30);
  EXPECT_EQ(d.where, "!!!!!");
  EXPECT_EQ(d.position, (int64_t{1} << 30) + 1);
}

TEST(Brackets, NestingBeyondTheLimitIsAMatchFault) {
  for (const char* pair : {"()", "{}"}) {
    std::string ok(nestmost, pair[0]);
    ok += std::string(nestmost, pair[1]);
    EXPECT_TRUE(check(ok).pass) << pair;
    // Two levels too deep fail at the first opener past the limit, index nestmost. With offset 5
    // that is 5 + nestmost.
    std::string deep = std::string(2 + nestmost, pair[0]) + "x" + std::string(2 + nestmost, pair[1]);
    Verdict v = check(deep, 5);
    EXPECT_FALSE(v.pass);
    EXPECT_EQ(v.kind, "match");
    EXPECT_EQ(v.position, 5 + nestmost);
    EXPECT_EQ(v.where, str(codename(5 + nestmost)));
    EXPECT_EQ(v.message, "Nesting too deep at [" + str(codename(5 + nestmost)) + "].");
  }
  // Square groups do not nest the reader; mixed groups count together.
  std::string squares = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_TRUE(check(squares).pass);
  std::string mixed;
  // Alternating "{" and "(" fail at nestmost as well, so both kinds count against one depth.
  for (int i = 0; i <= nestmost; ++i) mixed += i % 2 ? "(" : "{";
  for (int i = nestmost; i >= 0; --i) mixed += i % 2 ? ")" : "}";
  EXPECT_EQ(check(mixed).position, nestmost);
  // A text that is refused anyway keeps its own fault.
  EXPECT_EQ(check(std::string(nestmost + 5, '(')).message,
            "Dangling left-parenthesis at [" + str(codename(nestmost + 4)) + "].");
  // The "]" fails to fit the innermost "(", so the fault is a match at nestmost+4.
  std::string unclosed = std::string(nestmost + 5, '(') + "a]" + std::string(nestmost + 5, ')');
  EXPECT_EQ(check(unclosed).kind, "match");
  EXPECT_EQ(check(unclosed).position, nestmost + 4);
}

}  // namespace
