// The terminal as the editor sees it: its size, the start of the screen,
// and the input pump that turns key presses into pending key bytes for the
// dispatcher and window-size changes into a repaint.
#pragma once

#include <cstdint>

// The screen's columns and rows: 0 until termopen, at least 7 and 2 after.
extern int64_t termcols;
extern int64_t termrows;
