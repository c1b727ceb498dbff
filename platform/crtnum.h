// Text to integer the way the C library programs were written against does
// it: long is 32 bits there, so the values saturate at the 32-bit limits
// (with ERANGE) where the host's 64-bit parsing would go on.
#pragma once

#include <cstdint>

#include "platform/cmodel.h"

namespace plat {

// Leading white space, an optional sign, decimal digits; 2147483647 or
// -2147483648 with ERANGE past them; 0 when no number starts s.
clong atol(const char* s);

// As atol in base (0: a prefix 0x or 0 picks base 16 or 8; 2 to 36). When
// end is not null it receives the first byte not converted (s itself when
// no number starts s). A base outside 0 and 2 to 36 answers 0 with EINVAL
// and puts s in end.
clong strtol(const char* s, const char** end, cint base);

// The unsigned form: magnitudes past 4294967295 give 4294967295 with
// ERANGE; a minus sign negates in 32-bit unsigned arithmetic ("-1" is
// 4294967295).
uint32_t strtoul(const char* s, const char** end, cint base);

}  // namespace plat
