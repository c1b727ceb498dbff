// build/keyshow: the editor's terminal without its commands. It opens the
// start buffer, takes over the terminal and runs the input pump with a
// dispatcher of its own, which shows the bytes of each key in hex on the
// message line. Ctrl+Q ends it with exit(0); Ctrl+O closes descriptors 0
// to 2, as a program run by Eval might, to show that keys and screen do
// not depend on them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "editor/input.h"
#include "editor/model/bufmap.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "editor/screen/terminal.h"
#include "platform/console.h"

namespace {

void keysdraw() { viewdraw(textcstr("Keys")); }

// The dispatcher of this program.
void showkeys() {
  Text keys = keysheld();
  keysheld() = textempty();
  if (textsame(keys, textcstr("\x11"))) std::exit(0);
  if (textsame(keys, textcstr("\x0f"))) {
    close(0);
    close(1);
    close(2);
  }
  static constexpr char digits[] = "0123456789ABCDEF";
  Text hex;
  for (int64_t i = 0; i < textleng(keys); ++i) {
    unsigned char c = textpeek(keys, i);
    if (i) textpush(hex, ' ');
    textpush(hex, static_cast<unsigned char>(digits[c >> 4]));
    textpush(hex, static_cast<unsigned char>(digits[c & 15]));
  }
  showmesg(hex);
  drawhook = keysdraw;
  drawcall();
  if (std::fflush(stdout) != 0) std::clearerr(stdout);
}

}  // namespace

int main() {
  bootname() = textcstr(".");
  filename() = bootname();
  fileslot(filebufs(), textcstr(".")) = bufsmake(textempty());
  drawhook = showhint;
  termraw();
  termopen();
  for (;;) {
    ConsEvent events[128];
    keyspump(events, consread(events, 128), showkeys);
  }
}
