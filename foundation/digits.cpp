/*
 * Digit values come from a 256-entry table built at compile time from digitset, holding -1 for
 * every byte outside the alphabet.
 */
#include "foundation/digits.h"

#include <array>

#include "foundation/must.h"

namespace {

constexpr std::array<signed char, 256> digittable() {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(digitset[i])] = static_cast<signed char>(i);
  return table;
}

constexpr std::array<signed char, 256> valueof = digittable();

}  // namespace

// The unsigned byte indexes the table directly, so every byte from 0 to 255 is in range.
int digittry(unsigned char c) { return valueof[c]; }

int digitval(unsigned char c) {
  int v = valueof[c];
  MUST(v >= 0);
  return v;
}
