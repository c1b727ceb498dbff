#include "editor/commands/indent.h"

#include "editor/commands/modal.h"
#include "editor/journal/edits.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"

namespace {

// Indents (a newline key: unindents) the whole lines of the region; false,
// with the bell and nothing changed, when there is no whole line, when an
// unindent meets a line that does not begin with a blank, or when the text
// could grow past what a buffer holds (counted as one byte a line for an
// unindent too).
bool dentblock(unsigned char key) {
  const TextBuf& b = bufsthis();
  BufWalk w = bufswalk(b);
  int64_t a = marklow(), e = markhigh();
  while (bufsread(w, a - 1) != '\n') ++a;
  while (bufsread(w, e - 1) != '\n') --e;
  bool fits = a < e;
  for (int64_t i = a; fits && i < e; ++i) {
    unsigned char first = bufsread(w, i);
    if (first != '\n') {
      fits = key != '\n' || first == ' ';
      while (bufsread(w, i) != '\n') ++i;
    }
  }
  if (!fits) {
    ringbell();
    return false;
  }
  return editdent(a, e, key);
}

void dentdraw() { viewdraw(textcstr("Dent")); }

}  // namespace

void dentmode() {
  Text rest = modalopen(dentdraw);
  int64_t n = textleng(rest);
  unsigned char c = n > 0 ? textpeek(rest, 0) : 0;
  if (n == 0) {
    showmesg(textcstr("Press indent key or return."));
  } else if (keyis(rest, ctrl('G'))) {
    markspot = -1;
    modalleave();
  } else if (keytyped(rest)) {
    // A refusal keeps the prompt for another key.
    if (!dentblock(modebyte(c))) return;
    markspot = -1;
    modalleave();
  } else {
    modalkeys(rest, modalmode | modalroll | modalpink | modalcopy);  // any other key is dropped
  }
  drawcall();
}
