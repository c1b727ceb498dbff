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
  if (n == 1) {
    for (KeyName k : {ctrl('A'), ctrl('B'), ctrl('D'), ctrl('E'), ctrl('F'), ctrl('L'), ctrl('N'), ctrl('P'), ctrl('U')})
      if (keyis(key, k)) return true;
    return false;
  }
  if (keyis(key, esc('f')) || keyis(key, esc('h'))) return true;
  unsigned char f = lastbyte(key);
  return n >= 3 && keyis(textpart(key, 0, 2), esc('[')) && f >= 'A' && f <= 'D';
}

// The region commands, handed over with the mark kept.
bool regionkey(const Text& key) {
  return keyis(key, esc('e')) || keyis(key, esc('i')) || keyis(key, esc('x')) || keyis(key, ctrl('K'));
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
  } else if (keyis(rest, ctrl('I'))) {
    TextBuf b = bufsthis();
    int64_t cursor = b.cursor;
    b.cursor = static_cast<uint32_t>(markspot);
    markspot = cursor;
    bufsthis() = viewkeep(std::move(b));
  } else if (keyis(rest, esc('t'))) {
    markseek();
  } else if (keyis(rest, ctrl('?'))) {
    if (!chopkey()) return;
  } else if (keyis(rest, ctrl('X'))) {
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
