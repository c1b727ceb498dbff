/*
 * Tests utfcount's value for one byte at each end of every lead-byte range, -1 at or past the end
 * of the text, and an abort for a negative position. It also checks that escptest accepts only the
 * three two-byte colour escapes, and that escpcheck returns on a valid escape and aborts on any
 * other.
 */
#include "foundation/screenbytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

TEST(ScreenBytes, SequenceLengthFromTheFirstByte) {
  struct Row {
    unsigned char byte;
    int count;
  } rows[] = {{0, 0}, {127, 0}, {128, 1}, {191, 1}, {192, 2}, {223, 2}, {224, 3},
              {239, 3}, {240, 4}, {247, 4}, {248, 5}, {252, 6}, {254, 7}, {255, 69}};
  for (const Row& r : rows) EXPECT_EQ(utfcount(txt(std::string(1, static_cast<char>(r.byte))), 0), r.count) << int(r.byte);
  EXPECT_EQ(utfcount(txt("ab"), 2), -1);
  EXPECT_EQ(utfcount(txt("ab"), 9), -1);
  // The count depends only on the byte at the position: a final 0xc3 gives 2 even though no byte
  // follows it.
  EXPECT_EQ(utfcount(txt("a\xc3"), 1), 2);
  abortline([] { utfcount(txt("ab"), -1); }, "foundation/screenbytes.cpp");
}

TEST(ScreenBytes, ColourEscapes) {
  for (const char* yes : {"\x1br", "\x1bg", "\x1by"}) EXPECT_TRUE(escptest(txt(yes))) << yes;
  // A bare escape, a capital letter, an extra byte, a missing escape, two escapes and the empty
  // text are all refused.
  for (const char* no : {"\x1b", "\x1bR", "\x1bry", "r", "\x1b\x1b", ""}) EXPECT_FALSE(escptest(txt(no))) << no;
  escpcheck(txt("\x1bg"));
  abortline([] { escpcheck(txt("\x1bx")); }, "foundation/screenbytes.cpp");
}

}  // namespace
