#include "editor/screen/terminal.h"

#include <cstdlib>

#include "editor/model/editstate.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
#include "editor/screen/repaint.h"
#include "foundation/fdstream.h"
#include "foundation/must.h"
#include "platform/console.h"
#include "platform/crt.h"

namespace {

// At start-up a window too small ends the editor before it holds anything.
constexpr char tinytext[] = "\x1b[1;1HQuon cannot recover from windows less than 7,2\n";
// Later it waits, with every buffer, for the window to grow.
constexpr char waittext[] = "Quon waits for a window of at least 7,2";

bool tinynow = false;

bool tinysize(int64_t cols, int64_t rows) { return cols < 7 || rows < 2; }

// The start of the wait's screen: said again at every size, on a clear
// screen in plain colours, since the terminal keeps or reflows what an
// earlier size showed.
constexpr char tinyclear[] = "\x1b[0m\x1b[2J\x1b[1;1H";

// How much of the wait's text the window holds from its start, so that
// nothing scrolls.
int64_t tinyroom(int64_t cols, int64_t rows) {
  int64_t room = cols > 0 && rows > 0 ? cols * rows : 0;
  int64_t size = static_cast<int64_t>(sizeof waittext - 1);
  return room < size ? room : size;
}

void termview() {
  TextBuf& slot = bufsthis();
  slot = viewkeep(slot);
}

}  // namespace

void termraw() {
  consopen();
  musthook = consrest;
  // Standard output as the editor knew it at start, whatever a program run
  // by Eval does to descriptor 1.
  fdout().fd = consfdout();
}

void termopen() {
  int16_t cols, rows;
  conswide(cols, rows);
  if (tinysize(cols, rows)) failexit(textcstr(tinytext));
  termcols = cols;
  termrows = rows;
  framrenew();
  consshow();
  termwrit(textcstr("\x1b[1;1H"));
  termview();
  drawcall();
}

void termsize(int64_t cols, int64_t rows) {
  if (tinysize(cols, rows)) {
    termwrit(cstrjoin(tinyclear, textmake(waittext, tinyroom(cols, rows))));
    tinynow = true;
    return;
  }
  tinynow = false;
  termcols = cols;
  termrows = rows;
  framrenew();
  termview();
  drawcall();
}

bool termtiny() { return tinynow; }

void termshot(const ViewShot& shot, int64_t cols, int64_t rows, int64_t x, int64_t y) {
  if (!tinysize(cols, rows)) {
    viewsend(shot, cols, rows, x, y);
    return;
  }
  // What cannot be written now is drawn again at the editor's own redraw.
  int fd = consfdout();
  if (plat::writeall(fd, tinyclear, sizeof tinyclear - 1)) plat::writeall(fd, waittext, tinyroom(cols, rows));
}

void failexit(Text text) {
  consrest();
  // Output that cannot take the message (a closed pipe) changes nothing:
  // the status still says the editor did not start.
  plat::writeall(fdout().fd, textdata(text), textleng(text));
  std::exit(1);
}
