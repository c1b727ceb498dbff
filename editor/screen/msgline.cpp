#include "editor/screen/msgline.h"

#include "editor/model/editstate.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "platform/heapkeep.h"

int64_t mesgleft = 0;

Text& mesgtext() {
  static Text message;
  return message;
}

namespace {

// The scroll position at which the message's last byte stands in the
// second-to-last column.
int64_t mesglast() {
  int64_t last = textleng(mesgtext()) - termcols + 6;
  return last > 0 ? last : 0;
}

// A message this long is a result or a fault's text, never a name or a
// prompt; when it goes, its bytes are worth giving back.
constexpr int64_t mesgshed = int64_t{1} << 20;

}  // namespace

void showmesg(Text text) {
  Text& message = mesgtext();
  if (textsame(message, text)) return;
  bool shed = textleng(message) >= mesgshed;
  message = static_cast<Text&&>(text);
  mesgleft = mesglast();
  if (!shed) return;
  text = textempty();  // the old message, freed here unless shared
  heapshed();
}

void mesgchop() {
  Text& message = mesgtext();
  int64_t n = textleng(message);
  if (n == 0) {
    ringbell();
    return;
  }
  message = textpart(message, 0, n - 1);
  if (mesgleft > 0) --mesgleft;
}

bool mesgstep() {
  if (mesgleft >= mesglast()) {
    ringbell();
    return false;
  }
  ++mesgleft;
  return true;
}

bool mesghead() {
  if (mesgleft == 0) {
    ringbell();
    return false;
  }
  mesgleft = 0;
  return true;
}

void mesgkeep() {
  killgap = 1;
  killtext() = mesgtext();
}

void mesgclip() {
  int64_t left = mesgleft > 0 ? mesgleft : 0, last = mesglast();
  mesgleft = left < last ? left : last;
}

int64_t drawfoot(Text mode) { return footlay(static_cast<Text&&>(mode), drawfram(), termcols); }

int64_t footlay(Text mode, Cell* row, int64_t cols) {
  auto is = [&](const char* word) { return textsame(mode, textcstr(word)); };
  bool chooser = is("Open") || is("Save") || is("Tabs");
  bool region = is("Tabs") && pickspot % termrows == 0;
  CellMode state = cellmode();
  for (int64_t i = 0; i < 4; ++i) row[i] = cellwith(state, region, false, chooser, textpeek(mode, i));
  // The swatch shows the colour the current input mode gives typed bytes.
  int nibble = 10;
  if (!is("Byte") && !is("Line")) nibble = keysmode == 3 ? 9 : keysmode == 2 ? 8 : keysmode == 1 ? 7 : 10;
  unsigned swatch = pinknibl(nibble);
  row[4] = cellmake(0x20, false, swatch, swatch);
  const Text& message = mesgtext();
  int64_t leng = textleng(message);
  for (int64_t col = 5; col < cols; ++col) {
    int64_t i = mesgleft + col - 5;
    row[col] = i < leng ? cellwith(state, region, false, chooser, textpeek(message, i)) : fillwith(state, region, chooser);
  }
  int64_t after = leng - mesgleft + 5;
  return after < cols ? after : 4;
}
