#include "editor/dispatch.h"

#include "editor/choosers/bufpick.h"
#include "editor/choosers/openfile.h"
#include "editor/choosers/saveas.h"
#include "editor/commands/colours.h"
#include "editor/commands/editing.h"
#include "editor/commands/findmode.h"
#include "editor/commands/indent.h"
#include "editor/commands/markmode.h"
#include "editor/commands/motion.h"
#include "editor/commands/position.h"
#include "editor/commands/program.h"
#include "editor/commands/quips.h"
#include "editor/commands/replace.h"
#include "editor/commands/typing.h"
#include "editor/files/buffiles.h"
#include "editor/journal/edits.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

namespace {

// Ctrl+G: cancel.
void keyscancel() {
  cmdsinit();
  ringbell();
}

// Ctrl+H: the message line back to its start.
void mesghome() {
  cmdsinit();
  if (mesghead()) drawcall();
}

// Ctrl+T: the message line one byte right; a beep when its end shows.
void mesgroll() {
  cmdsinit();
  if (mesgstep()) drawcall();
}

// Ctrl+_: undo.
void undokey() {
  drawhook = showhint;
  undostep();
}

// Ctrl+R: redo.
void redokey() {
  cmdsinit();
  editredo();
  drawcall();
}

// Ctrl+X, Insert: insert and overwrite mode swapped, for this buffer only.
void typeswap() {
  cmdsinit();
  TextBuf& slot = bufsthis();
  slot.typemode = slot.typemode == 0 ? 1 : 0;
  drawcall();
}

// Delete: the byte under the cursor, by stepping over it and taking it
// back with a backspace (in overwrite mode the cursor only steps there and
// back).
void deletekey() {
  TextBuf& slot = bufsthis();
  if (slot.cursor == bufsleng(slot)) {
    killgap = 1;
    keysheld() = textempty();
    ringbell();
    return;
  }
  slot.cursor += 1;
  wipeback();
}

// ESC a: the message line into the cut text, the screen as it is.
void mesgcopy() {
  keysheld() = textempty();
  mesgkeep();
}

// ESC d: the undo history of every buffer forgotten.
void wipekey() {
  cmdsinit();
  editwipe();
}

// ESC g: input mode 2.
void modegrey() { modeswap(2); }

// Esc, Ctrl+G: the two bytes go, nothing else happens.
void keysdrop() { keysheld() = textempty(); }

// A terminal control sequence, judged by its last byte: until one from 40
// to 7E arrives it is unfinished and stays pending; A to D are the cursor
// keys; any other is dropped.
void vtkeys() {
  Text& held = keysheld();
  unsigned char f = lastbyte(held);
  if (f < 0x40 || f > 0x7e) return;
  switch (f) {
    case 'A': lineprev(); break;
    case 'B': linenext(); break;
    case 'C': charnext(); break;
    case 'D': charback(); break;
    default: break;
  }
  keysheld() = textempty();
}

enum class KeysMatch : uint8_t { exact, prefix };

struct KeysRow {
  const char* bytes;
  int size;
  KeysMatch match;
  void (*run)();
};

template <int N>
constexpr KeysRow row(const char (&bytes)[N], KeysMatch match, void (*run)()) {
  return KeysRow{bytes, N - 1, match, run};
}

constexpr KeysMatch exact = KeysMatch::exact, prefix = KeysMatch::prefix;

// Tried in this order; no two rows match the same keys. A prefix row keeps
// matching while a modal command holds its key bytes pending with a
// further key behind them.
constexpr KeysRow keystable[] = {
    row("\t", prefix, quondoci),
    row("\0", prefix, killyank),
    row("\x01", exact, linehome),
    row("\x02", exact, charback),
    row("\x04", exact, pagedown),
    row("\x05", exact, lineends),
    row("\x06", exact, charnext),
    row("\x07", exact, keyscancel),
    row("\x08", exact, mesghome),
    row("\x0b", exact, linekill),
    row("\x0c", exact, viewcent),
    row("\x0e", exact, linenext),
    row("\x10", exact, lineprev),
    row("\x12", exact, redokey),
    row("\x14", exact, mesgroll),
    row("\x15", exact, quondocu),
    row("\x17", exact, savefile),
    row("\x18", exact, typeswap),
    row("\x1c", exact, deletekey),
    row("\x1f", exact, undokey),
    row("\x1b" "a", prefix, mesgcopy),
    row("\x1b" "b", prefix, bytemode),
    row("\x1b" "c", exact, shutfile),
    row("\x1b" "d", exact, wipekey),
    row("\x1b" "e", prefix, evalmode),
    row("\x1b" "f", exact, viewtail),
    row("\x1b" "g", exact, modegrey),
    row("\x1b" "h", exact, viewhead),
    row("\x1b" "i", prefix, dentmode),
    row("\x1b" "j", prefix, markmode),
    row("\x1b" "k", prefix, pinkread),
    row("\x1b" "l", prefix, linegoto),
    row("\x1b" "m", prefix, metashow),
    row("\x1b" "n", exact, fileanew),
    row("\x1b" "o", prefix, fileopen),
    row("\x1b" "p", prefix, pinkmode),
    row("\x1b" "q", prefix, quipshow),
    row("\x1b" "r", exact, modehigh),
    row("\x1b" "u", exact, pinkbase),
    row("\x1b" "s", prefix, quondoms),
    row("\x1b" "t", prefix, tapsmode),
    row("\x1b" "v", prefix, vowsmode),
    row("\x1b" "w", prefix, saveanew),
    row("\x1b" "z", exact, killcopy),
    row("\x1b" "x", prefix, swapwith),
    row("\x1b" "y", exact, modeasis),
    row("\x1b\x07", exact, keysdrop),
    row("\x1b[", prefix, vtkeys),
};

bool rowmatch(const KeysRow& r, const Text& keys) {
  int64_t n = textleng(keys);
  if (n < r.size || (r.match == exact && n != r.size)) return false;
  const unsigned char* p = textdata(keys);
  for (int i = 0; i < r.size; ++i)
    if (p[i] != static_cast<unsigned char>(r.bytes[i])) return false;
  return true;
}

}  // namespace

void keysexec() {
  const Text keys = keysheld();
  const KeysRow* found = nullptr;
  for (const KeysRow& r : keystable) {
    if (rowmatch(r, keys)) {
      found = &r;
      break;
    }
  }
  unsigned char c = textleng(keys) == 1 ? textpeek(keys, 0) : 0;
  if (found) {
    found->run();
  } else if (keytyped(keys)) {
    typebyte(c);
    keysheld() = textempty();
  } else if (textleng(keys) == 1 && c == 0x7f) {
    wipeback();
  } else {
    keysheld() = textempty();
  }
  progouts();
}
