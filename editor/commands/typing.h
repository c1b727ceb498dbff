// Typing and the cut text: a typed character into the current buffer
// through the input mode, the input mode's keys at the top level, and the
// whole text into the cut text.
#pragma once

#include <cstdint>

// Types b (20 to 7E, or the newline 0A) into the current buffer as the
// input mode reads it: inserted at the cursor, or over the byte there in
// overwrite mode; the cursor moves past it and stays in view. A beep, and
// no change, at the end of the text in overwrite mode and in insert mode
// when the text is as long as a buffer may be. It leaves drawhook and the
// pending keys to its caller.
void typebyte(unsigned char b);

// ESC r, ESC g and ESC y at the top level: input mode 1, 2 or 3 and a
// redraw; a beep when the mode is that already.
void modeswap(uint64_t mode);
void modehigh();  // ESC r
void modeasis();  // ESC y

// ESC z: the whole text becomes the cut text; nothing pending, no redraw.
void killcopy();
// ESC z inside a modal command: the same, the pending keys left alone.
void killsave();
