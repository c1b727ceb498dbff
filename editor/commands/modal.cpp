/*
 * Shared machinery of the modal commands: modalrest splits the pending keys into the command's own
 * bytes and the new key, modalkeys runs keys several modes accept, and the leave functions clear
 * the pending bytes so the dispatcher stops calling the command.
 */
#include "editor/commands/modal.h"

#include <utility>

#include "editor/commands/typing.h"
#include "editor/dispatch.h"
#include "editor/model/editstate.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "foundation/must.h"

Text modalrest(int64_t n) {
  Text& held = keysheld();
  MUST(textleng(held) >= n);
  Text rest = texttail(held, n);
  // The command's bytes stay pending so the next key comes back here: with ESC s and then C-t
  // pending, n 2 returns C-t and keeps ESC s.
  held = textpart(held, 0, n);
  return rest;
}

Text modalopen(void (*draw)()) {
  killgap = 1;
  drawhook = draw;
  return modalrest(2);
}

bool modalkeys(const Text& rest, unsigned accepts) {
  if (accepts & modalpink) {
    if (keyis(rest, esc('k'))) {
      quonkink();
      return true;
    }
    if (keyis(rest, esc('u'))) {
      pinkword = pinkinit;
      return true;
    }
    if (keyis(rest, esc('z'))) {
      killsave();
      return true;
    }
  }
  if ((accepts & modalcopy) && keyis(rest, esc('a'))) {
    mesgkeep();
    return true;
  }
  if (accepts & modalroll) {
    if (keyis(rest, ctrl('H'))) {
      mesghead();
      return true;
    }
    if (keyis(rest, ctrl('T'))) {
      mesgstep();
      return true;
    }
  }
  if ((accepts & modalchop) && keyis(rest, ctrl('?'))) {
    mesgchop();
    return true;
  }
  if ((accepts & modalmode) && (keyis(rest, esc('r')) || keyis(rest, esc('g')) || keyis(rest, esc('y')))) {
    modekeys(rest);
    return true;
  }
  return false;
}

bool chopkey() {
  if (textleng(mesgtext()) == 0) {
    ringbell();
    return false;
  }
  mesgchop();
  return true;
}

void modalleave() {
  keysheld() = textempty();
  showmesg(filename());
  drawhook = showhint;
}

void modalpass(Text key) {
  modalleave();
  // Leaving first empties the pending keys, so keysexec runs the key at the top level rather than
  // back in this command.
  keysheld() = std::move(key);
  keysexec();
}

void modalshow(Text key) {
  modalleave();
  drawcall();
  keysheld() = std::move(key);
  keysexec();
}
