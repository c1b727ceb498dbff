/*
 * Draws the current buffer into the frame being drawn and flushes it to the terminal. viewdraw
 * takes the span between markspot and the cursor as the highlighted region and hands it to
 * viewpaint. viewpaint moves the view so the cursor shows, then lays the bytes out as wrapped rows
 * from row 1. It draws the message line into row 0 and syncs the terminal with its cursor on the
 * buffer cursor's cell.
 */
#include "editor/repaint.h"

#include "editor/bufedit.h"
#include "editor/cells.h"
#include "editor/editstate.h"
#include "editor/frame.h"
#include "editor/msgline.h"
#include "editor/textbuf.h"
#include "editor/view.h"
#include "foundation/must.h"

void viewdraw(Text mode) {
  int64_t cursor = bufsthis().cursor;
  bool marked = markspot != -1;
  // With markspot 10 and cursor 4, low is 4 and high 10, so bytes 4 to 9 are lit. Without a mark
  // both bounds are the cursor, and the lambda's own test of marked lights nothing.
  int64_t low = marked && markspot < cursor ? markspot : cursor;
  int64_t high = marked && markspot > cursor ? markspot : cursor;
  viewpaint(static_cast<Text&&>(mode), [&](int64_t i, unsigned char) { return marked && i >= low && i < high; }, true);
}

void viewpaint(Text mode, const CellLit& lit, bool fill) {
  TextBuf& slot = bufsthis();
  // The view must be moved before viewfrom is read, so that the cursor falls inside the rows
  // drawn; the check on cury below depends on it.
  slot = viewkeep(slot);
  const TextBuf& b = slot;
  int64_t w = termcols, h = termrows;
  int64_t cursor = b.cursor, leng = bufsleng(b);
  CellMode state = cellmode();
  Cell* frame = drawfram();
  BufWalk walk = bufswalk(b);
  int64_t row = 1, col = 0, curx = -1, cury = -1;
  // The loop has no bound on i: it stops only when the rows run out, so every cell of rows 1 to h
  // - 1 is written.
  for (int64_t i = b.viewfrom;; ++i) {
    if (i == cursor) {
      curx = col;
      cury = row;
    }
    unsigned char c = bufsread(walk, i);
    bool region = lit(i, c);
    Cell* at = frame + row * w;
    if (c != '\n') {
      at[col] = cellwith(state, region, bytedirt(b, i), false, c);
    } else {
      // A newline ends its row: blank cells to the end, highlighted with a
      // highlighted newline when the caller fills rows.
      Cell blank = fillwith(state, region && fill, false);
      // A byte at or past the buffer's length that reads as a newline draws as a plain blank, not
      // as a glyph.
      at[col] = i < leng ? cellwith(state, region, bytedirt(b, i), false, c) : blank;
      for (int64_t k = col + 1; k < w; ++k) at[k] = blank;
    }
    // A row also ends when it is full: with w 80, the 80th byte makes col 80 and the next byte
    // starts a new row at column 0.
    if (c == '\n' || ++col == w) {
      ++row;
      col = 0;
    }
    if (row == h) break;
  }
  drawfoot(static_cast<Text&&>(mode));
  MUST(cury >= 0);
  termsync(curx, cury);
}
