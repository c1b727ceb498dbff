#include "editor/choosers/bufpick.h"

#include <utility>

#include "editor/choosers/choosers.h"
#include "editor/commands/modal.h"
#include "editor/model/editstate.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "foundation/must.h"
#include "foundation/pathorder.h"

int64_t tabsleft = 0;

namespace {

// The names of every buffer, reversed, sorted.
void tabslist() {
  pickwide = 0;
  tabsleft = 0;
  pickspot = 0;
  TextVector& list = picklist();
  list = TextVector();
  for (BufNode* x = treefrst(filebufs()); x; x = treesucc(x)) {
    const Text& name = x->elem.key;
    if (textleng(name) > pickwide) pickwide = textleng(name);
    listpush(list, namefirst(name));
  }
  listsort(list, textless);
  showmesg(textempty());
}

// The first entry that begins with typed, or false.
bool tabsfind(const Text& typed, Text& entry) {
  TextVector& list = picklist();
  for (int64_t i = 0; i < list.size; ++i)
    if (textstarts(listitem(list, i), typed)) {
      entry = listitem(list, i);
      return true;
    }
  return false;
}

// Enter: on the prompt row the buffer the prompt names, or else the prompt
// completed to the first entry it begins; on an entry row that entry's
// buffer. False on a row without an entry (the screen changed size meanwhile).
bool tabsenter() {
  int64_t h = termrows;
  const Text& typed = mesgtext();
  if (pickspot % h == 0) {
    Text name = rootfirst(typed);
    if (filefind(filebufs(), name)) {
      pickdone(std::move(name));
    } else {
      Text entry;
      if (tabsfind(typed, entry)) showmesg(std::move(entry));
    }
    return true;
  }
  int64_t at = (h - 1) * (pickspot / h) + pickspot % h - 1;
  if (at >= picklist().size) return false;
  pickdone(rootfirst(listitem(picklist(), at)));
  return true;
}

void tabsdraw() {
  int64_t big = termcols, h = termrows;
  int64_t pos = drawfoot(textcstr("Tabs"));
  TextVector& list = picklist();
  Cell* frame = drawfram();
  CellMode state = cellmode();
  Cell blank = fillwith(state, false, true), lit = fillwith(state, true, true);
  int64_t first = (h - 1) * (pickspot / h) - 1;
  for (int64_t r = 1; r < h; ++r) {
    Cell* row = frame + r * big;
    int64_t at = first + r;
    const Text& entry = at < list.size ? listitem(list, at) : textempty();
    bool chosen = r == pickspot % h;
    int64_t leng = textleng(entry);
    for (int64_t x = 0; x < big; ++x) {
      int64_t k = tabsleft + x;
      row[x] = k < leng ? cellwith(state, chosen, false, true, textpeek(entry, k)) : chosen ? lit : blank;
    }
  }
  termsync(pos, 0);
}

}  // namespace

int64_t tabscount() {
  int64_t h = termrows, n = picklist().size;
  MUST(h >= 2 && n >= 1);
  return h * ((n - 1) / (h - 1)) + (n - 1) % (h - 1) + 2;
}

void tabspick() {
  killgap = 1;
  Text key = modalrest(1);
  unsigned char b = textleng(key) == 1 ? textpeek(key, 0) : 0;
  if (textleng(key) == 0) {
    tabslist();
    drawhook = tabsdraw;
  } else if (keyis(key, ctrl('I'))) {
    Text more;
    if (pickfill(mesgtext(), true, more)) showmesg(textjoin(mesgtext(), std::move(more)));
  } else if (keyis(key, ctrl('J'))) {
    if (!tabsenter()) {
      ringbell();
      return;
    }
  } else if (b >= 0x20 && b <= 0x7e) {
    // As typed: the names are file names, not text in an input mode.
    Text typed = textjoin(mesgtext(), textchar(b)), entry;
    if (tabsfind(typed, entry)) showmesg(std::move(typed));
    pickspot = 0;
  } else if (keyis(key, ctrl('H'))) {
    pickspot -= pickspot % termrows;
  } else if (keyis(key, ctrl('?'))) {
    mesgchop();
  } else if (keyis(key, ctrl('G'))) {
    modalleave();
  } else if (keyis(key, ctrl('P')) || keyis(key, arrow('A'))) {
    int64_t n = tabscount();
    pickspot = (pickspot - 1 + n) % n;
  } else if (keyis(key, ctrl('N')) || keyis(key, arrow('B'))) {
    pickspot = (pickspot + 1) % tabscount();
  } else if (keyis(key, ctrl('F')) || keyis(key, arrow('C'))) {
    int64_t most = pickwide - termcols > 0 ? pickwide - termcols : 0;
    tabsleft = tabsleft + 1 < most ? tabsleft + 1 : most;
  } else if (keyis(key, ctrl('B')) || keyis(key, arrow('D'))) {
    if (tabsleft > 0) --tabsleft;
  } else {
    // The shared keys; any other is ignored.
    modalkeys(key, modalpink | modalcopy | modalmode);
  }
  drawcall();
}
