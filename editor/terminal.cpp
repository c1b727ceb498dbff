#include "editor/terminal.h"

#include "editor/editstate.h"
#include "editor/frame.h"
#include "editor/msgline.h"
#include "editor/view.h"
#include "foundation/fdstream.h"
#include "foundation/must.h"
#include "platform/console.h"

namespace {

constexpr char tinytext[] = "\x1b[1;1HQuon cannot recover from windows less than 7,2\n";

bool tinynow = false;

bool tinysize(int64_t cols, int64_t rows) { return cols < 7 || rows < 2; }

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
    // On a clear screen in plain colours, not in whatever the last frame
    // left behind.
    if (!tinynow) termwrit(cstrjoin("\x1b[0m\x1b[2J", textcstr(tinytext)));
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
