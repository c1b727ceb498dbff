#include "editor/typing.h"

#include "editor/cells.h"
#include "editor/edits.h"
#include "editor/editstate.h"
#include "editor/keys.h"
#include "editor/textbuf.h"
#include "editor/view.h"
#include "platform/crand.h"

void typebyte(unsigned char b) {
  killgap = 1;
  // The record's maker refuses, with the bell, a byte over the end of the
  // text and a text grown past its limit.
  if (!edittype(modebyte(b))) return;
  TextBuf& slot = bufsthis();
  slot = viewkeep(slot);
  drawcall();
}

int64_t markhigh() {
  int64_t cursor = bufsthis().cursor;
  if (markspot == -1) return bufsleng(bufsthis());
  return markspot > cursor ? markspot : cursor;
}

int64_t marklow() {
  int64_t cursor = bufsthis().cursor;
  return markspot != -1 && markspot < cursor ? markspot : cursor;
}

void quonkink() {
  uint64_t word = 0;
  for (int k = 0; k < 64; ++k) word = word << 1 | (plat::rand() & 1);
  pinkword = word;
}

void killsave() {
  killgap = 1;
  killtext() = bufstext(bufsthis());
}

void killcopy() {
  keysheld() = textempty();
  killsave();
}
