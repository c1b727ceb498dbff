// Decimal digits of machine words, shared by the decimal word engine
// (values/tensconv.cpp) and the writer of machine integers as atoms
// (values/encoders.cpp).
#pragma once

#include <bit>
#include <cstdint>

// "00" to "99".
inline constexpr char digitpairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of v, 1 for 0: from its bit length, which
// leaves one power of ten to compare with.
inline int decwidth(uint64_t v) {
  static constexpr uint64_t tens[20] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000ull,
      100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
      10000000000000000ull, 100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull};
  // bits * 1233 >> 12 is floor(bits * log10(2)) for every bit length here,
  // one less than the width when v reaches the next power of ten. v | 1 has
  // the width of v but for 0, and is never 0.
  uint64_t u = v | 1;
  int w = ((64 - std::countl_zero(u)) * 1233) >> 12;
  return w + (u >= tens[w]);
}
