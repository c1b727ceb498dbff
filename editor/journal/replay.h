// Carrying journal records out and back on the current buffer. A record is
// carried out (edittodo) right after it is pushed, and again by a redo; it
// is carried back (editundo) by an undo. An undo record is carried out by
// carrying its target back, and back by carrying the target out again.
#pragma once

#include <cstdint>

#include "editor/model/bufmap.h"
#include "values/bits.h"

// Carries out the current file's record numbered z.
void edittodo(int64_t z);
// Carries back the current file's record numbered z.
void editundo(int64_t z);
// True when carrying record z out (todo) or back keeps the current text
// within the length limit.
bool replayfits(int64_t z, bool todo);
// The count of a repeated insertion: the first n bytes of digits read as
// decimal digits (a byte that is none makes the count wrong), the reading
// stopped as soon as the count is past any length a text may reach.
int64_t putscount(const Text& digits, int64_t n);
// The lines of an indent's block, from the line start start while below end:
// answers how many are not empty, and with taken given appends one bit per
// line (1: not empty) and the end marker to it.
int64_t dentlines(const TextBuf& b, int64_t start, int64_t end, Bits* taken);
