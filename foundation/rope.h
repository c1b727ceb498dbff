// Rope: an append-only binary tree of Text pieces, for building a long Text
// without copying it at every append. Flattened once with ropeflat.
#pragma once

#include <cstdint>

#include "foundation/rootowner.h"
#include "foundation/text.h"

struct RopeNode {
  Text piece;       // a leaf's appended Text; empty in an inner node
  RopeNode* left;   // both null in a leaf, both set in an inner node
  RopeNode* right;
};

RopeNode* ropeleaf(Text t);
// Frees a subtree: the children, then the node with its piece.
void ropefree(RopeNode* node);

// The owner of a rope's nodes (a null root is the empty Rope); it frees
// them when it goes.
using Rope = RootOwner<RopeNode, ropefree>;

// The rope r (taken over) with t appended.
Rope ropepush(Rope r, Text t);
void ropebyte(Rope& slot, unsigned char c);
int64_t ropesize(const Rope& r);
// Copies the pieces in order into dest's bytes from offset; answers the
// offset after the last byte.
int64_t ropecopy(Text& dest, const Rope& r, int64_t offset);
// Frees every node and leaves the Rope empty.
void ropedrop(Rope& slot);

// Appends t to the Rope in the slot.
inline void ropeadd(Rope& slot, Text t) { slot = ropepush(static_cast<Rope&&>(slot), static_cast<Text&&>(t)); }
inline void ropeadd(Rope& slot, const char* s) { slot = ropepush(static_cast<Rope&&>(slot), textcstr(s)); }
// The concatenation of every piece; the Rope is destroyed and left empty.
Text ropeflat(Rope& slot);
