// The repaint of the current buffer: the view window laid out into the
// drawn frame as wrapped rows, the marked region and the modified bytes in
// their colours, the message line with a mode word, and the flush with the
// terminal cursor on the buffer's cursor. Also the default screen, which
// most commands install as their redraw.
#pragma once

#include <cstdint>
#include <utility>

#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/msgline.h"
#include "foundation/must.h"
#include "foundation/text.h"

// Repaints the whole screen with the four-byte mode word. The view is first
// moved so that the cursor shows.
void viewdraw(Text mode);

// The default screen: the buffer, with the mode word "Quon" and the hint
// for the start buffer ".", "File" and the message as it is for any other.
void showhint();

// The start most commands share: killgap 1 (the next kill starts a fresh
// cut text), the default screen as the redraw hook, no key bytes pending.
void cmdsinit();

// viewdraw with the highlighted cells chosen by lit (under drawlazy only the
// view is kept, editor/model/editstate.h): lit(p, c) says whether
// the cell of byte c at offset p is highlighted, asked once for each
// position drawn, in order from the view's first byte. The blanks that end
// a row after a highlighted newline are highlighted too when fill says so.
// A template, so that the test of every drawn cell is inlined into the loop.
template <class CellLit>
void viewpaint(Text mode, const CellLit& lit, bool fill);

// What viewsend needs to draw the screen of viewdraw again at any size,
// taken while the editor may still take memory: the buffer (a copy sharing
// its tree, which must not change meanwhile), its colours, and the message
// line's first cells, the mode word and the swatch, after which the line is
// blank: the message is empty.
struct ViewShot {
  TextBuf buf;
  CellMode state;
  Cell head[5];
  Cell rest;
};
ViewShot viewshot(Text mode);

// The screen of the shot at a size of cols by rows (at least 7 by 2),
// written straight to the terminal from a blank one, the terminal cursor
// left at column x, row y: the view as viewkeep would move it at that size,
// no region lit. Nothing of the editor changes (the buffer's view, the
// frames, the size) and no memory is taken, so that a signal handler may
// draw it while the editor is elsewhere.
void viewsend(const ViewShot& shot, int64_t cols, int64_t rows, int64_t x, int64_t y);

// The text rows of a screen of w by h cells, 1 to h - 1, laid out from the
// buffer's byte from: put(cell) for each of their cells in row-major order
// from row 1's first. lit and fill as for viewpaint. Answers the buffer
// cursor's column and row on the screen, -1 and -1 when it is not on show.
template <class CellLit, class CellPut>
std::pair<int64_t, int64_t> viewrows(const TextBuf& b, int64_t from, int64_t w, int64_t h, CellMode state,
                                     const CellLit& lit, bool fill, CellPut&& put) {
  int64_t cursor = b.cursor, leng = bufsleng(b);
  BufWalk walk = bufswalk(b);
  int64_t row = 1, col = 0, curx = -1, cury = -1;
  for (int64_t i = from; row < h; ++i) {
    if (i == cursor) {
      curx = col;
      cury = row;
    }
    unsigned char c = bufsread(walk, i);
    bool region = lit(i, c);
    if (c != '\n') {
      put(cellwith(state, region, bytedirt(b, i), false, c));
    } else {
      // A newline ends its row: blank cells to the end, highlighted with a
      // highlighted newline when the caller fills rows.
      Cell blank = fillwith(state, region && fill, false);
      put(i < leng ? cellwith(state, region, bytedirt(b, i), false, c) : blank);
      for (int64_t k = col + 1; k < w; ++k) put(blank);
    }
    if (c == '\n' || ++col == w) {
      ++row;
      col = 0;
    }
  }
  return {curx, cury};
}

// viewpaint's layout into the drawn frame, without the flush: answers the
// buffer cursor's column and row on the screen.
template <class CellLit>
std::pair<int64_t, int64_t> viewlay(Text mode, const CellLit& lit, bool fill) {
  TextBuf& slot = bufsthis();
  slot = viewkeep(slot);
  const TextBuf& b = slot;
  Cell* at = drawfram() + termcols;
  auto [curx, cury] = viewrows(b, b.viewfrom, termcols, termrows, cellmode(), lit, fill, [&](Cell c) { *at++ = c; });
  drawfoot(std::move(mode));
  MUST(cury >= 0);
  return {curx, cury};
}

template <class CellLit>
void viewpaint(Text mode, const CellLit& lit, bool fill) {
  if (drawlazy) {
    // The next key's frame replaces this one: of the whole redraw only the
    // view kept around the cursor outlives it.
    TextBuf& slot = bufsthis();
    slot = viewkeep(slot);
    drawlazy = 2;
    return;
  }
  auto [x, y] = viewlay(std::move(mode), lit, fill);
  termsync(x, y);
}
