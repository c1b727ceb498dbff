#include "core/subst.h"

#include <gtest/gtest.h>

#include "tests/core/evalkit.h"
#include "tests/support/child.h"

namespace {

class Subst : public ::testing::Test {
 protected:
  void SetUp() override { evalsetup(); }
  static Node sub(const Node& e, const Node& v, unsigned char c) {
    Node out = nodenone();
    substvar(out, e, v, c);
    return out;
  }
};

TEST_F(Subst, NoOccurrenceGivesTheVerySameNode) {
  Node v = atomcstr("5");
  for (const char* text : {"12", "[c]", "K", "x\\x", "c\\c y", "f y z"}) {
    Node e = termread(text);
    EXPECT_EQ(sub(e, v, 'c').rec, e.rec) << text;
  }
}

TEST_F(Subst, ReplacesFreeOccurrencesOnly) {
  Node v = atomcstr("5");
  EXPECT_EQ(termdump(sub(termread("x\\c x"), v, 'c')), "((\\ x) (5 x))");
  EXPECT_EQ(termdump(sub(termread("c"), v, 'c')), "5");
  EXPECT_EQ(termdump(sub(termread("f c (g c) d"), v, 'c')), "(((f 5) (g 5)) d)");
  // A brace binding c: its value part is substituted, its body is not.
  Node b = applthree(atomcstr("{"), atomcstr("c"), atomcstr("c"), applmake(atomcstr("c"), atomcstr("d")));
  Node sb = sub(b, v, 'c');
  EXPECT_EQ(termdump(sb), "((({ c) 5) (c d))");
  EXPECT_EQ(rghtrec(sb.rec), rghtrec(b.rec));
  EXPECT_EQ(leftrec(leftrec(sb.rec)), leftrec(leftrec(b.rec)));
  // A brace binding another letter: both parts.
  Node o = applthree(atomcstr("{"), atomcstr("a"), atomcstr("c"), applmake(atomcstr("c"), atomcstr("a")));
  EXPECT_EQ(termdump(sub(o, v, 'c')), "((({ a) 5) (5 a))");
}

TEST_F(Subst, SharesTheValueAndEverythingOffThePath) {
  Node v = termread("V 1 2");
  Node side = termread("g q");
  Node e = appltwo(atomcstr("f"), applmake(atomcstr("c"), atomcstr("c")), side);
  Node r = sub(e, v, 'c');
  const NodeRec* cc = rghtrec(leftrec(r.rec));
  EXPECT_EQ(leftrec(cc), v.rec);
  EXPECT_EQ(rghtrec(cc), v.rec);
  EXPECT_EQ(rghtrec(r.rec), side.rec);
  EXPECT_EQ(leftrec(leftrec(r.rec)), leftrec(leftrec(e.rec)));
}

TEST_F(Subst, DataIsNeverWalkedInto) {
  Node text = appltwo(atomcstr("[c]"), atomcstr("[c]"), atomcstr("[cc]"));
  Node e = applmake(text, atomcstr("c"));
  Node r = sub(e, atomcstr("1"), 'c');
  EXPECT_EQ(leftrec(r.rec), text.rec);
  EXPECT_EQ(termdump(nodehold(rghtrec(r.rec))), "1");
}

TEST_F(Subst, DeepPathsWithoutNativeRecursion) {
  Node e = atomcstr("c");
  for (int i = 0; i < 1000000; ++i) e = applmake(atomcstr("f"), e);
  Node r = sub(e, atomcstr("9"), 'c');
  const NodeRec* x = r.rec;
  while (!atomtest(x)) x = rghtrec(x);
  EXPECT_EQ(atombyts(x)[0], '9');
}

TEST_F(Subst, TheLetterMustBeLowerCase) {
  ChildEnd end = runchild([] {
    Node out = nodenone();
    substvar(out, atomcstr("x"), atomcstr("1"), 'A');
  });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "core/subst.cpp"));
}

}  // namespace
