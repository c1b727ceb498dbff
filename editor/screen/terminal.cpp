#include "editor/screen/terminal.h"

#include <cstdlib>

#include "editor/model/editstate.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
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
    // Said again at every size, on a clear screen in plain colours: the
    // terminal keeps or reflows what an earlier size showed. Only as much as
    // the window holds, from its start, so that nothing scrolls.
    int64_t room = cols > 0 && rows > 0 ? cols * rows : 0;
    int64_t size = static_cast<int64_t>(sizeof waittext - 1);
    termwrit(cstrjoin("\x1b[0m\x1b[2J\x1b[1;1H", textmake(waittext, room < size ? room : size)));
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

void failexit(Text text) {
  consrest();
  // Output that cannot take the message (a closed pipe) changes nothing:
  // the status still says the editor did not start.
  plat::writeall(fdout().fd, textdata(text), textleng(text));
  std::exit(1);
}
