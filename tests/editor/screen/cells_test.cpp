// Screen cells: the glyph of every byte, the colours of the four buffer
// states, the region and the chooser lines, and the scheme's hex form.
#include <gtest/gtest.h>

#include "editor/screen/cells.h"
#include "tests/support/child.h"

namespace {

// The four buffer states; the default-scheme test shows the first field moving foregrounds 1 to 3
// up to 9 to 11 and the second moving the background from 0 to 8.
constexpr CellMode insertsame{false, false}, insertchanged{true, false}, overchanged{true, true}, oversame{false, true};

TEST(Cells, GlyphOfEveryByteClass) {
  struct Row {
    unsigned char b;
    unsigned glyph;
  } rows[] = {
      {'!', '!'}, {'~', '~'}, {'a', 'a'}, {0xa1, '!'}, {0xfe, '~'}, {0xe1, 'a'}, {' ', '_'}, {'\n', ','},
      {0x00, 'J'}, {0x01, 'A'}, {0x09, 'I'}, {0x0b, 'K'}, {0x1a, 'Z'}, {0x1b, '('}, {0x1c, ')'}, {0x1d, '{'},
      {0x1e, '}'}, {0x1f, '['}, {0xff, ']'}, {0x7f, '~'}, {0x80, '!'}, {0x81, '@'}, {0x96, '?'}, {0x97, '0'},
      {0xa0, '9'},
  };
  // No region, no third flag and no chooser line, so the glyph depends on the byte alone; bytes A1
  // to FE show as 21 to 7E, so 0xE1 gives 'a'.
  for (const Row& r : rows) EXPECT_EQ(cellglyf(cellwith(insertsame, false, false, false, r.b)), r.glyph) << int(r.b);
}

TEST(Cells, ForegroundTellsTheClass) {
  // The default scheme, an unchanged buffer in insert mode: class 3 in
  // colour 3, class 2 in 2, class 1 in 1.
  struct Row {
    unsigned char b;
    unsigned fore;
  } rows[] = {{'x', 3}, {0x21, 3}, {0x7e, 3}, {0x7f, 2}, {0x80, 2}, {0xa0, 2}, {0xff, 2},
              {' ', 2}, {0x00, 2}, {0xa1, 1}, {0xfe, 1}};
  // Printable ASCII is class 3, space, controls and 7F to A0 are class 2, and A1 to FE are class
  // 1.
  for (const Row& r : rows) EXPECT_EQ(cellfore(cellwith(insertsame, false, false, false, r.b)), r.fore) << int(r.b);
}

TEST(Cells, FourBufferStatesWithTheDefaultScheme) {
  struct Row {
    CellMode mode;
    unsigned fore1, fore2, fore3, back, region;
  } rows[] = {
      {insertsame, 1, 2, 3, 0, 14},
      {insertchanged, 9, 10, 11, 0, 6},
      {oversame, 1, 2, 3, 8, 14},
      {overchanged, 9, 10, 11, 8, 6},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(cellfore(cellwith(r.mode, false, false, false, 0xc0)), r.fore1);
    EXPECT_EQ(cellfore(cellwith(r.mode, false, false, false, 0x05)), r.fore2);
    EXPECT_EQ(cellfore(cellwith(r.mode, false, false, false, 'q')), r.fore3);
    EXPECT_EQ(cellback(cellwith(r.mode, false, false, false, 'q')), r.back);
    EXPECT_EQ(cellback(cellwith(r.mode, true, false, false, 'q')), r.region);
    // A state's fill is a space with both colours set to that state's background, so oversame
    // fills with cellmake(0x20, false, 8, 8).
    EXPECT_EQ(fillwith(r.mode, false, false), cellmake(0x20, false, r.back, r.back));
  }
  EXPECT_EQ(fillwith(insertsame, false, false), 0x0020);
  // With the default scheme, the region fill pairs colour 14 twice with the space byte, where the
  // plain fill pairs colour 0 twice.
  EXPECT_EQ(fillwith(insertsame, true, false), 0xee20);
}

TEST(Cells, EveryNibbleHasItsRole) {
  // A scheme whose nibble i is i, so each colour names the nibble it came from.
  uint64_t keep = pinkword;
  pinkword = 0xfedcba9876543210;
  // Nibble 12 (value 12 = flags 4 and 8): insert states set, overwrite clear.
  EXPECT_EQ(cellwith(insertsame, false, true, false, 'q'), cellmake('q', true, 2, 3));
  // 0xC1 is class 1 and shows as 'A', so here the class 1 foreground comes from nibble 4 for a
  // changed buffer in insert mode.
  EXPECT_EQ(cellwith(insertchanged, false, false, false, 0xc1), cellmake('A', false, 0, 4));
  EXPECT_EQ(cellwith(overchanged, false, false, false, 0x03), cellmake('C', false, 8, 5));
  EXPECT_EQ(cellwith(oversame, false, false, false, 'q'), cellmake('q', false, 9, 6));
  EXPECT_EQ(cellback(cellwith(insertsame, true, false, false, 'q')), 13u);
  EXPECT_EQ(cellback(cellwith(oversame, true, false, false, 'q')), 14u);
  // Chooser lines: foregrounds 7, 8, 9 by class, background 10 selected, 11 not.
  EXPECT_EQ(cellwith(overchanged, false, false, true, 0xc1), cellmake('A', false, 7, 11));
  EXPECT_EQ(cellwith(overchanged, true, false, true, 0x01), cellmake('A', false, 8, 10));
  EXPECT_EQ(cellwith(insertsame, true, false, true, 'q'), cellmake('q', false, 9, 10));
  EXPECT_EQ(fillwith(insertsame, true, true), cellmake(0x20, false, 10, 10));
  EXPECT_EQ(fillwith(insertsame, false, true), cellmake(0x20, false, 11, 11));
  // pinkword is global, so the default scheme goes back before later tests read it.
  pinkword = keep;
}

TEST(Cells, NoCellIsZero) {
  uint64_t keep = pinkword;
  pinkword = 0;
  // Even with every colour 0, each of the 256 bytes and the fill still give a nonzero cell.
  for (int b = 0; b < 256; ++b) EXPECT_NE(cellwith(insertsame, false, false, false, static_cast<unsigned char>(b)), 0);
  EXPECT_NE(fillwith(insertsame, false, false), 0);
  pinkword = keep;
}

TEST(Cells, SchemeInHex) {
  Text hex = pinkhexa();
  // pinkhexa writes the scheme as 16 upper-case hex digits, most significant nibble first, as the
  // 0x0123456789abcdef check below confirms.
  EXPECT_STREQ(textchrs(hex), "76E948BA98800321");
  uint64_t keep = pinkword;
  pinkword = 0x0123456789abcdef;
  EXPECT_STREQ(textchrs(pinkhexa()), "0123456789ABCDEF");
  pinkword = keep;
}

TEST(Cells, ForegroundOfAClassThatIsNoneIsTheFatalStop) {
  // Classes run from 1 to 3, so 4 stops the program with the QUONFAIL line; runchild keeps that
  // abort out of the test process.
  ChildEnd end = runchild([] { pinkfore(false, false, 4); });
  EXPECT_TRUE(end.aborted);
  EXPECT_EQ(end.out, "QUONFAIL: pinkfore\n");
  EXPECT_EQ(pinkfore(false, false, 3), 3u);
}

}  // namespace
