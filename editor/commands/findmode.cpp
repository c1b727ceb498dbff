#include "editor/commands/findmode.h"

#include <utility>

#include "editor/commands/modal.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/matcher.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

namespace {

// The cursor where the search started, which C-g and TAB go back to.
int64_t findfrom = 0;

// One search with the pattern from the cursor; answers the cursor before.
int64_t findstep(bool forward) {
  TextBuf& slot = bufsthis();
  int64_t was = slot.cursor;
  slot = bufsseek(slot, mesgtext(), forward);
  return was;
}

// C-d and C-u: searches in one direction until the cursor passes the edge
// of the screen. A search that does not move the cursor on in that
// direction has wrapped round or found nothing: the bell, and the search
// stops there. Each step is judged against the one before, not only against
// where the key found the cursor: when every match lies between the cursor
// and the edge, the ring leads back to one past the start, and the walk
// would never end.
void findpage(bool forward) {
  TextBuf& slot = bufsthis();
  slot = viewlast(slot);
  int64_t edge = forward ? int64_t{slot.viewstop} : int64_t{slot.viewfrom};
  for (;;) {
    int64_t now = bufsthis().cursor;
    if (forward ? now >= edge : now < edge) return;
    findstep(forward);
    int64_t got = bufsthis().cursor;
    if (forward ? got <= now : got >= now) {
      ringbell();
      return;
    }
  }
}

// The buffer with the cell after every match highlighted.
void finddraw() {
  const Text pattern = mesgtext();
  int64_t m = textleng(pattern);
  const TextBuf& b = bufsthis();
  uint64_t state = 1;
  for (int64_t p = int64_t{b.viewfrom} - m; p < b.viewfrom && m > 0; ++p) state = shiftfold(pattern, state, bufschar(b, p));
  // A match ends just before the byte whose cell is lit; the empty pattern
  // lights every byte.
  viewpaint(
      textcstr("Find"),
      [&](int64_t, unsigned char c) {
        bool lit = (state >> m) & 1;
        if (m > 0) state = shiftfold(pattern, state, c);
        return lit;
      },
      false);
}

}  // namespace

void findmode() {
  Text rest = modalopen(finddraw);
  int64_t n = textleng(rest);
  unsigned char c = n > 0 ? textpeek(rest, 0) : 0;
  if (n == 0) {
    seektext() = textempty();
    findfrom = bufsthis().cursor;
    showmesg(textempty());
  } else if (keytyped(rest)) {
    // The matcher holds 63 pattern bytes: a 64th is refused silently.
    if (textleng(mesgtext()) >= patnmost) return;
    textpush(mesgtext(), c);
    // While the pattern is known to fail, typing on only extends it.
    if (textleng(seektext()) == 0) {
      int64_t was = findstep(true);
      int64_t now = bufsthis().cursor;
      if (now <= was) ringbell();
      if (now == was) seektext() = mesgtext();
    }
  } else if (keyis(rest, ctrl('T'))) {
    int64_t was = findstep(true);
    if (bufsthis().cursor <= was) ringbell();
  } else if (keyis(rest, ctrl('H'))) {
    int64_t was = findstep(false);
    if (bufsthis().cursor >= was) ringbell();
  } else if (keyis(rest, ctrl('D'))) {
    findpage(true);
  } else if (keyis(rest, ctrl('U'))) {
    findpage(false);
  } else if (keyis(rest, ctrl('?'))) {
    Text old = mesgtext();
    if (!chopkey()) return;
    // The cursor stays at the end of the same match, now one byte shorter,
    // when the match was the pattern byte for byte.
    if (textleng(seektext()) == 0 && bufsends(bufsthis(), old)) bufsthis() = viewgoto(bufsthis(), bufsthis().cursor - 1);
    if (textsame(seektext(), old)) seektext() = textempty();
  } else if (keyis(rest, ctrl('G'))) {
    bufsthis() = viewgoto(bufsthis(), findfrom);
    modalleave();
  } else if (keyis(rest, ctrl('I'))) {
    bufsthis() = viewgoto(bufsthis(), findfrom);
  } else if (keyis(rest, esc('h'))) {
    bufsthis() = viewgoto(bufsthis(), 0);
  } else if (keyis(rest, esc('f'))) {
    bufsthis() = viewgoto(bufsthis(), bufsleng(bufsthis()));
  } else if (!modalkeys(rest, modalmode | modalpink | modalcopy)) {
    modalshow(std::move(rest));
    return;
  }
  drawcall();
}
