/*
 * Holds the editor's shared state: scalars start with no terminal size, no hook and no mark, texts
 * live as function-local statics, and the buffer map sits in a RootOwner that frees every piece
 * tree at exit. A lazy drawcall whose hook sets drawlazy to 2 leaves that hook owed, and
 * drawsettle runs it in full.
 */
#include "editor/model/editstate.h"

#include "editor/model/textbuf.h"
#include "foundation/rootowner.h"
#include "platform/console.h"

int64_t termcols = 0;
int64_t termrows = 0;
DrawHook drawhook = nullptr;
uint8_t drawmute = 0;
uint8_t drawlazy = 0;
DrawHook drawowed = nullptr;
uint8_t keysmore = 0;
uint8_t killgap = 0;
int64_t markspot = -1;
int64_t pickspot = 0;
int64_t pickwide = 0;

Text& filename() {
  static Text name;
  return name;
}

Text& homepath() {
  static Text path;
  return path;
}

Text& workpath() {
  static Text path;
  return path;
}

Text& bootname() {
  static Text name;
  return name;
}

Text& keysheld() {
  static Text keys;
  return keys;
}

Text& killtext() {
  static Text cut;
  return cut;
}

Text& seektext() {
  static Text typed;
  return typed;
}

TextVector& picklist() {
  static TextVector list;
  return list;
}

namespace {

// Frees the map and every buffer's piece tree: the map's own nodes release
// only names and originals.
void bufsfree(BufNode* map) {
  for (BufNode* x = treefrst(map); x; x = treesucc(x)) {
    spanfree(x->elem.value.root);
    x->elem.value.root = nullptr;
  }
  slotdrop(map);
}

}  // namespace

BufMap& filebufs() {
  static RootOwner<BufNode, bufsfree> owner;
  return owner.root;
}

TextBuf& bufsthis() {
  const Text& name = filename();
  // The MUST stops when the current name has no entry.
  BufNode* x = treefind<TextOrder>(filebufs(), name);
  MUST(x != nullptr);
  return x->elem.value;
}

int64_t marklow() {
  int64_t cursor = bufsthis().cursor;
  return markspot != -1 && markspot < cursor ? markspot : cursor;
}

int64_t markhigh() {
  int64_t cursor = bufsthis().cursor;
  if (markspot == -1) return bufsleng(bufsthis());
  return markspot > cursor ? markspot : cursor;
}

bool keysnext() { return keysmore || consready(); }

void drawcall() {
  if (drawmute || !drawhook) return;
  // The hook is taken before the call, so the one kept as owed is the one that ran.
  DrawHook hook = drawhook;
  drawlazy = keysnext() ? 1 : 0;
  hook();
  if (drawlazy == 2) drawowed = hook;
  drawlazy = 0;
}

void drawsettle() {
  DrawHook hook = drawowed;
  if (!hook) return;
  drawowed = nullptr;
  // The owed frame is drawn in full with drawlazy 0, then the saved value returns, so a settle
  // inside a lazy redraw leaves that redraw lazy.
  uint8_t lazy = drawlazy;
  drawlazy = 0;
  hook();
  drawlazy = lazy;
}
