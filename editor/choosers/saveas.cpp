#include "editor/choosers/saveas.h"

#include <new>
#include <utility>

#include "editor/choosers/choosers.h"
#include "editor/choosers/listings.h"
#include "editor/commands/modal.h"
#include "editor/files/buffiles.h"
#include "editor/files/files.h"
#include "editor/files/paths.h"
#include "editor/model/editstate.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "foundation/must.h"

namespace {

// Lists dir and puts it on the message line.
void listshow(const Text& dir) {
  showmesg(dir);
  savelist(dir);
}

// The message, a directory's path, gets its "/" and is listed.
void listinto() {
  textpush(mesgtext(), '/');
  mesgclip();
  savelist(mesgtext());
}

// Backspace: the message's last byte goes; over a "/" its parent is listed
// with the directory just left selected.
void saveback() {
  Text m = mesgtext();
  if (textleng(m) == 0 || textsame(m, textcstr("/"))) return;
  mesgchop();
  mesgclip();
  if (lastbyte(m) == '/') pickback(m, savelist, false);
}

// Enter on a path that names no directory: the current buffer written
// there and moved to it, then the chooser left. False, with nothing
// changed, when the path does not normalise or the write is refused or
// fails. Without the memory for the buffer's text nothing is written or
// moved either, and the chooser is left with a beep and the reason, which
// on its message line would read as a path.
bool savethis() {
  Text path = pathfull(mesgtext());
  if (textleng(path) == 0) return false;
  int err = 0;
  try {
    err = filemove(path);
  } catch (const std::bad_alloc&) {
    modalleave();
    ringbell();
    showmesg(cstrjoin("Not enough memory to save ", path));
    return true;
  }
  if (err != 0) return false;
  pickdone(filename());
  return true;
}

void savedraw() { pickdraw(textcstr("Save")); }

}  // namespace

Text pickpath() {
  const Text& dir = seektext();
  int64_t n = textleng(dir);
  MUST(n > 0 && textpeek(dir, 0) == '/');
  MUST(lastbyte(dir) == '/');
  Text entry = listitem(picklist(), pickkeep());
  if (endslash(entry)) entry = textpart(entry, 0, textleng(entry) - 1);
  if (textsame(entry, textcstr("."))) return dir;
  if (textsame(entry, textcstr(".."))) {
    int64_t cut = n - 2;
    while (cut >= 0 && textpeek(dir, cut) != '/') --cut;
    return textpart(dir, 0, cut < 0 ? 0 : cut);
  }
  return textjoin(dir, std::move(entry));
}

void saveanew() {
  Text key = modalrest(2);
  drawhook = savedraw;
  const Text& m = mesgtext();
  unsigned char b = textleng(key) == 1 ? textpeek(key, 0) : 0;
  Text dir;
  if (textleng(key) == 0) {
    listshow(textsame(filename(), bootname()) ? textcstr("/") : pathhead(filename()));
  } else if (keyis(key, ctrl('G'))) {
    modalleave();
  } else if (pickmove(key)) {
    showmesg(pickpath());
  } else if (keyis(key, "/")) {
    if (textleng(m) == 0)
      listshow(textcstr("/"));
    else if (!endslash(m) && dirstest(m))
      listinto();
  } else if (keyis(key, ctrl('J'))) {
    if (textleng(m) == 0 || (!endslash(m) && dirstest(m))) {
      listinto();
    } else if (!endslash(m) && !savethis()) {
      ringbell();
      return;
    }
  } else if (b >= 0x20 && b <= 0x7e) {
    // As typed, not through the input mode; an empty message starts from
    // the current directory.
    if (textleng(m) == 0) {
      showmesg(textjoin(workpath(), textchar(b)));
      savelist(workpath());
    } else {
      showmesg(textjoin(m, textchar(b)));
    }
  } else if (keyis(key, ctrl('?'))) {
    saveback();
  } else if (pickjump(key, dir)) {
    listshow(dir);
  } else {
    // The shared keys; any other is dropped.
    modalkeys(key, modalpink | modalcopy | modalroll | modalmode);
  }
  drawcall();
}
