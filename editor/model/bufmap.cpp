/*
 * Maps file names to TextBuf in the tree map ordered by TextOrder; freeing a node leaves the
 * buffer's piece tree alone.
 */
#include "editor/model/bufmap.h"

#include <utility>

TextBuf slotinit() { return TextBuf{0, 1, 0, viewunknown, 0, 0, nullptr, Text()}; }

BufNode* slotmake(Text name, TextBuf buf) {
  return treenode(TreePair<Text, TextBuf>{std::move(name), std::move(buf)});
}

void slotfree(BufNode* node) { delete node; }

void slotdrop(BufNode* node) { treekill(node); }

BufNode* filefind(BufMap map, Text name) { return treefind<TextOrder>(map, name); }

TextBuf& fileslot(BufMap& map, Text name) {
  BufNode* parent;
  int side;
  // One descent yields either the entry or the spot to link a missing one, so an absent name costs
  // no second search.
  BufNode* found = treeseek<TextOrder>(map, name, &parent, &side);
  if (found) return found->elem.value;
  BufNode* x = slotmake(std::move(name), slotinit());
  treelink(map, parent, side, x);
  return x->elem.value;
}

void filedrop(BufMap& map, BufNode* node) { treeerase(map, node); }

int64_t treehigh(const BufNode* node) { return treehigh<TreePair<Text, TextBuf>>(node); }
