#include "editor/commands/markmode.h"

#include <utility>

#include "editor/commands/modal.h"
#include "editor/dispatch.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

namespace {

// The keys Mark mode replays as they act at the top level: the cursor and
// view motions, and every cursor-key sequence, with modifiers or without.
bool motionkey(const Text& key) {
  int64_t n = textleng(key);
  unsigned char c = textpeek(key, 0);
  if (n == 1) {
    switch (c) {
      case 0x01: case 0x02: case 0x04: case 0x05: case 0x06:
      case 0x0c: case 0x0e: case 0x10: case 0x15:
        return true;
      default:
        return false;
    }
  }
  if (keyis(key, "\x1b" "f") || keyis(key, "\x1b" "h")) return true;
  unsigned char f = lastbyte(key);
  return n >= 3 && c == 0x1b && textpeek(key, 1) == '[' && f >= 'A' && f <= 'D';
}

// The region commands, handed over with the mark kept.
bool regionkey(const Text& key) {
  return keyis(key, "\x1b" "e") || keyis(key, "\x1b" "i") || keyis(key, "\x1b" "x") || keyis(key, "\x0b");
}

// The pattern searched forward from the cursor.
void markseek() { bufsthis() = bufsseek(bufsthis(), mesgtext(), true); }

void markdraw() { viewdraw(textcstr("Mark")); }

}  // namespace

void markmode() {
  Text rest = modalopen(markdraw);
  int64_t n = textleng(rest);
  unsigned char c = n > 0 ? textpeek(rest, 0) : 0;
  if (n == 0) {
    markspot = bufsthis().cursor;
    showmesg(textempty());
  } else if (motionkey(rest)) {
    // The motion redraws nothing itself: the one redraw below shows the
    // region as it now is.
    Text held = keysheld();
    keysheld() = std::move(rest);
    drawmute = 1;
    keysexec();
    drawmute = 0;
    drawhook = markdraw;
    keysheld() = std::move(held);
  } else if (keytyped(rest)) {
    textpush(mesgtext(), modebyte(c));
    markseek();
  } else if (keyis(rest, "\t")) {
    TextBuf b = bufsthis();
    int64_t cursor = b.cursor;
    b.cursor = static_cast<uint32_t>(markspot);
    markspot = cursor;
    bufsthis() = viewkeep(std::move(b));
  } else if (keyis(rest, "\x1b" "t")) {
    markseek();
  } else if (keyis(rest, "\x7f")) {
    if (!chopkey()) return;
  } else if (keyis(rest, "\x18")) {
    TextBuf& slot = bufsthis();
    slot.typemode = slot.typemode == 0 ? 1 : 0;
  } else if (regionkey(rest)) {
    keysheld() = std::move(rest);
    keysexec();
    return;
  } else if (!modalkeys(rest, modalpink | modalcopy)) {
    markspot = -1;
    modalpass(std::move(rest));
  }
  drawcall();
}
