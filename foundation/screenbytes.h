// Bytes as the screen takes them: the length of a UTF-8 sequence from its
// first byte, and the colour escapes of the message line.
//
// Every Text parameter taken by value is taken over.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// -1 when i is at or beyond the end; otherwise the number of leading 1-bits
// of byte i (0 for ASCII, 1 for a continuation byte, up to 7 for 254), and
// 69 for the byte 255. i must not be negative.
int utfcount(Text t, int64_t i);

// True when t is exactly ESC followed by "r", "g" or "y".
bool escptest(Text t);
// The same test as an invariant.
void escpcheck(Text t);
