#include "editor/commands/motion.h"

#include <utility>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
#include "editor/screen/repaint.h"
#include "foundation/wordtext.h"

namespace {

// The start of the line holding p: the offset after the nearest newline
// before it, never below floor.
int64_t linefrom(BufWalk& w, int64_t p, int64_t floor = 0) {
  while (p > floor && bufsread(w, p - 1) != '\n') --p;
  return p;
}

// The first newline at or after p, or the end of the text.
int64_t linestop(BufWalk& w, int64_t p) {
  while (p < w.leng && bufsread(w, p) != '\n') ++p;
  return p;
}

// The start of the row above the one starting at p, walking back at most
// termcols - 1 bytes to a newline; offsets before the text read as newlines.
int64_t rowabove(BufWalk& w, int64_t p) {
  int64_t q = p - 1;
  for (int64_t j = 0; j < termcols - 1; ++j)
    if (bufsread(w, q - 1 - j) == '\n') return q - j;
  return q - termcols + 1;
}

// Stores the moved buffer and redraws.
void moveshow(TextBuf b) {
  bufsthis() = std::move(b);
  drawcall();
}

}  // namespace

void linehome() {
  killgap = 1;
  keysheld() = textempty();
  TextBuf b = bufsthis();
  if (b.cursor == 0) {
    ringbell();
    return;
  }
  BufWalk w = bufswalk(b);
  b.cursor = static_cast<uint32_t>(linefrom(w, b.cursor));
  moveshow(viewkeep(std::move(b)));
}

void charback() {
  cmdsinit();
  TextBuf b = bufsthis();
  if (b.cursor == 0) {
    ringbell();
    return;
  }
  b.cursor -= 1;
  if (b.cursor < b.viewfrom) b = viewhalf(std::move(b));
  moveshow(std::move(b));
}

void lineends() {
  cmdsinit();
  TextBuf b = bufsthis();
  BufWalk w = bufswalk(b);
  b.cursor = static_cast<uint32_t>(linestop(w, b.cursor));
  moveshow(viewkeep(std::move(b)));
}

void charnext() {
  cmdsinit();
  TextBuf b = bufsthis();
  if (b.cursor == bufsleng(b)) {
    ringbell();
    return;
  }
  b.cursor += 1;
  b = viewlast(std::move(b));
  if (b.cursor == b.viewstop || !viewsees(b)) b = viewhalf(std::move(b));
  moveshow(std::move(b));
}

void viewcent() {
  cmdsinit();
  moveshow(viewhalf(bufsthis()));
}

void linenext() {
  cmdsinit();
  TextBuf b = viewlast(bufsthis());
  BufWalk w = bufswalk(b);
  int64_t c = b.cursor, wide = termcols, leng = w.leng, stop = b.viewstop;
  int64_t s = linefrom(w, c, b.viewfrom);
  // The start of the next line when it is on screen, else the view's end.
  int64_t e = s;
  while (e < stop && bufsread(w, e) != '\n') ++e;
  e = e + 1 < stop ? e + 1 : stop;
  int64_t n = 0;
  while (n < wide - 1 && bufsread(w, e + n) != '\n') ++n;
  int64_t col = (c - s) % wide;
  // Whether a newline lies in [c, end).
  auto newline = [&](int64_t end) {
    for (int64_t i = c; i < end; ++i)
      if (bufsread(w, i) == '\n') return true;
    return false;
  };
  if (c + wide <= leng && !newline(c + wide)) {
    b.cursor = static_cast<uint32_t>(c + wide);  // the same line's next row
  } else if (c + wide > leng && !newline(leng)) {
    ringbell();
    return;
  } else {
    b.cursor = static_cast<uint32_t>(e + (col < n ? col : n));
  }
  if (!viewsees(b)) b = viewhalf(std::move(b));
  moveshow(std::move(b));
}

void lineprev() {
  cmdsinit();
  TextBuf b = bufsthis();
  BufWalk w = bufswalk(b);
  int64_t c = b.cursor, wide = termcols;
  int64_t a = linefrom(w, c), x = c - a;
  int64_t rows = 1;
  if (x >= wide) {
    b.cursor = static_cast<uint32_t>(c - wide);
  } else if (a == 0) {
    ringbell();
    return;
  } else {
    int64_t before = linefrom(w, a - 1), p = a - before - 1;
    if (p < x) {
      b.cursor = static_cast<uint32_t>(a - 1);  // the newline that ends the previous line
    } else {
      int64_t to = before + x;
      while (to + wide < a) to += wide;
      b.cursor = static_cast<uint32_t>(to);
      if (x > p % wide) rows = 2;  // the previous line's short last row is passed over
    }
  }
  if (!viewsees(b)) {
    moveshow(viewhalf(std::move(b)));
    return;
  }
  // In view the screen stays as it is: only the terminal's cursor moves.
  int64_t k = viewcolm(b);
  bufsthis() = std::move(b);
  Text moves = textjoin(textjoin(textcstr("\x1b["), longtext(rows)), textcstr("F"));
  if (k != 0) textgrow(moves, textjoin(textjoin(textcstr("\x1b["), longtext(k + 1)), textcstr("G")));
  termwrit(moves);
}

void pagedown() {
  cmdsinit();
  TextBuf b = viewlast(bufsthis());
  int64_t leng = bufsleng(b);
  if (leng < int64_t{b.viewstop}) {
    ringbell();
    return;
  }
  b.viewfrom = b.viewstop;
  b = viewends(std::move(b));
  int64_t mid = (int64_t{b.viewfrom} + b.viewstop) / 2;
  b.cursor = static_cast<uint32_t>(mid < leng ? mid : leng);
  moveshow(std::move(b));
}

void pageupup() {
  cmdsinit();
  TextBuf b = bufsthis();
  if (b.viewfrom == 0) {
    ringbell();
    return;
  }
  BufWalk w = bufswalk(b);
  int64_t from = rowabove(w, b.viewfrom);
  b.viewstop = b.viewfrom;
  int64_t target = from;
  for (int64_t i = 0; i < termrows - 2; ++i) {
    if (from <= 0) {
      from = 0;
      b.viewfrom = 0;
      b = viewends(std::move(b));
      break;
    }
    from = rowabove(w, from);
    if (from < 0) from = 0;
    if (i == (termrows - 2) / 2) target = from;
  }
  b.viewfrom = static_cast<uint32_t>(from);
  b = viewsnap(std::move(b));
  b.cursor = static_cast<uint32_t>(target);
  moveshow(std::move(b));
}

void viewtail() {
  cmdsinit();
  TextBuf b = bufsthis();
  BufWalk w = bufswalk(b);
  int64_t leng = w.leng, p = leng + 1;
  for (int64_t i = 0; i < termrows - 1 && p > 0; ++i) {
    p -= 1;
    for (int64_t k = 0; k < termcols - 1 && bufsread(w, p - 1) != '\n'; ++k) --p;
  }
  if (p < 0) p = 0;
  if (p == b.viewfrom) {
    ringbell();
    return;
  }
  b.viewfrom = static_cast<uint32_t>(p);
  b.viewstop = p == 0 ? viewunknown : static_cast<uint32_t>(leng + 1);
  b = viewlast(viewsnap(std::move(b)));
  if (!viewsees(b)) b.cursor = static_cast<uint32_t>(b.viewfrom + (int64_t{b.viewstop} - b.viewfrom) / 2);
  moveshow(std::move(b));
}

void viewhead() {
  cmdsinit();
  TextBuf b = bufsthis();
  if (b.viewfrom == 0) {
    ringbell();
    return;
  }
  b.viewfrom = 0;
  b.viewstop = viewunknown;
  b = viewlast(std::move(b));
  if (!viewsees(b)) {
    int64_t stop = b.viewstop, leng = bufsleng(b);
    b.cursor = static_cast<uint32_t>((stop < leng ? stop : leng) / 2);
  }
  moveshow(std::move(b));
}
