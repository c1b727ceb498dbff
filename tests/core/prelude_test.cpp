/*
 * Tests the prelude: its source text, what combload puts into deftable, and how prelcopy relates
 * to it. Reloading must restore the table and empty nomemo, whatever an evaluation left behind.
 * Arities are read through nodearity only after progload has built the built-ins' wrappers. Table
 * contents are compared as ordered maps from key to dump, so two tables match whatever the shape
 * of their trees.
 */
#include "core/prelude.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/loader.h"
#include "core/tables.h"
#include "values/nodeinfo.h"
#include "tests/core/termdump.h"

namespace {

// Every definition, by key, as its dump.
std::map<std::string, std::string> snapshot(const NodeMap& map) {
  // Walks the tree in key order with treefrst and treesucc.
  std::map<std::string, std::string> out;
  for (NodeMapNode* x = treefrst(map); x; x = treesucc(x)) out[str(x->elem.key)] = termdump(x->elem.value);
  return out;
}

std::string lambdas(const std::string& params, const std::string& body) {
  std::string out = body;
  for (size_t i = params.size(); i-- > 0;) out = "((\\ " + std::string(1, params[i]) + ") " + out + ")";
  return out;
}

TEST(Prelude, TextIsFiveHundredSixtyThreeBytesStartingWithAComma) {
  Text t = preltext();
  EXPECT_EQ(textleng(t), 563);
  EXPECT_EQ(textdata(t)[0], ',');
  // One definition's source is looked for as a substring of the text.
  EXPECT_NE(str(t).find("[!]\\p\\   p H K"), std::string::npos);
}

TEST(Prelude, LoadsTheFiftyTwoDefinitions) {
  BuiltinTable& registry = combload();
  // combload hands back the same table that builtintable returns.
  EXPECT_EQ(&registry, &builtintable());
  EXPECT_NE(registry, nullptr);
  EXPECT_EQ(nomemo().root, nullptr);

  std::map<std::string, std::string> want = {
      {"A", lambdas("a", "((a S) ((B K) K))")},
      {"B", lambdas("abc", "(a (b c))")},
      {"C", lambdas("abc", "((a c) b)")},
      {"D", lambdas("abcd", "((a b) (c d))")},
      {"E", lambdas("abcde", "((a b) ((c d) e))")},
      {"F", lambdas("ab", "((V b) a)")},
      {"G", lambdas("a", "((V Z) ((((B W) (B C)) ((D D) V)) (V (X J))))")},
      {"H", lambdas("a", "I")},
      {"I", lambdas("a", "a")},
      {"J", lambdas("abc", "((V a) b)")},
      {"K", lambdas("ab", "a")},
      {"L", lambdas("a", "((a K) (K (K H)))")},
      {"M", lambdas("a", "(a a)")},
      {"N", lambdas("a", "K")},
      {"O", lambdas("ab", "(b (a b))")},
      {"P", lambdas("a", "((a (X S)) I)")},
      {"Q", lambdas("a", "((a Z) K)")},
      {"R", lambdas("a", "((a Z) H)")},
      {"U", lambdas("abcde", "((e ((V a) b)) ((V c) d))")},
      {"S", lambdas("abc", "((a c) (b c))")},
      {"T", lambdas("ab", "(b a)")},
      {"V", lambdas("abc", "((c a) b)")},
      {"W", lambdas("ab", "((a b) b)")},
      {"Z", lambdas("a", "Z")},
      {"X", lambdas("abcd", "((V b) ((a d) c))")},
      {"Y", lambdas("ab", "((a (Y a)) b)")},
      {"\\", lambdas("abc", "Z")},
      {"{", lambdas("abc", "Z")},
      {"`", lambdas("a", "Z")},
      {"!", lambdas("p", "((p H) K)")},
      {"&", lambdas("qr", "((q r) H)")},
      {"|", lambdas("qr", "((q K) r)")},
      {"+", "plus"}, {"-", "dash"}, {"*", "mult"}, {"/", "over"}, {"%", "cent"}, {"^", "powa"},
      {"<", "less"}, {">", "gteq"}, {"=", "same"}, {"#", "diff"}, {"$", "buck"}, {"~", "wave"},
      {".", "T"}, {"@", "T"}, {":", "I"}, {"?", "I"}, {";", "I"}, {"'", "I"}, {"\"", "I"}, {",", "I"},
  };
  // Guards the count, so an entry dropped from want fails here rather than quietly narrowing the
  // comparison.
  ASSERT_EQ(want.size(), 52u);
  EXPECT_EQ(snapshot(deftable()), want);

  // The copy shares keys and nodes with the table.
  NodeMapNode* d = treefrst(deftable());
  NodeMapNode* c = treefrst(prelcopy());
  // Steps both trees in lockstep; equal records mean keys and values are shared, not copied. The
  // two null checks that follow show that both trees end together.
  for (; d && c; d = treesucc(d), c = treesucc(c)) {
    EXPECT_EQ(d->elem.key.rec, c->elem.key.rec);
    EXPECT_EQ(d->elem.value.rec, c->elem.value.rec);
  }
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(c, nullptr);
}

TEST(Prelude, LoadingTwiceIsLoadingOnceAndClearsWhatWasLeft) {
  combload();
  std::map<std::string, std::string> once = snapshot(deftable());
  NodeMapNode* k = mapfind(deftable(), textcstr("K"));
  ASSERT_NE(k, nullptr);
  // Keeps the loaded K, so the end of the test can check that the reload took no reference to it.
  Node oldk = k->elem.value;

  // What an evaluation leaves behind: definitions, kept values, constants.
  mapnodeput(deftable(), textcstr("f")) = atomcstr("1");
  mapnodeput(deftable(), textcstr("K")) = atomcstr("2");
  mapnodeput(deftable(), textcstr("")) = atomcstr("3");
  setstrput(nomemo(), textcstr("g"));

  // Calls combload twice to show that repeated loads give the same result as one.
  combload();
  combload();
  EXPECT_EQ(snapshot(deftable()), once);
  EXPECT_EQ(snapshot(prelcopy()), once);
  EXPECT_EQ(nomemo().root, nullptr);
  // A fresh prelude: nothing of the old terms is shared.
  EXPECT_EQ(nodecount(oldk.rec), 1u);
}

TEST(Prelude, TheClassCacheReadsArities) {
  combload();
  // Arities are read only after this load; the ASSERT stops the test if it fails.
  ASSERT_EQ(str(progload(0, textcstr("0")).kind), "check");  // the built-ins' wrappers
  struct Row {
    const char* name;
    int arity;
  } rows[] = {{"S", 3}, {"K", 2}, {"I", 1}, {"+", 0}, {"\\", 3}, {"{", 3}, {"Y", 2}, {"E", 5}, {"plus", 2}, {"wave", 1}};
  // Combinators report their number of lambdas (S 3, E 5). Aliases such as "+" report 0, since
  // their definition is a bare atom. Built-ins such as plus and wave report their own arity.
  for (const Row& r : rows) EXPECT_EQ(nodearity(atomcstr(r.name)), r.arity) << r.name;
  // A backquote atom is a placeholder to the class cache, whatever its
  // definition; the definition's one lambda is checked with the others.
  EXPECT_EQ(nodearity(atomcstr("`")), -52);
}

}  // namespace
