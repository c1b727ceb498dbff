/*
 * Tests the red-black trees of treemap.h through the concrete sets and maps of textmaps.h: integer
 * multisets, Text sets, Text multimaps with unique-key slots, pointer and address sets, and maps
 * keyed by words. Helpers walk a tree in order with treefrst and treesucc, and after changes they
 * check the red-black rules, parent links and key order. Fixed cases pin down node shapes,
 * colours, reference counts on Text records, erasure that moves nodes rather than elements, and
 * bounds. Randomized runs check long mixes of operations against std::multimap, std::set and
 * std::map, comparing node identities and records after every step.
 */
#include "foundation/treemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/textmaps.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


// Checks the red-black rules, parent links and key order of a whole tree;
// answers the black height, or -1 after reporting what is broken.
template <class Ord, class Elem>
int blackhigh(const TreeNode<Elem>* x) {
  // A null child counts as one black leaf, so a lone black node reports height 2 and a lone red
  // node reports 1.
  if (!x) return 1;
  // Each child must point back to x, and a red node may not have a red child.
  for (const TreeNode<Elem>* kid : {x->left, x->right}) {
    if (!kid) continue;
    if (kid->parent != x) {
      ADD_FAILURE() << "parent link broken";
      return -1;
    }
    if (x->colour == treered && kid->colour == treered) {
      ADD_FAILURE() << "red node with a red child";
      return -1;
    }
  }
  if (x->colour != treered && x->colour != treeblack) {
    ADD_FAILURE() << "colour byte " << int(x->colour);
    return -1;
  }
  // Both subtrees must report the same black height; x adds one only when it is black.
  int l = blackhigh<Ord>(x->left), r = blackhigh<Ord>(x->right);
  if (l < 0 || r < 0) return -1;
  if (l != r) {
    ADD_FAILURE() << "black heights differ";
    return -1;
  }
  return l + (x->colour == treeblack ? 1 : 0);
}

// The whole-tree check: root without parent, rules, and in-order keys that
// never go down (strictly up when unique).
template <class Ord, class Elem>
bool treesound(TreeNode<Elem>* root, bool unique) {
  // The root's colour is not checked, because the tree may leave its root red, as
  // RootLeftRedTurnsBlackOnALaterRepair expects.
  if (!root) return true;
  if (root->parent) {
    ADD_FAILURE() << "root has a parent";
    return false;
  }
  if (blackhigh<Ord>(root) < 0) return false;
  // Adjacent in-order keys are compared with Ord::cmpr. A positive result means the order went
  // down; an equal pair is refused only when unique is set.
  for (TreeNode<Elem>* x = treefrst(root), *y = nullptr; x; x = y) {
    y = treesucc(x);
    if (!y) break;
    int c = Ord::cmpr(treekey(x->elem), treekey(y->elem));
    if (c > 0 || (unique && c == 0)) {
      ADD_FAILURE() << "keys out of order";
      return false;
    }
  }
  return true;
}

// Collects nodes rather than elements, so tests can compare node identity before and after a
// change.
template <class Elem>
std::vector<TreeNode<Elem>*> inorder(TreeNode<Elem>* root) {
  std::vector<TreeNode<Elem>*> all;
  for (TreeNode<Elem>* x = treefrst(root); x; x = treesucc(x)) all.push_back(x);
  return all;
}

template <class Ord, class Elem>
bool treesound(const TreeMap<Elem>& map, bool unique) {
  return treesound<Ord>(map.root, unique);
}

template <class Elem>
std::vector<TreeNode<Elem>*> inorder(const TreeMap<Elem>& map) {
  return inorder(map.root);
}

std::vector<int64_t> ints(const IntSet& s) {
  std::vector<int64_t> all;
  for (IntSetNode* x : inorder(s)) all.push_back(x->elem);
  return all;
}

// ---- Shapes -----------------------------------------------------------------

TEST(TreeMap, ShapesOfTheFirstInsertions) {
  // The set starts empty, and its first key becomes a black root with no parent.
  IntSet s = nullptr;
  IntSetNode* one = intsetput(s, 1);
  EXPECT_EQ(s.root, one);
  EXPECT_EQ(one->colour, treeblack);
  EXPECT_EQ(one->parent, nullptr);
  IntSetNode* two = intsetput(s, 2);
  EXPECT_EQ(one->right, two);
  EXPECT_EQ(two->parent, one);
  EXPECT_EQ(two->colour, treered);
  // The third ascending key makes a red-red chain, and the repair lifts 2 to the root with 1 and 3
  // as red children.
  IntSetNode* three = intsetput(s, 3);
  EXPECT_EQ(s.root, two);  // the middle key is the root
  EXPECT_EQ(two->colour, treeblack);
  EXPECT_EQ(two->left, one);
  EXPECT_EQ(two->right, three);
  EXPECT_EQ(one->colour, treered);
  EXPECT_EQ(three->colour, treered);
  EXPECT_EQ(one->parent, two);
  EXPECT_EQ(three->parent, two);
  intsetfree(s);
  EXPECT_EQ(s.root, nullptr);
}

TEST(TreeMap, RootLeftRedTurnsBlackOnALaterRepair) {
  IntSet s = nullptr;
  for (int64_t k : {1, 2, 3, 4}) intsetput(s, k);
  // The recolouring for 4 reached the root and left it red.
  EXPECT_EQ(s.root->elem, 2);
  EXPECT_EQ(s.root->colour, treered);
  EXPECT_TRUE(treesound<IntOrder>(s, false));
  // 5 goes right of red 4, whose parent 3 has no other child. A rotation at 3 therefore settles
  // it, and the repair never reaches the red root.
  intsetput(s, 5);
  EXPECT_EQ(s.root->colour, treered);
  // The repair for 6 climbs to a red parent that is the root.
  intsetput(s, 6);
  EXPECT_EQ(s.root->elem, 2);
  EXPECT_EQ(s.root->colour, treeblack);
  EXPECT_TRUE(treesound<IntOrder>(s, false));
  intsetfree(s);
}

TEST(TreeMap, IntegerMultisetKeepsEqualValuesInInsertionOrder) {
  IntSet s = nullptr;
  IntSetNode* a = intsetput(s, 5);
  intsetput(s, 3);
  // The second 5 goes after the first, so equal keys keep their insertion order in the in-order
  // walk.
  IntSetNode* b = intsetput(s, 5);
  EXPECT_EQ(ints(s), (std::vector<int64_t>{3, 5, 5}));
  std::vector<IntSetNode*> order = inorder(s);
  EXPECT_EQ(order[1], a);
  EXPECT_EQ(order[2], b);
  intseterase(s, treefrst(s));  // the smallest first
  EXPECT_EQ(ints(s), (std::vector<int64_t>{5, 5}));
  // The extreme values must land at the two ends of the order.
  intsetput(s, INT64_MIN);
  intsetput(s, INT64_MAX);
  intsetput(s, -1);
  EXPECT_EQ(ints(s), (std::vector<int64_t>{INT64_MIN, -1, 5, 5, INT64_MAX}));
  intsetfree(s);
}

// ---- Erasure --------------------------------------------------------------

TEST(TreeMap, ErasingTheOnlyNodeEmptiesTheMap) {
  TextSet s = nullptr;
  Text t = textcstr("only");
  setstrput(s, t);
  // The set holds a second reference on the record, and erasing the node releases it.
  EXPECT_EQ(t.rec->count, 2u);
  setstrerase(s, s.root);
  EXPECT_EQ(s.root, nullptr);
  EXPECT_EQ(t.rec->count, 1u);
}

TEST(TreeMap, ErasingANodeWithTwoChildrenMovesItsSuccessorIntoItsPlace) {
  IntSet s = nullptr;
  // Fifteen ascending keys give a tree with several inner nodes that have two children.
  for (int64_t k = 1; k <= 15; ++k) intsetput(s, k);
  std::vector<IntSetNode*> before = inorder(s);
  // Pick an inner node with two children that is not the root.
  IntSetNode* victim = nullptr;
  // The loop keeps the last qualifying node in in-order order.
  for (IntSetNode* x : before)
    if (x->left && x->right && x->parent) victim = x;
  ASSERT_NE(victim, nullptr);
  int64_t gone = victim->elem;
  IntSetNode* succ = treesucc(victim);
  IntSetNode* up = victim->parent;
  IntSetNode* left = victim->left;
  unsigned char colour = victim->colour;
  // The successor node itself moves into the victim's place, taking its parent, left child and
  // colour, instead of elements being copied between nodes.
  intseterase(s, victim);
  EXPECT_TRUE(treesound<IntOrder>(s, false));
  EXPECT_EQ(succ->parent, up);
  EXPECT_EQ(succ->left, left);
  EXPECT_EQ(succ->colour, colour);
  // Every other position still designates its own element.
  std::vector<IntSetNode*> after = inorder(s);
  std::vector<IntSetNode*> expect;
  // The surviving nodes keep their order, so pointers held to them still reach their own elements.
  for (IntSetNode* x : before)
    if (x != victim) expect.push_back(x);
  EXPECT_EQ(after, expect);
  for (int64_t i = 0, k = 1; k <= 15; ++k) {
    if (k == gone) continue;
    EXPECT_EQ(after[static_cast<size_t>(i++)]->elem, k);
  }
  intsetfree(s);
}

TEST(TreeMap, RangeErase) {
  TextSet s = nullptr;
  Text keep = textcstr("b");
  for (const char* k : {"a", "b", "c", "d", "e"}) setstrput(s, textcstr(k));
  // keep equals the stored "b", so this put swaps the set's "b" record for keep's record and
  // raises keep's count to 2.
  setstrput(s, keep);
  TextSetNode* b = setstrfind(s, textcstr("b"));
  TextSetNode* d = setstrfind(s, textcstr("d"));
  setstrcut(s, b, b);  // first equal to last: nothing
  EXPECT_EQ(inorder(s).size(), 5u);
  // The cut erases from b up to but not including d. b and c go, and keep's count falls back to 1.
  setstrcut(s, b, d);
  std::vector<std::string> left;
  for (TextSetNode* x : inorder(s)) left.push_back(str(x->elem));
  EXPECT_EQ(left, (std::vector<std::string>{"a", "d", "e"}));
  EXPECT_EQ(keep.rec->count, 1u);
  EXPECT_TRUE(treesound<TextOrder>(s, true));
  setstrcut(s, treefrst(s), nullptr);  // to the end
  EXPECT_EQ(s.root, nullptr);
}

// ---- Set insert, bounds, positions ----------------------------------------

TEST(TreeMap, SetInsertOfAnEqualTextReplacesTheStoredRecord) {
  TextSet s = nullptr;
  Text first = textcstr("same");
  Text second = textcstr("same");
  setstrput(s, textcstr("other"));
  TextSetNode* n = setstrput(s, first);
  EXPECT_EQ(first.rec->count, 2u);
  // An equal text returns the existing node and stores the new record in it, releasing the old
  // one: first drops to 1 and second rises to 2.
  TextSetNode* again = setstrput(s, second);
  EXPECT_EQ(again, n);
  EXPECT_EQ(inorder(s).size(), 2u);
  EXPECT_EQ(n->elem.rec, second.rec);  // shares the given record now
  EXPECT_EQ(first.rec->count, 1u);
  EXPECT_EQ(second.rec->count, 2u);
  EXPECT_EQ(setstrfind(s, textcstr("same")), n);
  // A proper prefix does not match, and a look-up in an empty set answers null.
  EXPECT_EQ(setstrfind(s, textcstr("sam")), nullptr);
  EXPECT_EQ(setstrfind(TextSet(), textcstr("same")), nullptr);
  setstrfree(s);
  EXPECT_EQ(second.rec->count, 1u);
}

TEST(TreeMap, TextOrderIsUnsignedBytesWithPrefixFirst) {
  TextSet s = nullptr;
  for (std::string k : {std::string("\xff"), std::string("b"), std::string("ab"), std::string("a"),
                        std::string(""), std::string("a\0", 2)})
    setstrput(s, txt(k));
  std::vector<std::string> got;
  for (TextSetNode* x : inorder(s)) got.push_back(str(x->elem));
  // Bytes compare as unsigned, so 0xff sorts last. A proper prefix sorts before its extensions,
  // including the one that adds a zero byte.
  EXPECT_EQ(got, (std::vector<std::string>{"", "a", std::string("a\0", 2), "ab", "b", "\xff"}));
  setstrfree(s);
}

// The look-up by bytes tells most keys apart by their first byte before it
// compares the rest: it finds what the look-up by Text finds, present or
// absent, high bytes, prefixes and the empty key included.
TEST(TreeMap, LookUpByBytesFindsWhatLookUpByTextFinds) {
  std::vector<std::string> keys = {"", "a", std::string("a\0", 2), "ab", "b", "ba", "bb", "\x80z", "\xff"};
  TextMap m = nullptr;
  for (const std::string& k : keys) mapstrsput(m, txt(k), txt(k));
  std::vector<std::string> probes = keys;
  for (std::string absent : {std::string("aa"), std::string("c"), std::string("\x7f"), std::string("a\0\0", 3),
                             std::string("\xff\xff"), std::string("\x80")})
    probes.push_back(absent);
  for (const std::string& k : probes) {
    auto p = reinterpret_cast<const unsigned char*>(k.data());
    EXPECT_EQ(mapfindbytes(m, p, k.size()), mapfind(m, txt(k))) << k;
  }
  mapstrsfree(m);
}

TEST(TreeMap, MultimapBoundsGiveTheRunOfOneKeyInInsertionOrder) {
  TextMap m = nullptr;
  mapstrsput(m, textcstr("j"), textcstr("0"));
  TextMapNode* a = mapstrsput(m, textcstr("k"), textcstr("a"));
  mapstrsput(m, textcstr("l"), textcstr("1"));
  TextMapNode* b = mapstrsput(m, textcstr("k"), textcstr("b"));
  mapstrsput(m, textcstr("a"), textcstr("2"));
  TextMapNode* c = mapstrsput(m, textcstr("k"), textcstr("c"));
  TextMapNode* l = mapfind(m, textcstr("l"));
  EXPECT_TRUE(treesound<TextOrder>(m, false));
  // mapabove gives the first node whose key is not less than the probe, and mapbelow the first
  // whose key is greater. So [lo, hi) is the run of "k" — a, b, c in insertion order — ended by l.
  TextMapNode* lo = mapabove(m, textcstr("k"));
  TextMapNode* hi = mapbelow(m, textcstr("k"));
  EXPECT_EQ(lo, a);
  EXPECT_EQ(hi, l);
  std::vector<TextMapNode*> run;
  // iternext returns the current position and then advances x.
  for (TextMapNode* x = lo; x != hi;) run.push_back(iternext(x));
  EXPECT_EQ(run, (std::vector<TextMapNode*>{a, b, c}));
  // Absent keys: both bounds are the first greater key, or null past the end.
  EXPECT_EQ(mapabove(m, textcstr("ka")), l);
  EXPECT_EQ(mapbelow(m, textcstr("ka")), l);
  EXPECT_EQ(mapabove(m, textcstr("z")), nullptr);
  EXPECT_EQ(mapbelow(m, textcstr("l")), nullptr);
  EXPECT_EQ(str(mapabove(m, textcstr(""))->elem.key), "a");
  EXPECT_EQ(mapabove(TextMap(nullptr), textcstr("k")), nullptr);
  mapstrsfree(m);
  EXPECT_EQ(m.root, nullptr);
}

TEST(TreeMap, MapSlotInsertsTheEmptyTextOnce) {
  TextMap m = nullptr;
  Text key = textcstr("name");
  // A missing key gets a node with an empty value, and the returned reference is that value, so
  // assigning through it stores into the map.
  Text& v = mapstrsslot(m, key);
  EXPECT_EQ(textleng(v), 0);
  v = textcstr("value");
  EXPECT_EQ(key.rec->count, 2u);
  Text again = textcstr("name");
  // An equal key finds the same slot; the map keeps its first key record and releases the one
  // passed in.
  Text& w = mapstrsslot(m, again);
  EXPECT_EQ(&w, &v);
  EXPECT_EQ(again.rec->count, 1u);  // the given key was released
  EXPECT_EQ(str(w), "value");
  // Erasing the node drops the map's references, leaving key with one.
  mapstrserase(m, mapfind(m, textcstr("name")));
  EXPECT_EQ(m.root, nullptr);
  EXPECT_EQ(key.rec->count, 1u);
}

TEST(TreeMap, PositionsStepAndDereference) {
  TextMap m = nullptr;
  mapstrsput(m, textcstr("b"), textcstr("2"));
  mapstrsput(m, textcstr("a"), textcstr("1"));
  TextMapNode* pos = treeend(m);  // leftmost of a two-word map
  EXPECT_EQ(str(iterderefc(pos)->elem.key), "a");
  // iternext returns the old position and moves pos on to the node after "a".
  EXPECT_EQ(str(iternext(pos)->elem.key), "a");
  TextMapNode* last = pos;
  // Stepping from the last node returns that node and leaves pos null.
  EXPECT_EQ(iternext(pos), last);
  EXPECT_EQ(pos, nullptr);
  TextSet s = nullptr;
  for (const char* k : {"m", "z", "a"}) setstrput(s, textcstr(k));
  EXPECT_EQ(str(treeend(s)->elem), "z");  // rightmost of a one-word set
  EXPECT_EQ(str(treebegin(s)->elem), "a");
  // An empty set has no position to give.
  EXPECT_EQ(treeend(TextSet(nullptr)), nullptr);
  setstrfree(s);
  mapstrsfree(m);
}

TEST(TreeMap, CopySharesElementsAndKeepsShapeAndColours) {
  TextSet s = nullptr;
  std::vector<Text> keys;
  for (int i = 0; i < 40; ++i) keys.push_back(txt("k" + std::to_string(i)));
  for (const Text& k : keys) setstrput(s, k);
  // setstrcopy builds new nodes that share each element's record and copy the colours and the
  // child layout.
  TextSet c = setstrcopy(s.root);
  EXPECT_TRUE(treesound<TextOrder>(c, true));
  std::vector<TextSetNode*> a = inorder(s), b = inorder(c);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NE(a[i], b[i]);
    EXPECT_EQ(a[i]->elem.rec, b[i]->elem.rec);
    EXPECT_EQ(a[i]->colour, b[i]->colour);
    EXPECT_EQ(a[i]->left == nullptr, b[i]->left == nullptr);
    EXPECT_EQ(a[i]->right == nullptr, b[i]->right == nullptr);
  }
  // Each record is held by keys, by s and by c, hence 3, and the count drops by one for each tree
  // freed.
  for (const Text& k : keys) EXPECT_EQ(k.rec->count, 3u);
  setstrfree(s);
  for (const Text& k : keys) EXPECT_EQ(k.rec->count, 2u);
  setstrfree(c);
  for (const Text& k : keys) EXPECT_EQ(k.rec->count, 1u);
  EXPECT_EQ(setstrcopy(nullptr).root, nullptr);
}

TEST(TreeMap, DestroyOfASubtreeReleasesOnlyThatSubtree) {
  TextSet s = nullptr;
  std::vector<Text> keys;
  for (int i = 0; i < 20; ++i) keys.push_back(txt(std::string(1, char('a' + i))));
  for (const Text& k : keys) setstrput(s, k);
  TextSetNode* sub = s.root->left;
  sub->parent->left = nullptr;  // detach it first, as a caller would
  sub->parent = nullptr;
  std::vector<TextSetNode*> gone = inorder(sub);
  // setstrdrop frees only the nodes under sub, so exactly the records listed in gone fall back to
  // one reference.
  setstrdrop(sub);
  size_t released = 0;
  for (const Text& k : keys) released += k.rec->count == 1u;
  EXPECT_EQ(released, gone.size());
  setstrfree(s);
  for (const Text& k : keys) EXPECT_EQ(k.rec->count, 1u);
}

TEST(TreeMap, PointerSetsHoldEachAddressOnce) {
  int cells[3];
  PtrSet p = nullptr;
  // The repeated &cells[0] is stored once, and the set orders entries by address.
  for (int* c : {&cells[2], &cells[0], &cells[1], &cells[0]}) ptrsetput(p, c);
  std::vector<void*> got;
  for (PtrSetNode* x : inorder(p)) got.push_back(x->elem);
  EXPECT_EQ(got, (std::vector<void*>{&cells[0], &cells[1], &cells[2]}));
  ptrsetdrop(p.root);  // the whole set, as a subtree
  // ptrsetdrop takes a node, not the set, so the root is reset here to leave an empty set.
  p.root = nullptr;
  AddrSet a = nullptr;
  // The repeated 7 is kept once, and unsigned order puts UINT64_MAX last.
  for (uint64_t w : {UINT64_MAX, uint64_t{7}, uint64_t{7}, uint64_t{0}}) addrsetput(a, w);
  std::vector<uint64_t> words;
  for (AddrSetNode* x : inorder(a)) words.push_back(x->elem);
  EXPECT_EQ(words, (std::vector<uint64_t>{0, 7, UINT64_MAX}));
  addrsetdrop(a.root);
  a.root = nullptr;
}

TEST(TreeMap, JournalMapsAreDestroyedWithTheirTexts) {
  IntTextMap m = nullptr;
  Text t = textcstr("held");
  // Each of the ten entries adds a reference to t, giving 11 together with t's own.
  for (uint64_t k = 0; k < 10; ++k) treemult<WordOrder>(m.root, TreePair<uint64_t, Text>{k, t});
  EXPECT_EQ(t.rec->count, 11u);
  // Freeing the map releases every value record and clears the root.
  mapintsfree(m);
  EXPECT_EQ(m.root, nullptr);
  EXPECT_EQ(t.rec->count, 1u);
  PairMap p = nullptr;
  // Keys k % 3 repeat, so the tree must stay sound while holding duplicate keys.
  for (uint64_t k = 0; k < 10; ++k) treemult<WordOrder>(p.root, TreePair<uint64_t, uint64_t>{k % 3, k});
  EXPECT_TRUE(treesound<WordOrder>(p, false));
  mappairfree(p);
  EXPECT_EQ(p.root, nullptr);
}

// ---- Assertion lines ------------------------------------------------------

TEST(TreeMap, BrokenUsesEndOnTheirOwnAssertionLines) {
  struct Row {
    const char* what;
    std::function<void()> body;
  } rows[] = {
      {"next on null",
       [] {
         TextMapNode* pos = nullptr;
         iternext(pos);
       }},
      {"deref of null",
       [] {
         TextMapNode* pos = nullptr;
         iterderefc(pos);
       }},
      {"rotation without a child",
       [] {
         IntSet s = nullptr;
         intsetput(s, 1);
         // The lone node has no child to rotate with.
         treerotate(s.root, 0);
       }},
      {"side of the root",
       [] {
         IntSet s = nullptr;
         intsetput(s, 1);
         // The root has no parent, so it has no side.
         treeisright(s.root);
       }},
      {"swap with null",
       [] {
         IntSet s = nullptr;
         intsetput(s, 1);
         treeswap<int64_t>(s.root, nullptr);
       }},
      {"range erase that never meets last",
       [] {
         TextSet s = nullptr;
         for (const char* k : {"a", "b", "c"}) setstrput(s, textcstr(k));
         // a comes before b, so walking on from b never meets the last node.
         setstrcut(s, setstrfind(s, textcstr("b")), setstrfind(s, textcstr("a")));
       }},
  };
  // The set ends up as large as the table only if each misuse stops on a different assertion.
  std::set<std::string> lines;
  for (const Row& row : rows) {
    ChildEnd end = runchild(row.body);
    EXPECT_TRUE(end.aborted) << row.what;
    EXPECT_TRUE(assertline(end.err, "foundation/treemap.h")) << row.what << ": " << end.err;
    lines.insert(end.err);
  }
  EXPECT_EQ(lines.size(), std::size(rows));
}

// ---- Randomized differential tests ------------------------------------------

// Short keys over a small alphabet (with a byte above 0x7f), so that keys
// repeat, prefixes abound, and both byte orders are exercised.
std::string randkey(std::mt19937& rng, int longest, const char* alphabet) {
  std::string k;
  size_t n = std::char_traits<char>::length(alphabet);
  // The length is uniform in 0 through longest, so an empty key is possible, and each byte is
  // uniform over the alphabet.
  int len = static_cast<int>(rng() % static_cast<unsigned>(longest + 1));
  for (int i = 0; i < len; ++i) k.push_back(alphabet[rng() % n]);
  return k;
}

// A multimap of Text to Text against std::multimap. The model remembers each
// entry's node and the records of its key and value, so the in-order
// comparison after every step also proves that held positions kept their
// elements across every erasure.
TEST(TreeMapDifferential, MultimapAgainstStdMultimap) {
  struct Held {
    TextMapNode* node;
    TextRec* key;
    TextRec* value;
  };
  std::mt19937 rng(12345);
  std::multimap<std::string, Held> model;
  TextMap m = nullptr;
  int nextid = 0;
  const char* alphabet = "ab\xf0";
  // pick chooses a uniformly random model entry. It needs a non-empty model, which holds because
  // an insert is forced while there are fewer than two entries.
  auto pick = [&]() {
    auto it = model.begin();
    std::advance(it, static_cast<long>(rng() % model.size()));
    return it;
  };
  const int steps = 120000;
  size_t largest = 0;
  for (int step = 0; step < steps; ++step) {
    largest = std::max(largest, model.size());
    // The wanted size swings between a few dozen and several hundred.
    size_t target = 40 + static_cast<size_t>(step / 5000 % 6) * 150;
    unsigned op = rng() % 100;
    size_t size = model.size();
    // Inserts win 60 of 100 draws below the target and 25 above it, so the size drifts toward the
    // target.
    if (op < (size < target ? 60u : 25u) || size < 2) {
      std::string k = randkey(rng, 3, alphabet);
      Text key = txt(k), value = txt(std::to_string(nextid++));
      TextMapNode* n = mapstrsput(m, key, value);
      model.insert({k, Held{n, key.rec, value.rec}});  // std::multimap also inserts after equal keys
    } else if (op < 80) {
      auto it = pick();
      mapstrserase(m, it->second.node);
      model.erase(it);
    } else if (op < 85) {
      // Range erase of up to 8 entries, sometimes to the end.
      auto first = pick();
      auto last = first;
      // last advances up to 8 entries but stops at the end, and the end becomes a null last node.
      for (unsigned k = rng() % 9; k && last != model.end(); --k) ++last;
      TextMapNode* lastnode = last == model.end() ? nullptr : last->second.node;
      mapstrscut(m, first->second.node, lastnode);
      model.erase(first, last);
    } else {
      std::string k = randkey(rng, 3, alphabet);
      // The model's lower_bound and upper_bound give the expected mapabove and mapbelow, and
      // mapfind must hit exactly when that run is non-empty.
      auto lo = model.lower_bound(k), hi = model.upper_bound(k);
      TextMapNode* want = lo == model.end() ? nullptr : lo->second.node;
      ASSERT_EQ(mapabove(m, txt(k)), want) << "step " << step;
      want = hi == model.end() ? nullptr : hi->second.node;
      ASSERT_EQ(mapbelow(m, txt(k)), want) << "step " << step;
      TextMapNode* found = mapfind(m, txt(k));
      ASSERT_EQ(found == nullptr, lo == hi);
      if (found) {
        ASSERT_EQ(str(found->elem.key), k);
      }
    }
    ASSERT_TRUE(treesound<TextOrder>(m, false)) << "step " << step;
    auto it = model.begin();
    // The walk must match the model entry by entry in node identity, key record and value record,
    // and both must end together.
    for (TextMapNode* x = treefrst(m); x; x = treesucc(x), ++it) {
      ASSERT_NE(it, model.end());
      ASSERT_EQ(x, it->second.node) << "step " << step;
      ASSERT_EQ(x->elem.key.rec, it->second.key) << "step " << step;
      ASSERT_EQ(x->elem.value.rec, it->second.value) << "step " << step;
    }
    ASSERT_EQ(it, model.end());
  }
  // The target peaks at 40 + 5 × 150 = 790, so the size does pass 500.
  EXPECT_GT(largest, 500u);  // deep enough for every repair case
  mapstrsfree(m);
}

// The Text set (set insert, erase, range erase, bounds) and a unique-key map
// slot against std::set and std::map, side by side.
TEST(TreeMapDifferential, SetAndMapSlotAgainstStdSetAndMap) {
  std::mt19937 rng(777);
  // Each model entry: the node and the records the node must hold.
  struct SetHeld {
    TextSetNode* node;
    TextRec* elem;
  };
  struct MapHeld {
    std::string value;
    TextMapNode* node;
    TextRec* key;
    TextRec* valrec;
  };
  std::map<std::string, SetHeld> setmodel;
  std::map<std::string, MapHeld> mapmodel;
  TextSet s = nullptr;
  TextMap m = nullptr;
  const char* alphabet = "abc\xff";
  const int steps = 120000;
  size_t largest = 0;
  for (int step = 0; step < steps; ++step) {
    largest = std::max({largest, setmodel.size(), mapmodel.size()});
    size_t target = 40 + static_cast<size_t>(step / 5000 % 6) * 120;
    // grow and growmap steer the set and the map toward the target independently.
    bool grow = setmodel.size() < target, growmap = mapmodel.size() < target;
    unsigned op = rng() % 100;
    std::string k = randkey(rng, 5, alphabet);
    // A set insert runs on 50 of 100 draws while below the target, on 20 otherwise, and always
    // below two entries.
    if ((op < 50 && grow) || (op < 20) || setmodel.size() < 2) {
      Text t = txt(k);
      TextSetNode* n = setstrput(s, t);
      ASSERT_EQ(n->elem.rec, t.rec);  // the given record is the stored one
      // std::map's insert keeps an existing entry, so the node must match, and the record is
      // updated here because setstrput stored the new one.
      auto [it, fresh] = setmodel.insert({k, SetHeld{n, t.rec}});
      ASSERT_EQ(it->second.node, n);
      it->second.elem = t.rec;
      (void)fresh;
    } else if (op < 50) {
      auto it = setmodel.lower_bound(k);
      // The entry at or after k is erased, wrapping to the first entry when k is past all of them.
      if (it == setmodel.end()) it = setmodel.begin();
      setstrerase(s, it->second.node);
      setmodel.erase(it);
    } else if (op < 53) {
      auto first = setmodel.lower_bound(k);
      auto last = first;
      for (unsigned j = rng() % 12; j && last != setmodel.end(); --j) ++last;
      // When k is past every key, both ends are null and the cut must erase nothing, matching the
      // model's empty range.
      TextSetNode* firstnode = first == setmodel.end() ? nullptr : first->second.node;
      TextSetNode* lastnode = last == setmodel.end() ? nullptr : last->second.node;
      setstrcut(s, firstnode, lastnode);
      setmodel.erase(first, last);
    } else if (op < 65) {
      auto lo = setmodel.lower_bound(k), hi = setmodel.upper_bound(k);
      // treelowr and treeuppr are checked on the root against the model's bounds.
      ASSERT_EQ(treelowr<TextOrder>(s.root, txt(k)), lo == setmodel.end() ? nullptr : lo->second.node);
      ASSERT_EQ(treeuppr<TextOrder>(s.root, txt(k)), hi == setmodel.end() ? nullptr : hi->second.node);
      auto hit = setmodel.find(k);
      ASSERT_EQ(setstrfind(s, txt(k)), hit == setmodel.end() ? nullptr : hit->second.node);
    } else if (op < (growmap ? 92u : 78u) || mapmodel.size() < 2) {
      std::string v = std::to_string(step);
      Text& slot = mapstrsslot(m, txt(k));
      auto it = mapmodel.find(k);
      if (it == mapmodel.end()) {
        ASSERT_EQ(textleng(slot), 0);
        TextMapNode* n = mapfind(m, txt(k));
        // A new entry's node and key record come from a look-up; its value record is filled in
        // once the slot is assigned below.
        it = mapmodel.insert({k, MapHeld{v, n, n->elem.key.rec, nullptr}}).first;
      } else {
        // An existing key must still show the value written last.
        ASSERT_EQ(str(slot), it->second.value);
        it->second.value = v;
      }
      // Assigning through the reference replaces the stored value record.
      slot = txt(v);
      it->second.valrec = slot.rec;
    } else {
      auto it = mapmodel.lower_bound(k);
      if (it == mapmodel.end()) it = mapmodel.begin();
      mapstrserase(m, it->second.node);
      mapmodel.erase(it);
    }
    // Both structures hold unique keys, so equal neighbours fail the check.
    ASSERT_TRUE(treesound<TextOrder>(s, true)) << "step " << step;
    ASSERT_TRUE(treesound<TextOrder>(m, true)) << "step " << step;
    auto it = setmodel.begin();
    for (TextSetNode* x = treefrst(s); x; x = treesucc(x), ++it) {
      ASSERT_NE(it, setmodel.end());
      ASSERT_EQ(x, it->second.node);
      ASSERT_EQ(x->elem.rec, it->second.elem);
    }
    ASSERT_EQ(it, setmodel.end());
    auto mt = mapmodel.begin();
    for (TextMapNode* x = treefrst(m); x; x = treesucc(x), ++mt) {
      ASSERT_NE(mt, mapmodel.end());
      ASSERT_EQ(x, mt->second.node);
      ASSERT_EQ(x->elem.key.rec, mt->second.key);
      ASSERT_EQ(x->elem.value.rec, mt->second.valrec);
    }
    ASSERT_EQ(mt, mapmodel.end());
  }
  EXPECT_GT(largest, 500u);
  setstrfree(s);
  mapstrsfree(m);
}

// Large trees stay balanced: the height never passes 2 log2(n + 1).
TEST(TreeMapDifferential, HeightStaysLogarithmic) {
  IntSet s = nullptr;
  std::mt19937 rng(5);
  std::vector<IntSetNode*> held;
  // Two of every three keys ascend with i and the third is random, mixing sequential and scattered
  // inserts.
  for (int i = 0; i < 200000; ++i) held.push_back(intsetput(s, i % 3 ? i : static_cast<int64_t>(rng())));
  // An explicit stack measures the height, so the measurement itself does not recurse.
  auto height = [](const IntSetNode* x) {
    int64_t best = 0;
    std::vector<std::pair<const IntSetNode*, int64_t>> work{{x, 1}};
    while (!work.empty()) {
      auto [n, d] = work.back();
      work.pop_back();
      if (!n) continue;
      best = std::max(best, d);
      work.push_back({n->left, d + 1});
      work.push_back({n->right, d + 1});
    }
    return best;
  };
  // With 200000 nodes, log2(n + 1) is about 17.6, so 2 × 18 bounds twice it.
  EXPECT_LE(height(s.root), 2 * 18);
  EXPECT_TRUE(treesound<IntOrder>(s, false));
  // Erasing every other held node leaves 100000 nodes, and log2(100001), about 16.6, rounds up to
  // 17.
  for (size_t i = 0; i < held.size(); i += 2) intseterase(s, held[i]);
  EXPECT_LE(height(s.root), 2 * 17);
  EXPECT_TRUE(treesound<IntOrder>(s, false));
  intsetfree(s);
}

}  // namespace
