/*
 * Checks three word helpers against fixed answers: bytes read as a little-endian unsigned number,
 * integers and pointers written as text, and the bit width of signed 64-bit integers.
 */
#include "foundation/wordtext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/textstr.h"

namespace {

TEST(WordText, BytesAsANumber) {
  EXPECT_EQ(bytesint(Text()), 0u);
  EXPECT_EQ(bytesint(txt("\x01")), 1u);
  EXPECT_EQ(bytesint(txt("\x01\x02")), 0x0201u);
  // Only the first eight bytes count, so the ninth byte, 0x09, does not appear in the result.
  EXPECT_EQ(bytesint(txt("\x01\x02\x03\x04\x05\x06\x07\x08\x09")), 0x0807060504030201u);
  EXPECT_EQ(bytesint(txt("\xff\xff\xff\xff\xff\xff\xff\xff")), UINT64_MAX);
}

TEST(WordText, Formatting) {
  EXPECT_EQ(str(inttext(0)), "0");
  EXPECT_EQ(str(inttext(-42)), "-42");
  EXPECT_EQ(str(inttext(INT32_MIN)), "-2147483648");
  EXPECT_EQ(str(longtext(INT64_MAX)), "9223372036854775807");
  EXPECT_EQ(str(longtext(INT64_MIN)), "-9223372036854775808");
  char want[99];
  int x = 0;
  // The expected pointer text is whatever "%p" gives on this platform.
  std::snprintf(want, sizeof want, "%p", static_cast<void*>(&x));
  EXPECT_EQ(str(ptrtext(&x)), want);
}

// The widths are the bit lengths of the magnitudes: -3 has magnitude 3, two bits, and INT64_MIN
// has magnitude 2^63, 64 bits.
TEST(WordText, BitWidth) {
  struct Row {
    int64_t n;
    int width;
  } rows[] = {{0, 0}, {1, 1}, {-1, 1}, {2, 2}, {3, 2}, {-2, 2}, {-3, 2}, {8, 4}, {255, 8},
              {256, 9}, {INT64_MAX, 63}, {INT64_MIN, 64}, {INT64_MIN + 1, 63}};
  for (const Row& r : rows) EXPECT_EQ(bitwide(r.n), r.width) << r.n;
}

}  // namespace
