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
  TextBuf& slot = bufsthis();
  slot = viewkeep(slot);
  const TextBuf& b = slot;
  int64_t w = termcols, h = termrows;
  int64_t cursor = b.cursor, leng = bufsleng(b);
  bool marked = markspot != -1;
  int64_t low = marked && markspot < cursor ? markspot : cursor;
  int64_t high = marked && markspot > cursor ? markspot : cursor;
  CellMode state = cellmode();
  Cell* frame = drawfram();
  BufWalk walk = bufswalk(b);
  int64_t row = 1, col = 0, curx = -1, cury = -1;
  for (int64_t i = b.viewfrom;; ++i) {
    if (i == cursor) {
      curx = col;
      cury = row;
    }
    bool region = marked && i >= low && i < high;
    unsigned char c = bufsread(walk, i);
    Cell* at = frame + row * w;
    if (c != '\n') {
      at[col] = cellwith(state, region, bytedirt(b, i), false, c);
    } else {
      // A newline ends its row: blank cells to the end, in the region's
      // colours when the newline is in the region.
      Cell blank = fillwith(state, region, false);
      at[col] = i < leng ? cellwith(state, region, bytedirt(b, i), false, c) : blank;
      for (int64_t k = col + 1; k < w; ++k) at[k] = blank;
    }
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
