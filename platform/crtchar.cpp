/*
 * Builds class bits for codes 0 to 127 at compile time; class tests and case changes read that
 * table, and other codes get none.
 */
#include "platform/crtchar.h"

#include <array>
#include <cstddef>

namespace plat {

namespace {

constexpr std::array<uint8_t, 128> ctypetable = [] {
  std::array<uint8_t, 128> t{};
  for (int c = 0; c < 128; ++c) {
    uint8_t bits = 0;
    if (c >= 'A' && c <= 'Z') bits |= ctypeupper;
    if (c >= 'a' && c <= 'z') bits |= ctypelower;
    if (c >= '0' && c <= '9') bits |= ctypedigit;
    if ((c >= 9 && c <= 13) || c == ' ') bits |= ctypespace;
    if (c == 9 || c == ' ') bits |= ctypeblank;
    if (c >= 32 && c <= 126) bits |= ctypeprint;
    // Whatever prints beyond the blank and is neither letter nor digit: '!' (33) is punctuation,
    // 'A' is not.
    if (c > 32 && c <= 126 && !(bits & (ctypeupper | ctypelower | ctypedigit))) bits |= ctypepunct;
    t[static_cast<size_t>(c)] = bits;
  }
  return t;
}();

}  // namespace

uint8_t ctypebits(cint code) { return code >= 0 && code < 128 ? ctypetable[static_cast<size_t>(code)] : 0; }

// Only A to Z carry ctypeupper, so 'A' (65) plus 32 is 'a' (97).
cint ctypetolower(cint code) { return ctypebits(code) & ctypeupper ? code + 32 : code; }

cint ctypetoupper(cint code) { return ctypebits(code) & ctypelower ? code - 32 : code; }

}  // namespace plat
