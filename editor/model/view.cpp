#include "editor/model/view.h"

#include <utility>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"

namespace {

inline int64_t signed32(uint32_t v) { return static_cast<int32_t>(v); }

// The start of the row after the one starting at from, or -1 when the text
// ends within that row.
int64_t rownext(BufWalk& w, int64_t from, int64_t cols) {
  for (int64_t k = 0; k < cols; ++k) {
    if (from + k >= w.leng) return -1;
    if (bufsread(w, from + k) == '\n') return from + k + 1;
  }
  return from + cols;
}

// How far back from p, within cols bytes, the nearest newline lies: the
// j of the newline at p - 1 - j, or -1 when none of those bytes is one.
int64_t rowback(BufWalk& w, int64_t p, int64_t cols) {
  for (int64_t j = 0; j < cols; ++j)
    if (bufsread(w, p - 1 - j) == '\n') return j;
  return -1;
}

// The operations below take the screen's size as arguments rather than
// termcols and termrows: viewfits asks about a window the editor has not
// taken the size of yet.

// viewsees at a screen of cols by rows, the rows counted on from row n
// starting at from (at most the cursor): the row start where the scan
// stopped, its number, and the answer.
struct SeesScan {
  int64_t from, row;
  bool sees;
};
SeesScan seesscan(const TextBuf& b, int64_t cols, int64_t rows, int64_t from, int64_t n) {
  int64_t cur = signed32(b.cursor);
  BufWalk w = bufswalk(b);
  for (;; ++n) {
    // Past the window the answer is no, however far the rows go on.
    if (n > rows - 1) return SeesScan{from, n, false};
    int64_t next = rownext(w, from, cols);
    if (next < 0 || next > cur) return SeesScan{from, n, true};
    from = next;
  }
}

// Where the last scan stopped: the row of the cursor, or the first below
// the window, and what it was a row of. A command asks again at its redraw
// what it asked just before, and typing asks after every byte: from that
// row on, the scan is a row long. The row start stays good while the tree
// is the same and no change began before it (spanlow).
struct SeesMemo {
  const SpanNode* root;
  int64_t from, cols, start, row;
};
SeesMemo seesmemo{nullptr, -1, -1, -1, -1};

bool seesat(const TextBuf& b, int64_t cols, int64_t rows) {
  int64_t from = signed32(b.viewfrom), cur = signed32(b.cursor);
  if (from > cur) return false;
  SeesMemo& m = seesmemo;
  bool kept = m.root == b.root && m.from == from && m.cols == cols && spanlow >= m.start && m.start <= cur;
  SeesScan got = kept ? seesscan(b, cols, rows, m.start, m.row) : seesscan(b, cols, rows, from, 1);
  m = SeesMemo{b.root, from, cols, got.from, got.row};
  spanlow = spanmost;
  return got.sees;
}

// viewsnap's row start for the first byte from.
int64_t snapat(BufWalk& w, int64_t from, int64_t cols) {
  // Rows are counted from the start of the line, looked for at most this far
  // back, so that re-centring in a huge line costs a bounded scan.
  constexpr int64_t reach = 4096;
  for (int64_t k = 0; k < reach; ++k) {
    if (bufsread(w, from - k - 1) == '\n') {
      int64_t rows = (k + cols - 1) / cols;
      return from - k + rows * cols;
    }
  }
  return (from + cols - 1) / cols * cols;
}

// viewhalf's first byte on show.
int64_t halfat(const TextBuf& b, int64_t cols, int64_t rows) {
  BufWalk w = bufswalk(b);
  int64_t p = signed32(b.cursor);
  for (int64_t s = (rows - 2) / 2; s > 0; --s) {
    int64_t j = rowback(w, p, cols);
    p = j < 0 ? p - cols : p - 1 - j;
  }
  int64_t j = rowback(w, p, cols);
  int64_t start = j < 0 ? p - cols + 1 : p - j;
  // Through the field's width, as the view keeps it.
  int64_t from = signed32(static_cast<uint32_t>(start < 0 ? 0 : start));
  if (cols < 1) return from;  // no screen yet: no rows to snap to
  return signed32(static_cast<uint32_t>(snapat(w, from, cols)));
}

}  // namespace

bool viewsees(const TextBuf& b) { return seesat(b, termcols, termrows); }

TextBuf viewkeep(TextBuf b) {
  if (viewsees(b)) return b;
  return viewhalf(std::move(b));
}

TextBuf viewstep(TextBuf b) {
  BufWalk w = bufswalk(b);
  int64_t next = rownext(w, signed32(b.viewfrom), termcols);
  if (next >= 0) b.viewfrom = static_cast<uint32_t>(next);
  return b;
}

TextBuf viewhalf(TextBuf b) {
  b.viewfrom = static_cast<uint32_t>(halfat(b, termcols, termrows));
  b.viewstop = viewunknown;
  return b;
}

TextBuf viewsnap(TextBuf b) {
  if (termcols < 1) return b;  // no screen yet: no rows to snap to
  BufWalk w = bufswalk(b);
  b.viewfrom = static_cast<uint32_t>(snapat(w, signed32(b.viewfrom), termcols));
  return b;
}

int64_t viewfits(const TextBuf& b, int64_t cols, int64_t rows) {
  // Not through the memo: a signal handler may ask here.
  int64_t from = signed32(b.viewfrom);
  bool sees = from <= signed32(b.cursor) && seesscan(b, cols, rows, from, 1).sees;
  return sees ? from : halfat(b, cols, rows);
}

TextBuf viewends(TextBuf b) {
  BufWalk w = bufswalk(b);
  int64_t i = signed32(b.viewfrom), row = 0, col = 0;
  while (row < termrows - 1) {
    if (bufsread(w, i) == '\n' || ++col == termcols) {
      ++row;
      col = 0;
    }
    ++i;
  }
  b.viewstop = static_cast<uint32_t>(i);
  return b;
}

TextBuf viewlast(TextBuf b) {
  if (b.viewstop != viewunknown) return b;
  return viewends(std::move(b));
}

int64_t viewcolm(const TextBuf& b) {
  BufWalk w = bufswalk(b);
  int64_t cur = signed32(b.cursor), k = cur - 1;
  while (k >= 0 && bufsread(w, k) != '\n') --k;
  return termcols < 1 ? 0 : (cur - k - 1) % termcols;
}

TextBuf viewgoto(TextBuf b, int64_t p) {
  int64_t leng = bufsleng(b);
  b.cursor = static_cast<uint32_t>(p < leng ? p : leng);
  b.viewstop = viewunknown;
  return viewkeep(std::move(b));
}
