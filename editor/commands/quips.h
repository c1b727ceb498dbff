// Quip, ESC q: one line drawn at random from a fixed table shown on the
// message line: remarks, filler, and sample expressions of the language to
// copy into the buffer (ESC a, then Ctrl+Space) or to evaluate.
#pragma once

#include <cstdint>

// The table's size.
inline constexpr int64_t quipsize = 132;
// Entry i of the table, 0 <= i < quipsize.
const char* quiptext(int64_t i);

// The ESC q command, modal: a quip on entry; ESC a copies it into the cut
// text; any other key leaves and runs as usual. It leaves killgap as it
// finds it, so kills in a row go on collecting across it.
void quipshow();
