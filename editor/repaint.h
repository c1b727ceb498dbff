// The repaint of the current buffer: the view window laid out into the
// drawn frame as wrapped rows, the marked region and the modified bytes in
// their colours, the message line with a mode word, and the flush with the
// terminal cursor on the buffer's cursor.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/text.h"

// Repaints the whole screen with the four-byte mode word. The view is first
// moved so that the cursor shows.
void viewdraw(Text mode);

// Whether the cell of byte c at offset p is highlighted; asked once for each
// position drawn, in order from the view's first byte.
using CellLit = std::function<bool(int64_t p, unsigned char c)>;
// viewdraw with the highlighted cells chosen by lit; the blanks that end a
// row after a highlighted newline are highlighted too when fill says so.
void viewpaint(Text mode, const CellLit& lit, bool fill);
