#include "values/nodeinfo.h"

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/deftable.h"
#include "values/nodemaps.h"

using namespace valuekit;

namespace {

class NodeInfo : public Prelude {};

uint32_t mask(const Node& n) {
  nodeinfo(n);
  return nodeleng(n.rec);
}

bool pending(const Node& n) {
  nodeinfo(n);
  return !infodata(n.rec) && nodeflag(n.rec);
}

TEST_F(NodeInfo, Atoms) {
  struct Row {
    std::string atom;
    int arity;
    uint32_t leng;
  } rows[] = {
      {"x", 11, 1u << 23}, {"a", 11, 1}, {"z", 11, 1u << 25}, {"K", 2, 0}, {"S", 3, 0}, {"I", 1, 0},
      {"\\", 3, 0},        {"42", 1, 2}, {"", 1, 0},          {")x", 1, 0}, {"]x", 2, 0}, {"(a)q", 1, 0},
  };
  for (const Row& r : rows) {
    Node a = atom(r.atom);
    EXPECT_EQ(nodearity(a), r.arity) << r.atom;
    EXPECT_EQ(nodeleng(a.rec), r.leng) << r.atom;
    EXPECT_FALSE(nodeflag(a.rec)) << r.atom;
  }
  Node text = atom("[ab]");
  EXPECT_EQ(nodearity(text), 1);
  EXPECT_TRUE(infodata(text.rec));
  EXPECT_EQ(nodeclass(text.rec), 0u);
  EXPECT_EQ(nodearity(atom(std::string(" 12345678", 9))), 1);  // a real
}

TEST_F(NodeInfo, NamesCountTheirLeadingLambdas) {
  define("foo", 12);
  define("bar", 0);
  mapnodeput(deftable(), txt("two")) = appltwo(atomcstr("\\"), atomcstr("x"), atomcstr("I"));
  // A definition whose second form has a longer backslash atom stops there.
  mapnodeput(deftable(), txt("odd")) =
      appltwo(atomcstr("\\"), atomcstr("x"), appltwo(atomcstr("\\\\"), atomcstr("y"), atomcstr("y")));
  EXPECT_EQ(nodearity(atomcstr("foo")), 11);
  EXPECT_EQ(nodearity(atomcstr("bar")), 0);
  EXPECT_EQ(nodearity(atomcstr("two")), 1);
  EXPECT_EQ(nodearity(atomcstr("odd")), 1);
}

TEST_F(NodeInfo, ApplicationsCountDown) {
  struct Row {
    std::string term;
    int arity;
  } rows[] = {
      {"(K a)", 1}, {"(K a b)", 0}, {"(K a b c)", -1}, {"(x a)", 11}, {"(x a b c)", 11},
      {"([a] 1)", 0}, {"([a] 1 2)", -1},
  };
  for (const Row& r : rows) EXPECT_EQ(nodearity(term(r.term)), r.arity) << r.term;
  // Counting stops at the bottom.
  Node deep = atomcstr("I");
  for (int i = 0; i < 60; ++i) deep = ap(std::move(deep), atomcstr("1"));
  EXPECT_EQ(nodearity(deep), -51);
}

TEST_F(NodeInfo, DataClassAndItsSize) {
  Node p = term("([ab] [cd])");
  EXPECT_EQ(nodearity(p), 1);
  EXPECT_TRUE(infodata(p.rec));
  EXPECT_EQ(nodeleng(p.rec), 8u);
  Node q = ap(p, atom("[x]"));
  nodeinfo(q);
  EXPECT_EQ(nodeleng(q.rec), 11u);
  // A part whose size is not recorded leaves the sum unrecorded.
  Node big = atom("[" + std::string(40, 'a') + "]");
  nodesetleng(big.rec, 0);  // as if it were too long for the field
  Node r = ap(atom("[ab]"), big);
  nodeinfo(r);
  EXPECT_TRUE(infodata(r.rec));
  EXPECT_EQ(nodeleng(r.rec), 0u);
  // A text applied to something that is not a text is a redex.
  Node s = term("([ab] 1)");
  EXPECT_FALSE(infodata(s.rec));
  EXPECT_EQ(nodearity(s), 0);
}

TEST_F(NodeInfo, FreeNames) {
  struct Row {
    std::string term;
    uint32_t mask;
  } rows[] = {
      {"((\\ x) x)", 0},
      {"((\\ x) y)", 1u << 24},
      {"((\\ x) (x y z))", (1u << 24) | (1u << 25)},
      {"(({ a) a a)", 1},          // ({ a b c) with b = a: a's bit comes from b
      {"(({ a) b a)", 2},          // c = a is bound, b free
      {"(({ a) b c)", 2 | 4},
      {"({ a)", 1},
      {"(({ a) b)", 2},  // the binder a does not count, b does
      {"(K x)", 1u << 23},
      {"(f x)", (1u << 5) | (1u << 23)},
      {"(42 x)", 1u << 23},
      {"([ab] x)", 1u << 23},
  };
  for (const Row& r : rows) EXPECT_EQ(mask(term(r.term)), r.mask) << r.term;
}

TEST_F(NodeInfo, PendingWork) {
  EXPECT_TRUE(pending(term("(K (I I))")));
  EXPECT_FALSE(pending(term("((\\ x) (I I))")));
  EXPECT_FALSE(pending(term("(K I)")));
  EXPECT_TRUE(pending(term("(K (K (I I)))")));  // carried up from a child
  EXPECT_TRUE(pending(term("(x (I I))")));
  EXPECT_FALSE(pending(term("(x [a])")));
  EXPECT_EQ(nodearity(term("((\\ x) (I I))")), 1);
}

TEST_F(NodeInfo, Placeholders) {
  Node hole = atomcstr("`");
  EXPECT_EQ(nodearity(hole), -52);
  EXPECT_TRUE(shuttest(hole));
  EXPECT_EQ(nodeclass(hole.rec), 0u);
  EXPECT_FALSE(nodeflag(hole.rec));
  Node numbered = atomcstr("`");
  nodesetleng(numbered.rec, 7);
  EXPECT_FALSE(shuttest(numbered));
  EXPECT_EQ(mask(ap(atomcstr("K"), numbered)), 7u);  // it contributes its number
}

TEST_F(NodeInfo, Closed) {
  EXPECT_TRUE(shuttest(atomcstr("42")));
  EXPECT_TRUE(shuttest(atomcstr("[a]")));
  EXPECT_TRUE(shuttest(term("([a] [b])")));
  EXPECT_TRUE(shuttest(term("(K I)")));
  EXPECT_FALSE(shuttest(atomcstr("x")));
  EXPECT_FALSE(shuttest(term("(K x)")));
  EXPECT_TRUE(shuttest(term("((\\ x) x)")));
}

TEST_F(NodeInfo, ComputedOnceAndSharedSubtermsOnce) {
  Node shared = term("(K x)");
  Node both = ap(shared, shared);
  nodeinfo(both);
  uint64_t head = shared.rec->head;
  nodeinfo(both);
  EXPECT_EQ(shared.rec->head, head);
  // A name's class is read when first met: later changes of the table do not reach it.
  Node k = atomcstr("K");
  EXPECT_EQ(nodearity(k), 2);
  define("K", 5);
  EXPECT_EQ(nodearity(k), 2);
  EXPECT_EQ(nodearity(atomcstr("K")), 5);
}

// A pair made over children that know theirs gets, at once, what the walk
// gives it later; over a child that does not, it is left for the walk.
TEST_F(NodeInfo, PairsMadeOverKnownChildren) {
  const char* terms[] = {
      "(K a)", "(K a b c)", "((\\ x) (x y))", "(({ a) b a)", "((({ a) b) (I I))", "([ab] [cd])",
      "([ab] 1)", "(x (I I))", "(K (K (I I)))", "(42 x)", "(S K K)",
      // A pair at the head: plain, taking any number, with work pending on
      // either side, or over a data-class argument.
      "((K a) (I I))", "((x y) (I I))", "((K (I I)) a)", "((S K) [ab])", "((x y) z)", "(((\\ x) y) z)",
      // Deeper heads, a brace's form below them or not, and function parts
      // that take no more arguments, down to the bottom.
      "((((K a) b) c) d)", "(((({ a) b) c) d)", "((((x y) z) (I I)) w)", "(((K a b) c) (I I))",
      "(K a b c d e f g h i j k l m n o p q r s t u v w x y z"
      " a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h)",
  };
  for (const char* text : terms) {
    Node walked = term(text);
    nodeinfo(walked);
    Node made = term(text);
    nodeinfo(nodeleft(made));
    nodeinfo(noderght(made));
    infoknown(made.rec);
    EXPECT_EQ(made.rec->head, walked.rec->head) << text;
  }
  Node hole = ap(atomcstr("K"), atomcstr("`"));
  nodeinfo(nodeleft(hole));
  uint64_t before = hole.rec->head;
  infoknown(hole.rec);
  EXPECT_EQ(hole.rec->head, before);
}

TEST_F(NodeInfo, DeepTermsWithoutNativeRecursion) {
  // A list of a million cells and a left spine of a million applications.
  Node list = atomcstr("K");
  for (int i = 0; i < 1000000; ++i) list = appltwo(atomcstr("J"), atomcstr("K"), std::move(list));
  EXPECT_EQ(nodearity(list), 1);  // ((J d) rest) takes one more argument
  EXPECT_FALSE(pending(list));
  Node spine = atomcstr("x");
  for (int i = 0; i < 1000000; ++i) spine = ap(std::move(spine), atomcstr("y"));
  EXPECT_EQ(nodearity(spine), 11);
  EXPECT_EQ(mask(spine), (1u << 23) | (1u << 24));
}

TEST_F(NodeInfo, Assertions) {
  const std::function<void()> bad[] = {
      [] { nodeinfo(atomcstr("foo")); },
      [] { nodeinfo(atomcstr("A")); },
      [] { nodeinfo(atomcstr("\x90")); },
      [] { nodeinfo(atomcstr("~")); },
      [] { arityput(atomcstr("q").rec, 12); },
      [] { arityput(atomcstr("q").rec, -53); },
      [] { lengput(atomcstr("q").rec, int64_t{1} << 26); },
      [] { shutmust(atomcstr("x")); },
  };
  for (auto& body : bad) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/nodeinfo.cpp")) << end.err;
  }
  Node r = atomcstr("q");
  arityput(r.rec, -52);
  EXPECT_EQ(nodeclass(r.rec), 0u);
  arityput(r.rec, 11);
  EXPECT_EQ(nodeclass(r.rec), 63u);
  lengput(r.rec, (int64_t{1} << 26) - 1);
  EXPECT_EQ(nodeleng(r.rec), (1u << 26) - 1);
  EXPECT_EQ(nodeclass(r.rec), 63u);
}

}  // namespace
