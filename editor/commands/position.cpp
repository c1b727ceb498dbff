#include "editor/commands/position.h"

#include <utility>

#include "editor/commands/modal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "foundation/digits.h"
#include "foundation/wordtext.h"
#include "values/encoders.h"

namespace {

// The prompt's digits in the given base; any number of them, the value held
// at a ceiling past every offset a text has.
int64_t promptvalue(int base) {
  constexpr int64_t ceiling = int64_t{1} << 40;
  const Text& prompt = mesgtext();
  int64_t v = 0;
  for (int64_t i = 0; i < textleng(prompt); ++i) {
    unsigned char c = textpeek(prompt, i);
    v = v * base + (base == 64 ? digitval(c) : c - '0');
    if (v > ceiling) v = ceiling;
  }
  return v;
}

// The number of newlines in [0, end).
int64_t newlines(const TextBuf& b, int64_t end) {
  BufWalk w = bufswalk(b);
  int64_t count = 0;
  for (int64_t i = 0; i < end; ++i) count += bufsread(w, i) == '\n';
  return count;
}

// The prompts take their own digits and DEL; C-g leaves; the shared keys
// act; any other key is dropped. False when DEL rang the bell.
bool promptkeys(const Text& rest, bool (*digit)(unsigned char)) {
  if (textleng(rest) == 1 && digit(textpeek(rest, 0)))
    textpush(mesgtext(), textpeek(rest, 0));  // the prompt grows without scrolling
  else if (keyis(rest, ctrl('?')))
    return chopkey();
  else if (keyis(rest, ctrl('G')))
    modalleave();
  else
    modalkeys(rest, modalpink | modalcopy);
  return true;
}

bool basedigit(unsigned char c) { return digittry(c) >= 0; }
bool decdigit(unsigned char c) { return c >= '0' && c <= '9'; }

void bytedraw() { viewdraw(textcstr("Byte")); }

void linedraw() { viewdraw(textcstr("Line")); }

void metadraw() { viewdraw(textcstr("Meta")); }

}  // namespace

void bytemode() {
  Text rest = modalopen(bytedraw);
  if (textleng(rest) == 0) {
    showmesg(textempty());
  } else if (keyis(rest, ctrl('J'))) {
    bufsthis() = viewgoto(bufsthis(), promptvalue(64));
    modalleave();
  } else if (!promptkeys(rest, basedigit)) {
    return;
  }
  drawcall();
}

void linegoto() {
  Text rest = modalopen(linedraw);
  if (textleng(rest) == 0) {
    showmesg(textempty());
  } else if (keyis(rest, ctrl('J'))) {
    int64_t line = promptvalue(10);
    if (line == 0) {
      ringbell();  // no line number, or line 0
    } else {
      const TextBuf& b = bufsthis();
      int64_t p = 0, leng = bufsleng(b);
      for (int64_t k = 1; k < line && p < leng; ++k) p = bufsnewl(b, p) + 1;
      bufsthis() = viewgoto(bufsthis(), p);
    }
    modalleave();
  } else if (!promptkeys(rest, decdigit)) {
    return;
  }
  drawcall();
}

void metashow() {
  Text rest = modalopen(metadraw);
  const TextBuf& b = bufsthis();
  int64_t cursor = b.cursor;
  Text& message = mesgtext();
  if (textleng(rest) == 0) {
    message = textjoin(textjoin(textjoin(textcstr("byte:"), codefive(static_cast<int32_t>(cursor))), textcstr("/")),
                       codefive(static_cast<int32_t>(bufsleng(b))));
    mesgclip();
  } else if (keyis(rest, ctrl('I'))) {
    if (textleng(message) == 16) message = textjoin(textjoin(message, textcstr(" line:")), longtext(newlines(b, cursor) + 1));
    mesgclip();
  } else if (keyis(rest, ctrl('J'))) {
    // Unless the line count is already there: a "/" from the 22nd byte on.
    bool counted = false;
    for (int64_t i = 21; i < textleng(message); ++i) counted |= textpeek(message, i) == '/';
    if (!counted) {
      Text head = textpart(message, 0, textleng(message) < 16 ? textleng(message) : 16);
      Text line = textjoin(textjoin(textcstr(" line:"), longtext(newlines(b, cursor) + 1)), textcstr("/"));
      message = textjoin(textjoin(head, line), longtext(newlines(b, bufsleng(b)) + 1));
    }
    mesgclip();
  } else if (keyis(rest, ctrl('G'))) {
    modalleave();
  } else if (!modalkeys(rest, modalroll | modalpink | modalcopy)) {
    // A letter stands for its control key, "_" for the undo key; a space
    // for no key at all.
    if (textleng(rest) == 1) {
      unsigned char c = textpeek(rest, 0);
      if (c == '_') rest = textchar(31);
      else if (c == ' ') rest = textempty();
      else if (c >= 'a' && c <= 'z') rest = textchar(static_cast<unsigned char>(c - 96));
    }
    modalpass(std::move(rest));
  }
  drawcall();
}
