// The C runtime's random generator as the system was written against it:
// a linear congruential generator over a 32-bit state, drawing numbers from
// 0 to 32767. The editor's own random choices and the language's rand and
// srand built-ins draw from this one state, so they move each other; the
// host's rand is never used, so the numbers are the same on every host.
#pragma once

#include <cstdint>

namespace plat {

// The next number, 0 to 32767: bits 16 to 30 of the new state, which is
// the old one times 214013 plus 2531011, modulo 2^32.
int rand();
// Sets the state to seed.
void srand(uint32_t seed);

}  // namespace plat
