#include "editor/screen/cells.h"

#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "foundation/charcode.h"
#include "foundation/failstop.h"
#include "platform/crand.h"

uint64_t pinkword = pinkinit;

void quonkink() {
  uint64_t word = 0;
  for (int k = 0; k < 64; ++k) word = word << 1 | (plat::rand() & 1);
  pinkword = word;
}

namespace {

// The byte's class: 3 printable, 1 high (A1 to FE), 2 the rest.
int cellclas(unsigned char b) {
  if (b >= 0x21 && b <= 0x7e) return 3;
  if (b >= 0xa1 && b <= 0xfe) return 1;
  return 2;
}

// The glyph of a byte: the character that types it in its own class, the
// way the input modes read it back; the space, which every class types as
// itself, shows as "_".
unsigned cellglyph(unsigned char b, int cls) {
  if (cls == 3) return b;
  if (b == 0x20) return '_';
  return charnopq(b);
}

// Nibble 12 holds one flag per buffer state; set, the text takes the
// foregrounds of nibbles 0-2 and the region background of nibble 13.
bool pinkflag(bool changed, bool overwrite) {
  unsigned bit = overwrite ? (changed ? 2u : 1u) : (changed ? 4u : 8u);
  return pinknibl(12) & bit;
}

unsigned cellbackground(CellMode mode, bool region, bool chooser) {
  if (chooser) return pinknibl(region ? 10 : 11);
  if (region) return pinknibl(pinkflag(mode.changed, mode.overwrite) ? 13 : 14);
  if (mode.overwrite) return pinknibl(mode.changed ? 5 : 6);
  return pinknibl(mode.changed ? 4 : 3);
}

}  // namespace

unsigned pinkfore(bool changed, bool overwrite, int cls) {
  if (cls < 1 || cls > 3) failstop(textcstr("pinkfore"));
  return pinknibl(pinkflag(changed, overwrite) ? cls - 1 : cls + 6);
}

Cell cellwith(CellMode mode, bool region, bool modified, bool chooser, unsigned char b) {
  int cls = cellclas(b);
  unsigned fore = chooser ? pinknibl(cls + 6) : pinkfore(mode.changed, mode.overwrite, cls);
  return cellmake(cellglyph(b, cls), modified, fore, cellbackground(mode, region, chooser));
}

Cell fillwith(CellMode mode, bool region, bool chooser) {
  unsigned back = cellbackground(mode, region, chooser);
  return cellmake(0x20, false, back, back);
}

CellMode cellmode() {
  const TextBuf& b = bufsthis();
  return CellMode{!bufssame(b), b.typemode == 0};
}

Cell cellchar(bool region, bool modified, bool chooser, unsigned char b) {
  return cellwith(cellmode(), region, modified, chooser, b);
}

Cell cellfill(bool region, bool chooser) { return fillwith(cellmode(), region, chooser); }

Text pinkhexa() {
  static constexpr char hexdigits[] = "0123456789ABCDEF";
  Text hex = textsize(16);
  unsigned char* p = textwrit(hex);
  for (int i = 0; i < 16; ++i) p[i] = static_cast<unsigned char>(hexdigits[pinknibl(15 - i)]);
  return hex;
}
