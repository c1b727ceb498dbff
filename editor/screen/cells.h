// Screen cells and the colour scheme. Every byte value is shown as exactly
// one printable glyph; its foreground tells its class (printable, high,
// control and the rest), the background the buffer's state (insert or
// overwrite, changed or not) and whether it is in the highlighted region.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// A screen cell: glyph in bits 0-6, the modified flag in bit 7 (drawn
// underlined), the foreground palette index in bits 8-11, the background
// in bits 12-15. Indices 0-7 are the terminal's normal colours, 8-15 the
// bright ones. No cell made here is 0, which a renewed frame holds.
using Cell = uint16_t;

inline constexpr Cell cellmodi = 0x80;
inline unsigned cellglyf(Cell c) { return c & 0x7fu; }
inline unsigned cellfore(Cell c) { return (c >> 8) & 15u; }
inline unsigned cellback(Cell c) { return (c >> 12) & 15u; }
inline Cell cellmake(unsigned glyph, bool modified, unsigned fore, unsigned back) {
  return static_cast<Cell>(glyph | (modified ? cellmodi : 0) | fore << 8 | back << 12);
}

// The colour scheme: sixteen 4-bit palette indices, nibble i in bits 4i to
// 4i+3. It lasts for the process and is stored nowhere.
extern uint64_t pinkword;
inline constexpr uint64_t pinkinit = 0x76e948ba98800321;
inline unsigned pinknibl(int i) { return static_cast<unsigned>(pinkword >> (4 * i)) & 15u; }
// A random colour scheme: 64 draws of the C runtime's generator, the
// lowest bit of each, the first one the most significant.
void quonkink();

// The buffer's state as the colours see it.
struct CellMode {
  bool changed;    // differs from the text loaded or last saved
  bool overwrite;  // overwrite mode, not insert mode
};
// The state of the current buffer.
CellMode cellmode();

// The cell of byte b in the current buffer: in the highlighted region or
// not, modified or not, in chooser-line colours or text colours. Never 0.
Cell cellchar(bool region, bool modified, bool chooser, unsigned char b);
// The blank cell: glyph 20 with foreground and background both the
// background cellchar would give for these flags.
Cell cellfill(bool region, bool chooser);

// The same two for a given buffer state, for drawers that place many cells.
Cell cellwith(CellMode mode, bool region, bool modified, bool chooser, unsigned char b);
Cell fillwith(CellMode mode, bool region, bool chooser);

// The foreground of a text byte of class 1 (A1 to FE), 2 (controls, space,
// 7F to A0, FF) or 3 (21 to 7E); any other class is the fatal stop.
unsigned pinkfore(bool changed, bool overwrite, int cls);

// The scheme as 16 hexadecimal digits, nibble 15 first.
Text pinkhexa();
