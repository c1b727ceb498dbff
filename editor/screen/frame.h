// The frame store and the terminal flush. The screen is drawn into one of
// two frames of cells while the other holds what the terminal shows; the
// flush sends only the cells that differ, as one write, and swaps the two.
#pragma once

#include <cstdint>

#include "editor/screen/cells.h"
#include "foundation/text.h"

// The two frames, termrows x termcols cells each in row-major order, the
// first in the first half of the bytes. Empty until the first renewal.
Text& framtext();

// Which frame is on show: while 0 the first frame is drawn and the second
// is on show, otherwise the other way round. Only termsync changes it.
extern uint8_t framflip;

// Both frames as zero cells at the current size, so that the next flush
// rewrites every cell of the screen.
void framrenew();

// The first cell of the frame being drawn, and of the frame on show. A
// drawer writes every cell of the drawn frame before the flush: it still
// holds the picture of two flushes ago.
Cell* drawfram();
Cell* showfram();

// The bytes that bring the terminal from the frame on show to the drawn
// frame, leaving the cursor at column x, row y (both from 0). The drawn
// frame's bottom-right cell gets background 5 when it has 0.
Text framdiff(int64_t x, int64_t y);

// Writes framdiff's bytes to the terminal in one piece and puts the drawn
// frame on show.
void termsync(int64_t x, int64_t y);

// Writes bytes to the terminal (standard output, fdout), all of them; a
// terminal that is gone ends the editor with status 1 after the restore.
void termwrit(const Text& bytes);

// The beep: byte 7 on the terminal.
void ringbell();

// Sends what an evaluated program left in the C standard output stream's
// buffer (the screen has a descriptor of its own); a program that closed
// the stream must not end the editor.
void progouts();
