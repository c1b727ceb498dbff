// The repaint of the current buffer: the view window laid out into the
// drawn frame as wrapped rows, the marked region and the modified bytes in
// their colours, the message line with a mode word, and the flush with the
// terminal cursor on the buffer's cursor.
#pragma once

#include "foundation/text.h"

// Repaints the whole screen with the four-byte mode word. The view is first
// moved so that the cursor shows.
void viewdraw(Text mode);
