// The bracket checker: the first look at every program text, before the
// reader sees it. "(" ")" and "{" "}" nest with each other and must pair by
// kind; a "[" ... "]" group is a text literal inside which only square
// brackets count. Every comma that stands directly inside parentheses must
// belong to a call list, that is follow a head the reader reads the group
// as arguments of.
//
// The reader and the splitters rely on its verdict: text it passes is
// balanced, holds no comma the reader could not place, and is nested no
// deeper than nestmost.
#pragma once

#include <cstdint>

#include "core/fault.h"
#include "foundation/text.h"

// Deepest nesting of parentheses and wings that the reader is given. The
// reader keeps its own stack, so this bounds only the memory a reading
// takes; no program a person writes, and few a program writes, come near.
// Deeper text is refused as a "match" fault.
inline constexpr int64_t nestmost = 1000000;

// True when the text passes; the fault and the position stay as they were.
// False at the first problem: the fault's message, kind and where (and for
// a mismatch its name) are set, and the position is offset plus the index of
// the offending byte. Positions in messages are codename(offset + index).
bool nestpass(Text text, int64_t offset, Fault& fault, int64_t& position);
