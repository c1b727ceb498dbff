/*
 * Tests the node map, an ordered map from text keys to node values. Putting a new key makes a
 * fresh empty atom as its slot, and putting a present key releases the key it was given. Copies
 * share their keys and values by reference count. Erasing, cutting, dropping and freeing release
 * what they held. Reference counts checked after each step show what every call keeps or gives
 * back.
 */
#include "values/nodemaps.h"
#include "tests/support/textstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// Collects the keys in the map's order by stepping from the first node through its successors.
std::vector<std::string> keys(const NodeMap& m) {
  std::vector<std::string> all;
  for (NodeMapNode* x = treefrst(m); x; x = treesucc(x)) all.push_back(str(x->elem.key));
  return all;
}

TEST(NodeMap, MapSlotMakesAFreshEmptyAtomAndReleasesAPresentKey) {
  NodeMap m = nullptr;
  Text key = textcstr("name");
  Node& v = mapnodeput(m, key);
  // Two references: the test's own and the one the map now keeps for the new key.
  EXPECT_EQ(key.rec->count, 2u);
  ASSERT_NE(v.rec, nullptr);
  EXPECT_TRUE(atomtest(v.rec));
  EXPECT_EQ(atomsizerec(v.rec), 0);
  EXPECT_EQ(nodecount(v.rec), 1u);
  Node other = mapnodeput(m, textcstr("other"));
  EXPECT_NE(other.rec, v.rec);  // each new slot gets its own atom
  Node value = atomcstr("K");
  v = value;
  Text again = textcstr("name");
  Node& w = mapnodeput(m, again);
  EXPECT_EQ(&w, &v);
  // The key was already present, so the map keeps none of this one.
  EXPECT_EQ(again.rec->count, 1u);
  EXPECT_EQ(w.rec, value.rec);
  EXPECT_EQ(mapfind(m, textcstr("name")), mapfind(m, textcstr("name")));
  EXPECT_EQ(mapfind(m, textcstr("nam")), nullptr);
  EXPECT_EQ(mapfind(NodeMap(nullptr), textcstr("name")), nullptr);
  mapnodefree(m);
  EXPECT_EQ(m.root, nullptr);
  EXPECT_EQ(key.rec->count, 1u);
  EXPECT_EQ(nodecount(value.rec), 1u);
}

TEST(NodeMap, CopySharesKeysAndValues) {
  NodeMap m = nullptr;
  Node value = atomcstr("shared");
  for (const char* k : {"", "b", "a", "c", "d"}) mapnodeput(m, textcstr(k)) = value;
  NodeMap c = mapnodecopy(m.root);
  EXPECT_EQ(keys(c), (std::vector<std::string>{"", "a", "b", "c", "d"}));
  // Eleven references: the test's one and one in each of the five slots of both maps.
  EXPECT_EQ(nodecount(value.rec), 11u);
  EXPECT_EQ(mapfind(c, textcstr("a"))->elem.key.rec, mapfind(m, textcstr("a"))->elem.key.rec);
  mapnodefree(m);
  // Freeing the first map takes back its five, leaving the test's one and the copy's five.
  EXPECT_EQ(nodecount(value.rec), 6u);
  // The empty name comes first in key order.
  EXPECT_EQ(treefrst(c), mapfind(c, textempty()));
  mapnodeerase(c, mapfind(c, textcstr("b")));
  mapnodecut(c, mapfind(c, textcstr("c")), nullptr);
  EXPECT_EQ(keys(c), (std::vector<std::string>{"", "a"}));
  // The cut removed "c" and everything after it, so "d" went too: 1 + 2 slots = 3.
  EXPECT_EQ(nodecount(value.rec), 3u);
  mapnodedrop(c.root);  // the whole map, as a subtree
  c.root = nullptr;
  EXPECT_EQ(nodecount(value.rec), 1u);
}

TEST(NodeMap, PairFreeReleasesTheElementInPlace) {
  Node value = atomcstr("v");
  Text key = textcstr("k");
  TreePair<Text, Node> elem{key, value};
  mapnodeclear(elem);
  EXPECT_EQ(nodecount(value.rec), 1u);
  EXPECT_EQ(key.rec->count, 1u);
  EXPECT_EQ(elem.value.rec, nullptr);
  EXPECT_EQ(textleng(elem.key), 0);
}

}  // namespace
