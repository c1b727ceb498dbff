#include "editor/commands/replace.h"

#include "editor/commands/modal.h"
#include "editor/journal/edits.h"
#include "editor/model/editstate.h"
#include "editor/model/matcher.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

namespace {

// Leaves the command: nothing pending, the mark gone.
void swapleave() {
  markspot = -1;
  modalleave();
}

void swapdraw() { viewdraw(textcstr(textleng(seektext()) == 0 ? "Swap" : "With")); }

}  // namespace

void swapwith() {
  Text rest = modalopen(swapdraw);
  int64_t n = textleng(rest);
  unsigned char c = n > 0 ? textpeek(rest, 0) : 0;
  if (n == 0) {
    seektext() = textempty();
    showmesg(textempty());
  } else if (keyis(rest, ctrl('G'))) {
    swapleave();
  } else if (keytyped(rest)) {
    // A replace-all record holds at most 63 bytes of each text: a 64th is
    // refused with the bell, so that a pasted text cut short is noticed.
    if (textleng(mesgtext()) >= patnmost) {
      ringbell();
      return;
    }
    textpush(mesgtext(), modebyte(c));
  } else if (keyis(rest, ctrl('?'))) {
    if (!chopkey()) return;
  } else if (keyis(rest, ctrl('I')) && textleng(seektext()) == 0) {
    // An empty pattern keeps the Swap prompt open.
    seektext() = mesgtext();
    showmesg(textempty());
  } else if (keyis(rest, ctrl('I'))) {
    // A text that would grow past what a buffer holds: the bell (rung by the
    // record's maker), and the prompt stays as it is.
    if (!editswap(marklow(), markhigh(), seektext(), mesgtext())) return;
    swapleave();
  } else {
    modalkeys(rest, modalmode | modalpink | modalcopy);  // any other key is dropped
  }
  drawcall();
}
