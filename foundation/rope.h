// Rope: an append-only binary tree of Text pieces, for building a long Text
// without copying it at every append. Flattened once with ropeflat.
#pragma once

#include <cstdint>

#include "foundation/text.h"

struct RopeNode {
  Text piece;       // a leaf's appended Text; empty in an inner node
  RopeNode* left;   // both null in a leaf, both set in an inner node
  RopeNode* right;
};
using Rope = RopeNode*;  // null is the empty Rope

RopeNode* ropeleaf(Text t);
Rope ropepush(Rope r, Text t);
void ropebyte(Rope& slot, unsigned char c);
int64_t ropesize(Rope r);
int64_t ropecopy(Text& dest, Rope r, int64_t offset);
void ropefree(RopeNode* node);
void ropedrop(Rope& slot);

// Appends t to the Rope in the slot.
inline void ropeadd(Rope& slot, Text t) { slot = ropepush(slot, static_cast<Text&&>(t)); }
inline void ropeadd(Rope& slot, const char* s) { slot = ropepush(slot, textcstr(s)); }
// The concatenation of every piece; the Rope is destroyed and left empty.
Text ropeflat(Rope& slot);
