/*
 * Tests readexpr, which parses text into a tree of pairs, through termdump. The tests cover
 * operator precedence and grouping, prefix and postfix unary bytes, application by juxtaposition
 * and by call lists with commas, bracketed text kept whole as one atom, braces, newlines joined by
 * T, and byte 0. A missing operand reads as the atom }. unaryscan is tested on its own. The last
 * two tests show that very long runs, and nesting as deep as nestmost, are read with the reader's
 * own stack, not native recursion.
 */
#include "core/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/brackets.h"
#include "tests/core/termdump.h"

namespace {

std::string read(const std::string& text) { return termdump(readexpr(txt(text))); }

struct Row {
  std::string text;
  std::string term;
};

// Names the text that failed, since many rows share one EXPECT.
void expectall(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(read(r.text), r.term) << "text: " << r.text;
}

TEST(Reader, OperatorLevels) {
  // Worked cases: * binds tighter than +, - groups to the left and ^ to the right. A space
  // application binds looser than + ("f x+1" is f applied to x+1), while f(x) binds tightly. A
  // newline joins both sides with T. "[a+b]" stays a single atom. x{1}w reads as ((({ x) 1) w).
  // Empty text, and any empty operand, reads as }.
  expectall({
      {"", "}"},
      {"a+b*c", "((+ a) ((* b) c))"},
      {"a*b+c", "((+ ((* a) b)) c)"},
      {"a-b-c", "((- ((- a) b)) c)"},
      {"a+b-c+d", "((+ ((- ((+ a) b)) c)) d)"},
      {"a^b^c", "((^ a) ((^ b) c))"},
      {"f x y", "((f x) y)"},
      {"f x+1", "(f ((+ x) 1))"},
      {"x\\x+1", "((\\ x) ((+ x) 1))"},
      {"x\\y\\b", "((\\ x) ((\\ y) b))"},
      {"a;b;c", "((; a) ((; b) c))"},
      {"K\\a\\b\\a", "((\\ K) ((\\ a) ((\\ b) a)))"},
      {"f (x)", "(f x)"},
      {"f(x)", "(f x)"},
      {"p=q&r", "((& ((= p) q)) r)"},
      {"a=b=c", "((= a) ((= b) c))"},
      {"a<b>c#d", "((< a) ((> b) ((# c) d)))"},
      {"a&b|c", "((& a) ((| b) c))"},
      {"a.f", "((. a) f)"},
      {"a@f", "((@ a) f)"},
      {"a:b", "((: a) b)"},
      {"a/b%c'd", "((' ((% ((/ a) b)) c)) d)"},
      {"a?b\nc", "((T ((? a) b)) c)"},
      {"f x\ng", "((T (f x)) g)"},
      {"f\nx", "((T f) x)"},
      {"f x", "(f x)"},
      {"x{1}x+x", "((({ x) 1) ((+ x) x))"},
      {"v{a,b}w", "((({ v) ((, a) b)) w)"},
      {"v{a,b,c}w", "((({ v) ((, a) ((, b) c))) w)"},
      {"a{b}", "((({ a) b) })"},
      {"{b}c", "((({ }) b) c)"},
      {"a{}b", "((({ a) }) b)"},
      {"a{b}c{d}e", "((({ a) b) ((({ c) d) e))"},
      {"x;a{b}c", "((; x) ((({ a) b) c))"},
      {"a+", "((+ a) })"},
      {"\\x", "((\\ }) x)"},
      {"(a+b)*c", "((* ((+ a) b)) c)"},
      {"[a+b]*c", "((* [a+b]) c)"},
      {"f(a+b)c", "((f ((+ a) b)) c)"},
      {"a+[x;y]", "((+ a) [x;y])"},
  });
}

TEST(Reader, UnaryBytes) {
  // Unary bytes apply nearest first on each side, and prefix bytes apply before postfix ones
  // ("!x~" is (~ (! x))). With no operand, they apply to }. "[!]" is one atom.
  expectall({
      {"x!", "(! x)"},
      {"!x", "(! x)"},
      {"x!!", "(! (! x))"},
      {"x~!", "(! (~ x))"},
      {"~!x", "(~ (! x))"},
      {"!x~", "(~ (! x))"},
      {"!", "(! })"},
      {"!!", "(! (! }))"},
      {"~$", "($ (~ }))"},
      {"f!x", "(f (! x))"},
      {"f!x~y", "((f (! x)) (~ y))"},
      {"f!~x", "(f (! (~ x)))"},
      {"f!x!y", "((f (! x)) (! y))"},
      {"f~(a)", "(f (~ a))"},
      {"\"a\"", "(\" (\" a))"},
      {"`x", "(` x)"},
      {"f(!a)", "(f (! a))"},
      {"[!]x", "([!] x)"},
      {"a+!b", "((+ a) (! b))"},
  });
}

TEST(Reader, TermsAndAtoms) {
  // Each capital letter is an atom of its own, a lowercase run with _ is one atom, and digits
  // split off from letters. f(a,b) is curried into ((f a) b), and an empty argument is }. Each
  // byte that is not a letter, a digit or a token is an atom of its own.
  expectall({
      {"aS", "(a S)"},
      {"BKK", "((B K) K)"},
      {"ABD", "((A B) D)"},
      {"abd", "abd"},
      {"a_b1", "(a_b 1)"},
      {"x2", "(x 2)"},
      {"2x", "(2 x)"},
      {"123", "123"},
      {"f(a,b)", "((f a) b)"},
      {"f()", "(f })"},
      {"f(a)(b)", "((f a) b)"},
      {"f[ab]", "(f [ab])"},
      {"(f x)y", "((f x) y)"},
      {"2(x)", "(2 x)"},
      {"f(,)", "((f }) })"},
      {"f(a,)", "((f a) })"},
      {"[x](a)", "([x] a)"},
      {"(g)(a,b)", "((g a) b)"},
      {"[a[b]c]", "[a[b]c]"},
      {"[a b]", "[a b]"},
      {"f(g(a,b),c)", "((f ((g a) b)) c)"},
      {"G\\a\\VZ(BW BC DDV V(XJ))", "((\\ G) ((\\ a) ((V Z) ((((B W) (B C)) ((D D) V)) (V (X J))))))"},
      {"U\\a\\e(Va b,Vc d)", "((\\ U) ((\\ a) ((e ((V a) b)) ((V c) d))))"},
      {"f()\\1+2", "((\\ (f })) ((+ 1) 2))"},
      {"[+]\\plus", "((\\ [+]) plus)"},
      {"x\x01y", "((x \\x01) y)"},
      {"\xc8\xc9", "(\\xc8 \\xc9)"},
      {"f{a}(b)", "((({ f) a) b)"},
  });
  // Byte 0 as a token reads as the newline atom.
  EXPECT_EQ(read(std::string("a\0b", 3)), "((a \\n) b)");
  // On its own, byte 0 reads as the newline atom with nothing else.
  EXPECT_EQ(read(std::string("\0", 1)), "\\n");
}

TEST(Reader, EveryUnaryByteIsAnAtomOfItsOwn) {
  Node t = readexpr(textcstr("`a+`b"));
  Node l = noderght(nodeleft(t));
  Node r = noderght(t);
  EXPECT_EQ(termdump(l), "(` a)");
  // Two backquotes give two distinct atom records, so a value set on one record, such as a line
  // number, can't reach the other.
  EXPECT_NE(nodeleft(l).rec, nodeleft(r).rec);
  // A backquote inside a text literal makes no atom.
  EXPECT_EQ(read("f[`x]"), "(f [`x])");
}

TEST(Reader, UnaryScan) {
  Text set = textcstr("~!\"$`");
  // unaryscan gives the index of the first byte from the set at or after start, or -1 if there is
  // none.
  EXPECT_EQ(unaryscan(0, textcstr("ab!c"), set), 2);
  EXPECT_EQ(unaryscan(3, textcstr("ab!c"), set), -1);
  // Bytes inside (), [] and {} are skipped: only the final ~ at index 11 counts.
  EXPECT_EQ(unaryscan(0, textcstr("(a!)[!]{!}x~"), set), 11);
  EXPECT_EQ(unaryscan(0, textcstr("[a[!]]!"), set), 6);
  // Inside [], "(" opens no group, so the ! at index 3 is found.
  EXPECT_EQ(unaryscan(0, textcstr("[(]!"), set), 3);
  EXPECT_EQ(unaryscan(0, textcstr(""), set), -1);
  // A start past the end of the text gives -1.
  EXPECT_EQ(unaryscan(4, textcstr("abc"), set), -1);
}

TEST(Reader, LongRunsDoNotNestTheStack) {
  // Unary runs, operator chains and call lists are taken in loops.
  std::string bangs(200000, '!');
  Node a = readexpr(txt(bangs + "x" + bangs));
  int depth = 0;
  for (NodeRec* r = a.rec; !atomtest(r); r = rghtrec(r)) ++depth;
  // 200000 prefix bangs and 200000 postfix bangs make a right spine of 400000 pairs above x.
  EXPECT_EQ(depth, 400000);
  std::string sum = "a";
  for (int i = 0; i < 100000; ++i) sum += "+a";
  Node b = readexpr(txt(sum));
  std::string apps = "f";
  for (int i = 0; i < 100000; ++i) apps += " x";
  Node c = readexpr(txt(apps));
  std::string tail = "f";
  for (int i = 0; i < 50000; ++i) tail += "!~x";
  Node d = readexpr(txt(tail));
  EXPECT_FALSE(atomtest(d.rec));
}

TEST(Reader, DeepestNestingTheCheckerPassesIsRead) {
  // The reader keeps its own stack: the deepest text the bracket checker
  // passes takes no more native stack than a shallow one.
  for (const char* pair : {"()", "{}", "f()"}) {
    // Builds texts nested nestmost deep: ((…x…)), {{…x…}} or f(f(…x…)).
    std::string open = pair[0] == 'f' ? "f(" : std::string(1, pair[0]);
    std::string close = pair[0] == 'f' ? ")" : std::string(1, pair[1]);
    std::string text;
    for (int64_t i = 0; i < nestmost; ++i) text += open;
    text += "x";
    for (int64_t i = 0; i < nestmost; ++i) text += close;
    Node t = readexpr(txt(text));
    if (pair[0] == '(') {
      // Parentheses only group, so all nestmost levels reduce to x.
      EXPECT_EQ(termdump(t), "x");
      continue;
    }
    // (f ...) is one pair a level, ((({ }) ...) }) three.
    int64_t pairs = 0;
    // Counts pairs with an explicit stack, because a recursive count would go as deep as the term.
    std::vector<const NodeRec*> work{t.rec};
    while (!work.empty()) {
      const NodeRec* r = work.back();
      work.pop_back();
      if (atomtest(r)) continue;
      ++pairs;
      work.push_back(leftrec(r));
      work.push_back(rghtrec(r));
    }
    EXPECT_EQ(pairs, pair[0] == 'f' ? nestmost : 3 * nestmost) << pair;
  }
}

}  // namespace
