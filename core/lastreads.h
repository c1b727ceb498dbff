// The last reads of the letters' values in a body's code (core/bodyops.h),
// marked by the code's maker once the code is whole. Nothing but the maker
// includes it.
#pragma once

struct BodyCode;

// Marks the letter instructions and the fold arguments of calls that read a
// slot for the last time on every way the activation may go on: their
// value moves instead of being copied.
void lastreads(BodyCode& c);
