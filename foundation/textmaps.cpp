/*
 * Binds the text, integer and pointer containers to the generic tree routines: each insert or
 * look-up names its ordering (TextOrder, IntOrder, AddrOrder or WordOrder) and whether an insert
 * replaces an equal key (treeput) or always adds one (treemult), while erase, cut, drop and free
 * go straight to the shared tree code.
 */
#include "foundation/textmaps.h"

#include <utility>

// Set of Texts.

TextSetNode* setstrfind(const TextSet& map, Text key) { return treefind<TextOrder>(map.root, key); }

// This goes through treeput, not the treemult used by mapstrsput and intsetput, so a set holds
// each Text once.
TextSetNode* setstrput(TextSet& map, Text elem) { return treeput<TextOrder>(map.root, std::move(elem)); }

void setstrerase(TextSet& map, TextSetNode* node) { treeerase(map.root, node); }

void setstrcut(TextSet& map, TextSetNode* first, TextSetNode* last) { treecut(map.root, first, last); }

void setstrdrop(TextSetNode* node) { treekill(node); }

void setstrfree(TextSet& map) { treeclear(map); }

// The copied subtree becomes the root of a fresh TextSet returned by value.
TextSet setstrcopy(const TextSetNode* node) { return TextSet(treecopy(node)); }

// Text to Text map and multimap.

Text& mapstrsslot(TextMap& map, Text key) {
  // The key is moved into the tree; the lambda supplies the empty Text as the value of a newly
  // inserted key.
  return treeslot<TextOrder>(map.root, std::move(key), [] { return Text(); })->elem.value;
}

TextMapNode* mapstrsput(TextMap& map, Text key, Text value) {
  return treemult<TextOrder>(map.root, TreePair<Text, Text>{std::move(key), std::move(value)});
}

void mapstrserase(TextMap& map, TextMapNode* node) { treeerase(map.root, node); }

void mapstrscut(TextMap& map, TextMapNode* first, TextMapNode* last) { treecut(map.root, first, last); }

void mapstrsdrop(TextMapNode* node) { treekill(node); }

void mapstrsfree(TextMap& map) { treeclear(map); }

void mapstrsnode(TextMapNode* node) { delete node; }

// Integer multiset.

IntSetNode* intsetput(IntSet& map, int64_t value) { return treemult<IntOrder>(map.root, value); }

void intseterase(IntSet& map, IntSetNode* node) { treeerase(map.root, node); }

void intsetdrop(IntSetNode* node) { treekill(node); }

void intsetfree(IntSet& map) { treeclear(map); }

// Pointer sets.

PtrSetNode* ptrsetput(PtrSet& map, void* pointer) { return treeput<AddrOrder>(map.root, pointer); }

void ptrsetdrop(PtrSetNode* node) { treekill(node); }

// Orders addresses under WordOrder as plain 64-bit values, where ptrsetput orders void pointers
// under AddrOrder.
AddrSetNode* addrsetput(AddrSet& map, uint64_t address) { return treeput<WordOrder>(map.root, address); }

void addrsetdrop(AddrSetNode* node) { treekill(node); }

// The edit journal's maps.

void mappairdrop(PairMapNode* node) { treekill(node); }

void mappairfree(PairMap& map) { treeclear(map); }

void mapintsdrop(IntTextNode* node) { treekill(node); }

void mapintsfree(IntTextMap& map) { treeclear(map); }
