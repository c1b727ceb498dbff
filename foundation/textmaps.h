// The foundation's instances of the ordered container (treemap.h): sets and
// maps of Texts, the integer multiset, the two pointer sets, the two
// destroy-only maps of the edit journal, and positions on any instance.
//
// Every find, insert and bound takes its key over (a Text passed by value).
// Each instance names its operations alike, after its own prefix: "put"
// inserts, "erase" unlinks and destroys one node, "cut" a range of nodes,
// "drop" destroys a subtree, "free" destroys the whole map and leaves it
// empty (as its destructor does at the end of its scope).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/text.h"
#include "foundation/treemap.h"

// ---- Set of Texts ---------------------------------------------------------

using TextSetNode = TreeNode<Text>;
using TextSet = TreeMap<Text>;

TextSetNode* setstrfind(const TextSet& map, Text key);
// Set insert: an equal stored Text is replaced by the given one.
TextSetNode* setstrput(TextSet& map, Text elem);
void setstrerase(TextSet& map, TextSetNode* node);
// Erases [first, last); last null means to the end.
void setstrcut(TextSet& map, TextSetNode* first, TextSetNode* last);
void setstrdrop(TextSetNode* node);
void setstrfree(TextSet& map);
// A new map holding a copy of the subtree at node.
TextSet setstrcopy(const TextSetNode* node);

// ---- Maps keyed by Text (any value type) ----------------------------------

// The node with a key equal to key, or null (also for the empty map).
template <class V>
TreeNode<TreePair<Text, V>>* mapfind(const TreeMap<TreePair<Text, V>>& map, Text key) {
  return treefind<TextOrder>(map.root, key);
}

// Lower bound: the first node whose key does not sort before key.
template <class V>
TreeNode<TreePair<Text, V>>* mapabove(const TreeMap<TreePair<Text, V>>& map, Text key) {
  return treelowr<TextOrder>(map.root, key);
}

// Upper bound: the first node whose key sorts after key. With mapabove it
// gives the run of one key in a multimap, in insertion order.
template <class V>
TreeNode<TreePair<Text, V>>* mapbelow(const TreeMap<TreePair<Text, V>>& map, Text key) {
  return treeuppr<TextOrder>(map.root, key);
}

// A byte range as a key, ordered as TextOrder orders Texts, so that a look-up
// on a hot path makes no Text.
struct ByteKey {
  const unsigned char* p;
  size_t n;
};
struct ByteKeyOrder {
  static int cmpr(const ByteKey& a, const Text& b) {
    size_t nb = static_cast<size_t>(textleng(b));
    const unsigned char* q = textdata(b);
    // Most keys differ in their first byte (names on a hot path are short):
    // told apart here without the call.
    if (a.n && nb && a.p[0] != q[0]) return a.p[0] < q[0] ? -1 : 1;
    int c = std::memcmp(a.p, q, a.n < nb ? a.n : nb);
    if (c) return c;
    return a.n < nb ? -1 : a.n > nb ? 1 : 0;
  }
};

// mapfind with the key given as n bytes at p.
template <class V>
TreeNode<TreePair<Text, V>>* mapfindbytes(const TreeMap<TreePair<Text, V>>& map, const unsigned char* p, size_t n) {
  return treefind<ByteKeyOrder>(map.root, ByteKey{p, n});
}

// ---- Text to Text map and multimap ----------------------------------------

using TextMapNode = TreeNode<TreePair<Text, Text>>;
using TextMap = TreeMap<TreePair<Text, Text>>;

// Map slot: the value of key, inserting the empty Text when absent.
Text& mapstrsslot(TextMap& map, Text key);
// Multi insert: always a new entry, after every equal key.
TextMapNode* mapstrsput(TextMap& map, Text key, Text value);
void mapstrserase(TextMap& map, TextMapNode* node);
void mapstrscut(TextMap& map, TextMapNode* first, TextMapNode* last);
void mapstrsdrop(TextMapNode* node);
void mapstrsfree(TextMap& map);
// Destroys one node that is not (or no longer) linked into a tree.
void mapstrsnode(TextMapNode* node);

// ---- Integer multiset -----------------------------------------------------

using IntSetNode = TreeNode<int64_t>;
using IntSet = TreeMap<int64_t>;

// Equal values go right, so every insertion adds an entry.
IntSetNode* intsetput(IntSet& map, int64_t value);
void intseterase(IntSet& map, IntSetNode* node);
void intsetdrop(IntSetNode* node);
void intsetfree(IntSet& map);

// ---- Pointer set, by address ------------------------------------------------

using PtrSetNode = TreeNode<void*>;
using PtrSet = TreeMap<void*>;

PtrSetNode* ptrsetput(PtrSet& map, void* pointer);
void ptrsetdrop(PtrSetNode* node);

// ---- Second pointer set, addresses as unsigned 64-bit words ---------------

using AddrSetNode = TreeNode<uint64_t>;
using AddrSet = TreeMap<uint64_t>;

AddrSetNode* addrsetput(AddrSet& map, uint64_t address);
void addrsetdrop(AddrSetNode* node);

// ---- The edit journal's destroy-only maps ---------------------------------
// Their entries are put in by the journal itself with the generic insertion
// (treeseek/treemult and treelink) under WordOrder.

using PairMapNode = TreeNode<TreePair<uint64_t, uint64_t>>;
using PairMap = TreeMap<TreePair<uint64_t, uint64_t>>;

void mappairdrop(PairMapNode* node);
void mappairfree(PairMap& map);

using IntTextNode = TreeNode<TreePair<uint64_t, Text>>;
using IntTextMap = TreeMap<TreePair<uint64_t, Text>>;

void mapintsdrop(IntTextNode* node);
void mapintsfree(IntTextMap& map);

// ---- Positions --------------------------------------------------------------

// The leftmost node of a map with two-word elements; given a set with
// one-word elements, the rightmost node.
template <class Elem>
TreeNode<Elem>* treeend(const TreeMap<Elem>& map) {
  if constexpr (TreeIsPair<Elem>::value)
    return treefrst(map.root);
  else
    return treelast(map.root);
}

// The leftmost node of a set with one-word elements.
template <class Elem>
TreeNode<Elem>* treebegin(const TreeMap<Elem>& map) {
  return treefrst(map.root);
}

// Answers the position's node and moves the position on; null fails.
template <class Elem>
TreeNode<Elem>* iternext(TreeNode<Elem>*& pos) {
  return treenext(pos);
}

// The position's node; null fails.
template <class Elem>
TreeNode<Elem>* iterderefc(TreeNode<Elem>* const& pos) {
  return treederf(pos);
}
