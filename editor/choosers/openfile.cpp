#include "editor/choosers/openfile.h"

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
#include "foundation/charcode.h"

namespace {

// A path the prompt can hold: the root for one that climbed above it.
Text rootkeep(Text path) { return textleng(path) > 0 ? std::move(path) : textcstr("/"); }

// Lists dir and puts it on the prompt.
void listshow(const Text& dir) {
  openlist(dir);
  showmesg(dir);
}

// The prompt names the selected entry.
void pickshow() {
  showmesg(rootkeep(pathfold(textjoin(seektext(), listitem(picklist(), pickkeep())))));
}

// Enter: the buffer of the prompt's file made current, or the file read
// into a new buffer, or the prompt's directory listed. False for a file
// that cannot be read whole: nothing is opened.
bool openthis() {
  Text p = mesgtext();
  Text file = endslash(p) ? Text() : pathfull(p);
  if (textleng(file) > 0 && filefind(filebufs(), file)) {
    pickdone(std::move(file));
  } else if (textleng(file) > 0 && filetest(file)) {
    Text text;
    if (!fileread(file, text)) return false;
    filemake(file, std::move(text));
    pickdone(std::move(file));
  } else if (dirstest(p)) {
    openlist(p);
    if (!endslash(p)) textpush(p, '/');
    showmesg(rootkeep(pathhome(std::move(p))));
  }
  return true;
}

// DEL: the prompt's last byte goes; over a "/" the directory is left, its
// parent listed with the directory just left selected. False on the root.
bool openback() {
  Text p = mesgtext();
  if (textsame(p, textcstr("/"))) return false;
  mesgtext() = textpart(p, 0, textleng(p) - 1);
  mesgclip();
  if (lastbyte(p) == '/') pickback(p, openlist, true);
  return true;
}

// A typed byte through the input mode, kept only when an entry begins with
// the prompt's last component so extended.
void opentype(unsigned char b) {
  Text p = textjoin(mesgtext(), textchar(nopqchar(static_cast<signed char>(keysmode & 0xff), b)));
  if (!pathlook(p, picklist())) showmesg(std::move(p));
}

// TAB: the prompt's last component completed from the listing, without a
// directory's "/".
void openfill() {
  const Text& p = mesgtext();
  Text last = texttail(p, textleng(pathtrim(p)));
  Text more;
  if (!pickfill(last, false, more)) return;
  if (endslash(more)) more = textpart(more, 0, textleng(more) - 1);
  showmesg(textjoin(p, std::move(more)));
}

void quondnmo() { pickdraw(textcstr("Open")); }

}  // namespace

void fileopen() {
  Text key = modalopen(quondnmo);
  unsigned char b = textleng(key) == 1 ? textpeek(key, 0) : 0;
  Text dir;
  if (textleng(key) == 0) {
    listshow(textsame(filename(), bootname()) ? textcstr("/") : pathtrim(filename()));
  } else if (keyis(key, ctrl('J'))) {
    if (!openthis()) {
      ringbell();
      return;
    }
  } else if (pickmove(key)) {
    pickshow();
  } else if (keyis(key, ctrl('G'))) {
    modalleave();
  } else if (keyis(key, "/")) {
    Text p = mesgtext();
    if (endslash(p) || !dirstest(p)) return;
    textpush(p, '/');
    listshow(rootkeep(pathhome(std::move(p))));
  } else if (b >= 0x20 && b <= 0x7e) {
    opentype(b);
  } else if (keyis(key, ctrl('?'))) {
    if (!openback()) {
      ringbell();
      return;
    }
  } else if (keyis(key, ctrl('I'))) {
    openfill();
  } else if (pickjump(key, dir)) {
    listshow(dir);
  } else {
    // The shared keys; any other is ignored.
    modalkeys(key, modalpink | modalcopy | modalmode);
  }
  drawcall();
}
