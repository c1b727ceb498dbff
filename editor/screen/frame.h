// The frame store and the terminal flush. The screen is drawn into one of
// two frames of cells while the other holds what the terminal shows; the
// flush sends only the cells that differ, as one write, and swaps the two.
#pragma once

#include <cstdint>

#include "editor/screen/cells.h"
#include "foundation/rope.h"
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

// The bytes of a flush as they are made: gathered in a small buffer that
// goes, a piece at a time, into the Rope or, with fd set, straight to that
// descriptor, so that a full screen costs a few dozen pieces or writes
// rather than several per cell.
struct Spool {
  Rope rope = nullptr;
  int fd = -1;
  bool lost = false;  // a write to fd failed: the rest goes nowhere
  unsigned char buf[4096];
  int64_t used = 0;
};

// What the terminal has been told so far in one flush.
struct Pen {
  bool underline, bold, italic;
  unsigned fore, back;  // 16: not sent yet
};

// A whole screen of cells written to a descriptor as the cells come, in
// row-major order from the top left, with the bytes framdiff writes against
// renewed frames. No memory is taken, no frame nor anything else of the
// editor touched: a signal handler may draw with it while the editor is
// elsewhere. A write that fails drops the rest of the screen.
struct CellFeed {
  Spool out;
  Pen pen;
  int64_t left;  // cells still to come
};
// Starts a screen of n cells on fd: the cursor home, attributes off.
void feedopen(CellFeed& feed, int fd, int64_t n);
// The next cell; past the n-th nothing.
void feedcell(CellFeed& feed, Cell c);
// Leaves the terminal cursor at column x, row y, and writes what is left.
void feedshut(CellFeed& feed, int64_t x, int64_t y);

// Writes framdiff's bytes to the terminal in one piece and puts the drawn
// frame on show; an owed frame is dropped, not sent.
void termsync(int64_t x, int64_t y);

// Writes bytes to the terminal (standard output, fdout), all of them, after
// the owed frame (drawsettle); a terminal that is gone ends the editor with
// status 1 after the restore.
void termwrit(const Text& bytes);

// The beep: byte 7 on the terminal.
void ringbell();

// Sends what an evaluated program left in the C standard output stream's
// buffer (the screen has a descriptor of its own); a program that closed
// the stream must not end the editor.
void progouts();
