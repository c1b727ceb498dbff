#include "core/sharing.h"

#include <gtest/gtest.h>

#include "core/tables.h"
#include "tests/core/evalkit.h"

namespace {

class Sharing : public ::testing::Test {
 protected:
  void SetUp() override {
    evalsetup();
    nodesetfree(nodepool());
    termdefine("f", "x\\x");
    termdefine("g", "x\\x");
  }
  void TearDown() override { nodesetfree(nodepool()); }

  static bool stored(const Node& n) { return nodesetfind(nodepool(), n) == n.rec; }
};

TEST_F(Sharing, EqualTermsBecomeTheFirstRepresentative) {
  Node a = termread("f(g x)"), b = termread("f(g x)");
  Node sa = nodeshare(a);
  EXPECT_EQ(sa.rec, a.rec);  // nothing stored yet: the term itself, stored
  Node sb = nodeshare(b);
  EXPECT_EQ(sb.rec, a.rec);
  for (const NodeRec* r : {a.rec, leftrec(a.rec), rghtrec(a.rec), leftrec(rghtrec(a.rec)), rghtrec(rghtrec(a.rec))})
    EXPECT_TRUE(stored(nodehold(const_cast<NodeRec*>(r))));
  Node k1 = atomcstr("K"), k2 = atomcstr("K");
  EXPECT_EQ(nodeshare(k1).rec, k1.rec);
  EXPECT_EQ(nodeshare(k2).rec, k1.rec);
}

TEST_F(Sharing, NewPairsReuseStoredChildren) {
  Node ga = termread("g a");
  nodeshare(ga);
  Node fa = termread("f a");
  Node s = nodeshare(fa);
  EXPECT_NE(s.rec, fa.rec);  // rebuilt over the stored "a"
  EXPECT_EQ(rghtrec(s.rec), rghtrec(ga.rec));
  EXPECT_EQ(leftrec(s.rec), leftrec(fa.rec));
  EXPECT_TRUE(stored(s));
  EXPECT_EQ(nodeshare(s).rec, s.rec);  // a shared term comes back as itself
}

TEST_F(Sharing, UnshareWithdrawsRedexesButKeepsNormalForms) {
  Node redex = termread("f(g 1)");
  nodeshare(redex);
  nodeunshare(termread("g"));  // a normal form: nothing changes
  EXPECT_NE(nodesetfind(nodepool(), termread("g")), nullptr);
  nodeunshare(termread("f q"));  // not stored: nothing
  nodeunshare(termread("f(g 1)"));
  // The redexes went; their normal-form parts (f, g, 1) stayed.
  EXPECT_EQ(nodesetfind(nodepool(), termread("f(g 1)")), nullptr);
  EXPECT_EQ(nodesetfind(nodepool(), termread("g 1")), nullptr);
  EXPECT_TRUE(stored(nodehold(leftrec(redex.rec))));
  EXPECT_TRUE(stored(nodehold(rghtrec(rghtrec(redex.rec)))));
  // Sharing an equal term afterwards makes the new one the representative.
  Node again = nodeshare(termread("f(g 1)"));
  EXPECT_NE(again.rec, redex.rec);
  EXPECT_TRUE(stored(again));
  EXPECT_TRUE(stored(nodehold(rghtrec(again.rec))));
  EXPECT_EQ(leftrec(again.rec), leftrec(redex.rec));
}

TEST_F(Sharing, AStoredTermIsFoundThoughPartsOfItWereWithdrawn) {
  // A lambda form stays while its body, a redex, is withdrawn: an equal
  // term is still the stored form, not a new one over a new body.
  Node lambda = nodeshare(termread("x\\f(g x)"));
  nodeunshare(nodehold(rghtrec(lambda.rec)));
  ASSERT_FALSE(stored(nodehold(rghtrec(lambda.rec))));
  ASSERT_TRUE(stored(lambda));
  EXPECT_EQ(nodeshare(termread("x\\f(g x)")).rec, lambda.rec);
  EXPECT_FALSE(stored(nodehold(rghtrec(lambda.rec))));
}

TEST_F(Sharing, DeepTermsWithoutNativeRecursion) {
  // Deeper than native recursion would survive in a sanitizer build.
  Node f = atomcstr("f");
  Node t = atomcstr("1");
  for (int i = 0; i < 200000; ++i) t = applmake(f, t);
  Node s = nodeshare(t);
  EXPECT_EQ(s.rec, t.rec);
  nodeunshare(t);
  EXPECT_EQ(nodesetfind(nodepool(), t), nullptr);
  EXPECT_NE(nodesetfind(nodepool(), f), nullptr);
}

}  // namespace
