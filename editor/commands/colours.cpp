/*
 * Sets and shows pinkword, the colour scheme: pinkread parses 16 hex digits at the cursor into it,
 * pinkbase resets it to pinkinit, and pinkmode opens a modal screen whose entry shows it as hex on
 * the message line.
 */
#include "editor/commands/colours.h"

#include "editor/commands/modal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

namespace {

// The value of a hexadecimal digit, or -1.
int hexvalue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void pinkdraw() { viewdraw(textcstr("Pink")); }

}  // namespace

void pinkread() {
  killgap = 1;
  keysheld() = textempty();
  const TextBuf& b = bufsthis();
  BufWalk w = bufswalk(b);
  uint64_t word = 0;
  bool hex = true;
  // Each digit shifts the word four bits left, so "1A" and fourteen zeros give 0x1A00000000000000;
  // the first non-hex byte ends the loop.
  for (int64_t k = 0; k < 16 && hex; ++k) {
    int digit = hexvalue(bufsread(w, int64_t{b.cursor} + k));
    hex = digit >= 0;
    word = word << 4 | static_cast<uint64_t>(digit & 15);
  }
  if (hex)
    pinkword = word;
  else
    quonkink();
  drawcall();
}

void pinkbase() {
  cmdsinit();
  pinkword = pinkinit;
  drawcall();
}

void pinkmode() {
  Text rest = modalopen(pinkdraw);
  if (textleng(rest) == 0)
    showmesg(pinkhexa());  // shown as it is now; not refreshed while the mode lasts
  else if (!modalkeys(rest, modalpink | modalcopy))
    modalpass(rest);
  drawcall();
}
