/*
 * Backspace, kill, paste and Taps, each changing the text through one journal call. killgap ties
 * the kills together: commands that set it to 1 make the next C-k start a fresh cut text, while
 * C-k itself leaves it 0, so kills in a row append.
 */
#include "editor/commands/editing.h"

#include <utility>

#include "editor/commands/modal.h"
#include "editor/journal/edits.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

void wipeback() {
  killgap = 1;
  keysheld() = textempty();
  TextBuf b = bufsthis();
  if (!b.typemode) {
    if (b.cursor == 0) {
      ringbell();
      return;
    }
    b.cursor -= 1;
    bufsthis() = viewkeep(std::move(b));
  } else {
    editback();
  }
  drawcall();
}

void linekill() {
  drawhook = showhint;
  keysheld() = textempty();
  if (markspot == -1) {
    const TextBuf& b = bufsthis();
    if (b.cursor == bufsleng(b)) {
      killgap = 1;
      ringbell();
      return;
    }
    // Only the first kill of a run empties the cut text; each later one appends its piece.
    if (killgap != 0) {
      killgap = 0;
      killtext() = textempty();
    }
    Text piece = linerest(b);
    textgrow(killtext(), piece);
    editkill(std::move(piece));
  } else {
    TextBuf& slot = bufsthis();
    int64_t low = marklow(), high = markhigh();
    Text region = bufspart(slot, low, high - low);
    killtext() = region;
    killgap = 0;
    // editkill is handed the region with the cursor moved to its low end.
    slot.cursor = static_cast<uint32_t>(low);
    editkill(std::move(region));
    markspot = -1;
    showmesg(filename());
  }
  drawcall();
}

void killyank() {
  cmdsinit();
  // A refused paste returns without a redraw.
  if (!edityank(killtext())) return;
  drawcall();
}

namespace {

void tapsdraw() { viewdraw(textcstr("Taps")); }

}  // namespace

void tapsmode() {
  Text rest = modalopen(tapsdraw);
  unsigned char b = textleng(rest) > 0 ? textpeek(rest, 0) : 0;
  if (textleng(rest) == 0) {
    showmesg(textempty());
  } else if (b >= '0' && b <= '9') {
    textpush(mesgtext(), b);  // the prompt grows without scrolling
  } else if (keyis(rest, ctrl('?'))) {
    mesgchop();
  } else if (keyis(rest, ctrl('G'))) {
    modalleave();
  } else if ((b < 0x20 && b != '\n') || b > 0x7e) {
    if (!modalkeys(rest, modalpink | modalcopy)) ringbell();
  } else if (editputs(mesgtext(), b)) {
    // The byte as typed, not through the input mode. A count past what a
    // buffer holds rings the bell in the record's maker, and the prompt
    // stays for a smaller one.
    modalleave();
  }
  drawcall();
}
