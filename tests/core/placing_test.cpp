/*
 * Tests placevar, which renames one name to a single-letter variable wherever it is bound or used,
 * in lambda binders and in brace binders and values. The result is a rebuilt term: every pair is
 * new, but atoms that don't change are the same records. Deep terms are walked without native
 * recursion. An uppercase letter, or a name given in bracketed form, aborts on an assertion.
 */
#include "core/placing.h"

#include <gtest/gtest.h>

#include "tests/core/evalkit.h"
#include "tests/support/child.h"

namespace {

Node lambda(Node binder, Node body) { return applmake(applmake(atomcstr("\\"), std::move(binder)), std::move(body)); }

TEST(Placing, RenamesBindersAndUses) {
  Node t = lambda(atomcstr("count"), appltwo(atomcstr("plus"), atomcstr("count"), atomcstr("1")));
  EXPECT_EQ(termdump(placevar(t, textcstr("count"), 'a')), "((\\ a) ((plus a) 1))");
  // The value of a brace is renamed too.
  Node b = applthree(atomcstr("{"), atomcstr("tmp"), applmake(atomcstr("f"), atomcstr("tmp")), atomcstr("tmp"));
  EXPECT_EQ(termdump(placevar(b, textcstr("tmp"), 'b')), "((({ b) (f b)) b)");
  // A bracketed operator binder is compared by its normalised name and
  // written normalised when it is not the name.
  Node op = lambda(atomcstr("[+]"), appltwo(atomcstr("+"), atomcstr("1"), atomcstr("2")));
  // The binder [+] matches the name "+", so the binder and the + in the body both become c.
  EXPECT_EQ(termdump(placevar(op, textcstr("+"), 'c')), "((\\ c) ((c 1) 2))");
  // The name doesn't match here, yet the binder is still written as its normalised form "+".
  EXPECT_EQ(termdump(placevar(op, textcstr("q"), 'c')), "((\\ +) ((+ 1) 2))");
}

TEST(Placing, SharesAtomsAndRebuildsEveryPair) {
  Node one = atomcstr("1"), text = atomcstr("[t]"), other = atomcstr("other");
  Node t = appltwo(other, one, text);
  Node p = placevar(t, textcstr("name"), 'a');
  EXPECT_EQ(termdump(p), "((other 1) [t])");
  EXPECT_NE(p.rec, t.rec);
  EXPECT_NE(leftrec(p.rec), leftrec(t.rec));
  EXPECT_EQ(rghtrec(p.rec), text.rec);
  EXPECT_EQ(rghtrec(leftrec(p.rec)), one.rec);
  EXPECT_EQ(leftrec(leftrec(p.rec)), other.rec);
}

TEST(Placing, DeepTermsWithoutNativeRecursion) {
  Node t = atomcstr("long");
  // Builds 300000 nested lambdas, each binding "long" with the body (t long).
  for (int i = 0; i < 300000; ++i) t = lambda(atomcstr("long"), applmake(t, atomcstr("long")));
  Node p = placevar(t, textcstr("long"), 'q');
  const NodeRec* r = p.rec;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(atombyts(rghtrec(leftrec(r)))[0], 'q');
    EXPECT_EQ(atombyts(rghtrec(rghtrec(r)))[0], 'q');
    r = leftrec(rghtrec(r));
  }
}

TEST(Placing, Assertions) {
  // runchild runs the call in a child process, so the abort doesn't end the test run; assertline
  // checks that stderr names the asserting source file.
  ChildEnd letter = runchild([] { placevar(atomcstr("x"), textcstr("foo"), 'A'); });
  EXPECT_TRUE(letter.aborted);
  EXPECT_TRUE(assertline(letter.err, "core/placing.cpp"));
  ChildEnd name = runchild([] { placevar(atomcstr("x"), textcstr("[+]"), 'a'); });
  EXPECT_TRUE(name.aborted);
  EXPECT_TRUE(assertline(name.err, "foundation/names.cpp"));
}

}  // namespace
