// Character classes and case of the C library programs were written against,
// in its default C locale: the codes 0 to 127 are ASCII, and every other int
// (EOF, the codes 128 to 255, anything outside -1 to 255) belongs to no
// class. Any int is safe to ask about, unlike the host's table, which only
// serves EOF and 0 to 255.
#pragma once

#include <cstdint>

#include "platform/cmodel.h"

namespace plat {

// The class bits of a code; a class test is a mask of them.
inline constexpr uint8_t ctypeupper = 1;   // A to Z
inline constexpr uint8_t ctypelower = 2;   // a to z
inline constexpr uint8_t ctypedigit = 4;   // 0 to 9
inline constexpr uint8_t ctypespace = 8;   // 9 to 13 and the blank
inline constexpr uint8_t ctypepunct = 16;  // printing, neither blank, letter nor digit
inline constexpr uint8_t ctypeblank = 32;  // tab and the blank
inline constexpr uint8_t ctypeprint = 64;  // 32 to 126
inline constexpr uint8_t ctypealpha = ctypeupper | ctypelower;
inline constexpr uint8_t ctypealnum = ctypealpha | ctypedigit;
inline constexpr uint8_t ctypegraph = ctypealnum | ctypepunct;  // 33 to 126

// The class bits of code; 0 outside 0 to 127.
uint8_t ctypebits(cint code);

// A to Z to a to z; every other code unchanged.
cint ctypetolower(cint code);
// a to z to A to Z; every other code unchanged.
cint ctypetoupper(cint code);

}  // namespace plat
