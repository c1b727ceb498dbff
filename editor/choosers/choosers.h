// What the choosers share: the Open and Save choosers lay their entries
// out in columns over the whole screen and move the selection over them
// alike; the Open and buffer choosers complete a typed beginning from their
// entries; the Open and Save choosers back out of a directory alike.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// The column layout of picklist on the current screen. The entries run
// down a column before the next column starts; a column holds `band`
// entries, `rows` at a time (the screen shows the same page of every
// column), and `cols` columns are drawn, each `wide` cells wide.
struct PickGrid {
  int64_t rows;  // entry rows: the screen's rows but the message line
  int64_t band;  // entries a column holds: rows times its pages
  int64_t cols;  // columns that hold entries, at most as many as fit
  int64_t wide;  // cells from one column's start to the next
};
// The layout of n entries at most w bytes wide.
PickGrid pickgrid(int64_t n, int64_t w);

// pickspot put back into picklist's range; answers it.
int64_t pickkeep();

// The screen of the Open and Save choosers: the message line with the mode
// word, the entries in chooser colours on a blank field, the selected
// entry highlighted across its column's width, the cursor at the end of
// the message.
void pickdraw(Text mode);

// The selection keys: C-p and C-n (or the arrows up and down) one entry
// back and on, wrapping at both ends; C-b and C-f (left and right) one
// column; C-u and C-d one page of a column up and down. False for any other
// key.
bool pickmove(const Text& key);

// C-r, C-w and C-x: the directory the key jumps to (the root, the current
// directory, the home directory) into dir; false for any other key.
bool pickjump(const Text& key, Text& dir);

// The end of a chooser: the buffer of name made current (its name on the
// message line), nothing pending, the default screen.
void pickdone(Text name);

// The completion of typed from picklist: the longest text by which every
// entry that begins with typed continues it, counted from the first such
// entry on. With stop the entries are taken to be sorted and the scan ends
// at the first one after it that does not begin with typed. False, and more
// untouched, when no entry begins with typed.
bool pickfill(const Text& typed, bool stop, Text& more);

// Backing out of a directory: path is a directory's path ending in "/"; the
// directory up to its previous "/" is listed with list, and the entry of
// the directory left is selected: its name, with its "/" when slash is set,
// or the first entry when there is none.
void pickback(const Text& path, void (*list)(Text), bool slash);
