#include "editor/commands/typing.h"

#include "editor/journal/edits.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/repaint.h"

void typebyte(unsigned char b) {
  killgap = 1;
  // The record's maker refuses, with the bell, a byte over the end of the
  // text and a text grown past its limit.
  if (!edittype(modebyte(b))) return;
  TextBuf& slot = bufsthis();
  slot = viewkeep(slot);
  drawcall();
}

void modeswap(uint64_t mode) {
  cmdsinit();
  if (keysmode == mode) {
    ringbell();
    return;
  }
  keysmode = mode;
  drawcall();
}

void modehigh() { modeswap(1); }

void modeasis() { modeswap(3); }

void killsave() {
  killgap = 1;
  // An unchanged text is its original: the cut text shares it.
  killtext() = bufsflat(bufsthis());
}

void killcopy() {
  keysheld() = textempty();
  killsave();
}
