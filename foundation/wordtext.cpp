/*
 * Formats machine words as Texts through snprintf, reads a Text's leading bytes as a little-endian
 * number, and counts a word's binary digits.
 */
#include "foundation/wordtext.h"

#include <cstdio>

Text inttext(int32_t n) {
  char buf[98];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  return textmake(buf, len);
}

Text longtext(int64_t n) {
  char buf[98];
  int len = std::snprintf(buf, sizeof buf, "%lli", static_cast<long long>(n));
  return textmake(buf, len);
}

Text ptrtext(const void* p) {
  char buf[99];
  int len = std::snprintf(buf, sizeof buf, "%p", p);
  return textmake(buf, len);
}

uint64_t bytesint(Text t) {
  int64_t n = textleng(t) < 8 ? textleng(t) : 8;
  uint64_t value = 0;
  // Walking from the last byte down leaves byte 0 lowest: bytes 01 02 give 0x0201.
  for (int64_t i = n - 1; i >= 0; --i) value = value << 8 | textdata(t)[i];
  return value;
}

int bitwide(int64_t n) {
  int width = 0;
  // Division truncates toward zero, so -5 goes -2, -1, 0: width 3, as for 5.
  for (; n != 0; n /= 2) ++width;  // halving toward zero never overflows
  return width;
}
