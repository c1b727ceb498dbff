// Typing and the cut text: a typed character into the current buffer
// through the input mode, the end of the marked region, a random colour
// scheme, and the whole text into the cut text.
#pragma once

#include <cstdint>

// Types b (20 to 7E, or the newline 0A) into the current buffer as the
// input mode reads it: inserted at the cursor, or over the byte there in
// overwrite mode; the cursor moves past it and stays in view. A beep, and
// no change, at the end of the text in overwrite mode and in insert mode
// when the text is as long as a buffer may be. It leaves drawhook and the
// pending keys to its caller.
void typebyte(unsigned char b);

// The end of the marked region: the higher of mark and cursor, or the text
// length without a mark.
int64_t markhigh();
// The start of the marked region: the lower of mark and cursor, or the
// cursor without a mark.
int64_t marklow();

// A random colour scheme: 64 draws of the C runtime's generator, the
// lowest bit of each, the first one the most significant.
void quonkink();

// ESC z: the whole text becomes the cut text; nothing pending, no redraw.
void killcopy();
// ESC z inside a modal command: the same, the pending keys left alone.
void killsave();
