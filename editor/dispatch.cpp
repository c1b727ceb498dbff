#include "editor/dispatch.h"

#include <cstring>
#include <new>

#include "editor/choosers/bufpick.h"
#include "editor/choosers/openfile.h"
#include "editor/choosers/saveas.h"
#include "editor/commands/colours.h"
#include "editor/commands/editing.h"
#include "editor/commands/findmode.h"
#include "editor/commands/indent.h"
#include "editor/commands/markmode.h"
#include "editor/commands/modal.h"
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
  KeyName key;
  KeysMatch match;
  void (*run)();
};

constexpr KeysRow row(KeyName key, KeysMatch match, void (*run)()) { return KeysRow{key, match, run}; }

constexpr KeysMatch exact = KeysMatch::exact, prefix = KeysMatch::prefix;

// Tried in this order; no two rows match the same keys. A prefix row keeps
// matching while a modal command holds its key bytes pending with a
// further key behind them.
constexpr KeysRow keystable[] = {
    row(ctrl('I'), prefix, tabspick),
    row(ctrl('@'), prefix, killyank),
    row(ctrl('A'), exact, linehome),
    row(ctrl('B'), exact, charback),
    row(ctrl('D'), exact, pagedown),
    row(ctrl('E'), exact, lineends),
    row(ctrl('F'), exact, charnext),
    row(ctrl('G'), exact, keyscancel),
    row(ctrl('H'), exact, mesghome),
    row(ctrl('K'), exact, linekill),
    row(ctrl('L'), exact, viewcent),
    row(ctrl('N'), exact, linenext),
    row(ctrl('P'), exact, lineprev),
    row(ctrl('R'), exact, redokey),
    row(ctrl('T'), exact, mesgroll),
    row(ctrl('U'), exact, pageupup),
    row(ctrl('W'), exact, savekey),
    row(ctrl('X'), exact, typeswap),
    row(ctrl('\\'), exact, deletekey),
    row(ctrl('_'), exact, undokey),
    row(esc('a'), prefix, mesgcopy),
    row(esc('b'), prefix, bytemode),
    row(esc('c'), exact, shutkey),
    row(esc('d'), exact, wipekey),
    row(esc('e'), prefix, evalmode),
    row(esc('f'), exact, viewtail),
    row(esc('g'), exact, modegrey),
    row(esc('h'), exact, viewhead),
    row(esc('i'), prefix, dentmode),
    row(esc('j'), prefix, markmode),
    row(esc('k'), prefix, pinkread),
    row(esc('l'), prefix, linegoto),
    row(esc('m'), prefix, metashow),
    row(esc('n'), exact, fileanew),
    row(esc('o'), prefix, fileopen),
    row(esc('p'), prefix, pinkmode),
    row(esc('q'), prefix, quipshow),
    row(esc('r'), exact, modehigh),
    row(esc('u'), exact, pinkbase),
    row(esc('s'), prefix, findmode),
    row(esc('t'), prefix, tapsmode),
    row(esc('v'), prefix, vowsmode),
    row(esc('w'), prefix, saveanew),
    row(esc('z'), exact, killcopy),
    row(esc('x'), prefix, swapwith),
    row(esc('y'), exact, modeasis),
    row(esc(ctrl('G')), exact, keysdrop),
    row(esc('['), prefix, vtkeys),
};

// The commands that may run with the frame of the key before them still
// owed: each ends with a redraw whenever it changes what the screen shows,
// and writes nothing to the terminal but a bell rung before it changes
// anything. Typed bytes, Backspace and keys that match nothing are of them,
// and so are the cursor keys but the one up, which moves the terminal's
// cursor alone when it can. Any other command gets the owed frame first,
// and sends its own before the next key: it may wait or work long, write
// to the terminal, or change what is shown without a redraw.
constexpr void (*owedruns[])() = {killyank, linehome, charback, lineends, charnext, linekill, linenext,
                                  pagedown,  pageupup, viewcent, viewtail, viewhead};

bool owedtakes(const KeysRow* found, const Text& keys) {
  if (!found) return true;
  if (found->run == vtkeys) return lastbyte(keys) != 'A';
  for (auto run : owedruns)
    if (found->run == run) return true;
  return false;
}

bool rowmatch(const KeysRow& r, const Text& keys) {
  int64_t n = textleng(keys);
  if (n < r.key.size || (r.match == exact && n != r.key.size)) return false;
  const unsigned char* p = textdata(keys);
  for (int i = 0; i < r.key.size; ++i)
    if (p[i] != static_cast<unsigned char>(r.key.bytes[i])) return false;
  return true;
}

// What a command says when it cannot get the memory it needs, by the
// command that ran (null: a typed byte or Backspace) and the keys it ran
// for: ESC z copies the whole text from the top level and inside the
// commands that take it alike.
Text memsnote(void (*run)(), const Text& keys) {
  // Read in place: no memory is asked for while there is none to spare.
  constexpr KeyName copy = esc('z');
  int64_t n = textleng(keys), m = copy.size;
  if (n >= m && std::memcmp(textdata(keys) + (n - m), copy.bytes, static_cast<size_t>(m)) == 0)
    return textcstr("Not enough memory to copy the text");
  if (run == savekey) return cstrjoin("Not enough memory to save ", filename());
  if (run == evalmode) return textcstr(memsrun);
  if (run == vowsmode) return textcstr(memsvows);
  if (run == undokey) return textcstr("Not enough memory to undo");
  if (run == redokey) return textcstr("Not enough memory to redo");
  if (run == swapwith) return textcstr("Not enough memory to replace");
  if (run == linekill) return textcstr("Not enough memory to cut");
  if (run == killyank) return textcstr("Not enough memory to paste");
  if (run == dentmode) return textcstr("Not enough memory to indent");
  if (run == tapsmode || run == nullptr) return textcstr("Not enough memory to type");
  return textcstr("Not enough memory");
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
  bool owed = owedtakes(found, keys);
  try {
    // Inside the try: a frame sent may be refused its memory too.
    if (!owed) drawsettle();
    if (found) {
      found->run();
    } else if (keytyped(keys)) {
      typebyte(c);
      keysheld() = textempty();
    } else if (keyis(keys, ctrl('?'))) {
      wipeback();
    } else {
      keysheld() = textempty();
    }
    // What a program run here left in the standard output stream goes
    // after the command's screen, as it always has; and with no key behind
    // this one the frame goes now.
    if (!owed || !keysnext()) drawsettle();
  } catch (const std::bad_alloc&) {
    // A command that cannot get its memory fails as a command: it asks for
    // it before it changes a buffer, the journal or a file (an edit takes
    // its record back, editor/journal/edits.cpp), so everything is as it
    // was. What it showed or held pending goes: the top level, a beep and
    // the reason.
    drawsettle();
    modalleave();
    ringbell();
    showmesg(memsnote(found ? found->run : nullptr, keys));
    drawcall();
  }
  progouts();
}
