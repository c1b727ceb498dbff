// The buffer map: file name to TextBuf, the editor's instance of the ordered
// container (foundation/treemap.h) keyed by Text.
#pragma once

#include <cstdint>

#include "editor/model/piecetree.h"
#include "foundation/text.h"
#include "foundation/treemap.h"

// One file buffer's state. It is passed by value; copies share the piece
// tree, which the map never frees.
struct TextBuf {
  uint32_t difftail;  // end of the changed range
  uint8_t typemode;   // 1 insert, 0 overwrite
  uint32_t viewfrom;  // first byte on show
  uint32_t viewstop;  // byte after the view; all ones: to be recomputed
  uint32_t diffhead;  // start of the changed range
  uint32_t cursor;
  SpanNode* root;     // the piece tree; null for the empty text
  Text original;      // the text as loaded or last saved
  // 1: a save wrote the text but had no memory to make it the original, so
  // the original is older than the file and the buffer counts as changed
  // until a save makes it the original.
  uint8_t stale = 0;
};

inline constexpr uint32_t viewunknown = 0xffffffffu;

using BufNode = TreeNode<TreePair<Text, TextBuf>>;
using BufMap = BufNode*;

// The default buffer: insert mode, view to be recomputed, nothing changed,
// no piece tree, an empty original.
TextBuf slotinit();
// A new unlinked black node holding name and buf (both taken over).
BufNode* slotmake(Text name, TextBuf buf);
// Releases the node's original and key and frees it; the piece tree stays.
void slotfree(BufNode* node);
// Destroys a subtree, node by node as slotfree does.
void slotdrop(BufNode* node);

// The entry of name, or null; the name is taken over.
BufNode* filefind(BufMap map, Text name);
// Map slot: the TextBuf of name, inserting slotinit's buffer when absent.
TextBuf& fileslot(BufMap& map, Text name);
// Erases one entry.
void filedrop(BufMap& map, BufNode* node);
// Height of a subtree: 0 for none, else 1 + the larger of its children's.
int64_t treehigh(const BufNode* node);
