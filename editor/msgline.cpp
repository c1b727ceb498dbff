/*
 * Holds the message text and its sideways scroll position. showmesg sets the text and scrolls to
 * its end, mesgchop and mesgstep change it a byte at a time and beep at their limits, and mesgclip
 * clamps mesgleft after other changes.
 */
#include "editor/msgline.h"

#include <cstdlib>

#include "editor/frame.h"
#include "editor/terminal.h"
#include "foundation/fdstream.h"
#include "platform/console.h"

int64_t mesgleft = 0;

Text& mesgtext() {
  static Text message;
  return message;
}

namespace {

// The scroll position at which the message's last byte stands in the
// second-to-last column.
int64_t mesglast() {
  // With a 100-byte message and termcols 80, last is 100 - 80 + 6 = 26; a short message gives 0.
  int64_t last = textleng(mesgtext()) - termcols + 6;
  return last > 0 ? last : 0;
}

}  // namespace

void showmesg(Text text) {
  Text& message = mesgtext();
  if (textsame(message, text)) return;
  message = static_cast<Text&&>(text);
  mesgleft = mesglast();
}

void mesgchop() {
  Text& message = mesgtext();
  int64_t n = textleng(message);
  if (n == 0) {
    ringbell();
    return;
  }
  message = textpart(message, 0, n - 1);
  // After the message is shortened by one byte, the scroll position is lowered by one so that the
  // same tail stays in view.
  if (mesgleft > 0) --mesgleft;
}

void mesgstep() {
  if (mesgleft >= mesglast()) {
    ringbell();
    return;
  }
  ++mesgleft;
}

void mesgclip() {
  int64_t left = mesgleft > 0 ? mesgleft : 0, last = mesglast();
  mesgleft = left < last ? left : last;
}

void ringbell() { termwrit(textchar(7)); }

void failexit(Text text) {
  consrest();
  writtext(fdout(), static_cast<Text&&>(text));
  std::exit(1);
}
