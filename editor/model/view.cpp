#include "editor/model/view.h"

#include <utility>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"

namespace {

inline int64_t signed32(uint32_t v) { return static_cast<int32_t>(v); }

// The start of the row after the one starting at from, or -1 when the text
// ends within that row.
int64_t rownext(BufWalk& w, int64_t from) {
  for (int64_t k = 0; k < termcols; ++k) {
    if (from + k >= w.leng) return -1;
    if (bufsread(w, from + k) == '\n') return from + k + 1;
  }
  return from + termcols;
}

// How far back from p, within termcols bytes, the nearest newline lies: the
// j of the newline at p - 1 - j, or -1 when none of those bytes is one.
int64_t rowback(BufWalk& w, int64_t p) {
  for (int64_t j = 0; j < termcols; ++j)
    if (bufsread(w, p - 1 - j) == '\n') return j;
  return -1;
}

}  // namespace

bool viewsees(const TextBuf& b) {
  int64_t from = signed32(b.viewfrom), cur = signed32(b.cursor);
  if (from > cur) return false;
  BufWalk w = bufswalk(b);
  int64_t rows = termrows - 1;
  for (int64_t n = 1;; ++n) {
    // Past the window the answer is no, however far the rows go on.
    if (n > rows) return false;
    int64_t next = rownext(w, from);
    if (next < 0 || next > cur) return true;
    from = next;
  }
}

TextBuf viewkeep(TextBuf b) {
  if (viewsees(b)) return b;
  return viewhalf(std::move(b));
}

TextBuf viewstep(TextBuf b) {
  BufWalk w = bufswalk(b);
  int64_t next = rownext(w, signed32(b.viewfrom));
  if (next >= 0) b.viewfrom = static_cast<uint32_t>(next);
  return b;
}

TextBuf viewhalf(TextBuf b) {
  BufWalk w = bufswalk(b);
  int64_t p = signed32(b.cursor);
  for (int64_t s = (termrows - 2) / 2; s > 0; --s) {
    int64_t j = rowback(w, p);
    p = j < 0 ? p - termcols : p - 1 - j;
  }
  int64_t j = rowback(w, p);
  int64_t start = j < 0 ? p - termcols + 1 : p - j;
  b.viewfrom = static_cast<uint32_t>(start < 0 ? 0 : start);
  b.viewstop = viewunknown;
  return viewsnap(std::move(b));
}

TextBuf viewsnap(TextBuf b) {
  int64_t from = signed32(b.viewfrom), cols = termcols;
  if (cols < 1) return b;  // no screen yet: no rows to snap to
  BufWalk w = bufswalk(b);
  // Rows are counted from the start of the line, looked for at most this far
  // back, so that re-centring in a huge line costs a bounded scan.
  constexpr int64_t reach = 4096;
  for (int64_t k = 0; k < reach; ++k) {
    if (bufsread(w, from - k - 1) == '\n') {
      int64_t rows = (k + cols - 1) / cols;
      b.viewfrom = static_cast<uint32_t>(from - k + rows * cols);
      return b;
    }
  }
  b.viewfrom = static_cast<uint32_t>((from + cols - 1) / cols * cols);
  return b;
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
