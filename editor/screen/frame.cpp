/*
 * Keeps two frames of cells in one Text and turns their difference into terminal bytes. framdiff
 * compares the drawn frame with the shown one, skips runs of equal cells with cursor moves, and
 * emits each changed cell through cellsend. cellsend tracks a Pen so attributes and colours are
 * sent only when they change. The bytes gather in a Spool, and termsync writes them and flips
 * framflip so the two frames swap roles. CellFeed streams a whole screen with the same cell
 * encoding straight to a descriptor.
 */
#include "editor/screen/frame.h"

#include <cstdio>

#include "editor/model/editstate.h"
#include "foundation/fdstream.h"
#include "foundation/rope.h"
#include "platform/console.h"
#include "platform/crt.h"

uint8_t framflip = 0;

Text& framtext() {
  static Text frames;
  return frames;
}

// Two 2-byte cells per screen position give 4 bytes: 24 by 80 takes 7680 bytes.
void framrenew() { framtext() = zerotext(termrows * termcols * 4); }

namespace {

Cell* framhalf(bool second) {
  Text& frames = framtext();
  Cell* first = reinterpret_cast<Cell*>(textwrit(frames));
  return second ? first + termrows * termcols : first;
}

// The buffer is always emptied: its bytes go into the rope, or to fd, or after one failed write
// nowhere at all.
void spoolmove(Spool& out) {
  if (out.fd < 0) {
    ropeadd(out.rope, textmake(out.buf, out.used));
  } else if (!out.lost && !plat::writeall(out.fd, out.buf, out.used)) {
    out.lost = true;
  }
  out.used = 0;
}

void spoolbyte(Spool& out, unsigned char c) {
  if (out.used == sizeof out.buf) spoolmove(out);
  out.buf[out.used++] = c;
}

void spoolcstr(Spool& out, const char* s) {
  while (*s) spoolbyte(out, static_cast<unsigned char>(*s++));
}

// Twenty digits are enough for any non-negative int64_t, and the do loop makes 0 print as "0".
void spoolnumb(Spool& out, int64_t n) {
  char digits[20];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) spoolbyte(out, static_cast<unsigned char>(digits[--k]));
}

Text spoolflat(Spool& out) {
  if (out.used) spoolmove(out);
  return ropeflat(out.rope);
}

void sgrnumb(Spool& out, unsigned n) {
  spoolcstr(out, "\x1b[");
  spoolnumb(out, n);
  spoolbyte(out, 'm');
}

// The byte that shows a glyph: control glyphs as letters and brackets, the
// space of a cell that is not same-colour as "<", 7F as ">".
unsigned char glyfbyte(unsigned g, bool blank) {
  static constexpr char brackets[] = "(){}]";
  if (blank) return ' ';
  if (g >= 0x21 && g <= 0x7e) return static_cast<unsigned char>(g);
  if (g == 0x00) return '[';
  if (g <= 0x1a) return static_cast<unsigned char>(g + 0x40);
  if (g <= 0x1f) return static_cast<unsigned char>(brackets[g - 0x1b]);
  return g == 0x20 ? '<' : '>';
}

// Attributes are only ever switched on here, so dropping any one of them resets all of them. The
// reset also sets both colours to 16, which forces them to be sent again. Underline marks only
// printable glyphs or blanks, bold marks control, space and 7F glyphs, and italic marks a
// same-colour glyph.
void cellsend(Spool& out, Pen& pen, Cell c) {
  unsigned g = cellglyf(c), f = cellfore(c), b = cellback(c);
  bool same = f == b;
  bool blank = same && g == 0x20;
  bool underline = (c & cellmodi) && ((g >= 0x21 && g <= 0x7e) || blank);
  bool bold = (g <= 0x20 || g == 0x7f) && !blank;
  bool italic = same && g != 0x20;
  if ((pen.underline && !underline) || (pen.bold && !bold) || (pen.italic && !italic)) {
    spoolcstr(out, "\x1b[0m");
    pen = Pen{false, false, false, 16, 16};
  }
  if (!pen.underline && underline) spoolcstr(out, "\x1b[4m");
  if (!pen.bold && bold) spoolcstr(out, "\x1b[1m");
  if (!pen.italic && italic) spoolcstr(out, "\x1b[3m");
  pen.underline |= underline;
  pen.bold |= bold;
  pen.italic |= italic;
  // A same-colour cell with a glyph shows it in the contrasting colour.
  unsigned fore = same ? 15 - b : f;
  if (!blank && fore != pen.fore) {
    pen.fore = fore;
    // Normal colours 0 to 7 use SGR 30 to 37 and bright ones use 90 to 97 (82 + 8 = 90);
    // backgrounds are the same with 40 and 100. A blank has no ink, so it leaves the foreground
    // alone.
    sgrnumb(out, fore < 8 ? 30 + fore : 82 + fore);
  }
  if (b != pen.back) {
    pen.back = b;
    sgrnumb(out, b < 8 ? 40 + b : 92 + b);
  }
  spoolbyte(out, glyfbyte(g, blank));
}

void cursorto(Spool& out, int64_t row, int64_t col) {
  spoolcstr(out, "\x1b[");
  spoolnumb(out, row + 1);
  spoolbyte(out, ';');
  spoolnumb(out, col + 1);
  spoolbyte(out, 'H');
}

// The screen's last cell: background 5 where it has 0.
Cell cornered(Cell c) { return cellback(c) == 0 ? static_cast<Cell>(c | 5 << 12) : c; }

// The reset matches the starting Pen, whose fields say nothing is on and no colour is known.
constexpr char homeplain[] = "\x1b[1;1H\x1b[0m";

}  // namespace

Cell* drawfram() { return framhalf(framflip != 0); }

Cell* showfram() { return framhalf(framflip == 0); }

Text framdiff(int64_t x, int64_t y) {
  int64_t w = termcols, n = termrows * termcols;
  MUST(n > 0 && textleng(framtext()) == 4 * n);  // renewed at this size
  Cell* draw = drawfram();
  const Cell* show = showfram();
  // The corner fix goes into the drawn frame before the comparison, so the next diff compares
  // against the fixed cell.
  draw[n - 1] = cornered(draw[n - 1]);
  Spool out;
  spoolcstr(out, homeplain);
  Pen pen{false, false, false, 16, 16};
  for (int64_t i = 0; i < n; ++i) {
    if (draw[i] == show[i]) {
      // A run of unchanged cells is skipped with one move; changed cells in
      // a row follow each other by the terminal's own advance and wrap.
      while (i < n && draw[i] == show[i]) ++i;
      if (i == n) break;
      // With w 80, i 165 becomes row 2, column 5, sent as ESC[3;6H because cursorto counts from 1.
      cursorto(out, i / w, i % w);
    }
    cellsend(out, pen, draw[i]);
  }
  cursorto(out, y, x);
  return spoolflat(out);
}

// The rope is left untouched; with fd set, spoolmove sends every piece to the descriptor instead.
void feedopen(CellFeed& feed, int fd, int64_t n) {
  feed.out.fd = fd;
  feed.out.lost = false;
  feed.out.used = 0;
  feed.pen = Pen{false, false, false, 16, 16};
  feed.left = n;
  spoolcstr(feed.out, homeplain);
}

void feedcell(CellFeed& feed, Cell c) {
  if (feed.left <= 0) return;
  // The n-th cell gets the same corner background framdiff gives, so both paths draw that cell
  // alike.
  cellsend(feed.out, feed.pen, --feed.left == 0 ? cornered(c) : c);
}

void feedshut(CellFeed& feed, int64_t x, int64_t y) {
  cursorto(feed.out, y, x);
  spoolmove(feed.out);
}

void termsync(int64_t x, int64_t y) {
  drawowed = nullptr;  // this frame is whole: the owed one would go under it
  termwrit(framdiff(x, y));
  // The flip comes after the write, so the frame just sent becomes the shown one and the next
  // drawfram returns the older frame.
  framflip = !framflip;
}

void progouts() {
  // A failed flush only clears the stream's error state; nothing is reported.
  if (std::fflush(stdout) != 0) std::clearerr(stdout);
}

void termwrit(const Text& bytes) {
  drawsettle();
  if (!plat::writeall(fdout().fd, textdata(bytes), textleng(bytes))) consgone();
}

void ringbell() { termwrit(textchar(7)); }
