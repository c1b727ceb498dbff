/*
 * Reads screen bytes: the leading 1-bits of a UTF-8 byte, and whether a Text is a colour escape.
 */
#include "foundation/screenbytes.h"

int utfcount(Text t, int64_t i) {
  MUST(i >= 0);
  if (i >= textleng(t)) return -1;
  unsigned c = textdata(t)[i];
  if (c == 255) return 69;
  int ones = 0;
  // Counts 1-bits from the top until the first 0: 0xE2 gives 3.
  for (unsigned bit = 0x80; c & bit; bit >>= 1) ++ones;
  return ones;
}

bool escptest(Text t) {
  if (textleng(t) != 2) return false;
  const unsigned char* b = textdata(t);
  return b[0] == 27 && (b[1] == 'r' || b[1] == 'g' || b[1] == 'y');
}

void escpcheck(Text t) { MUST(escptest(static_cast<Text&&>(t))); }
