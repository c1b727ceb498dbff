// Machine words and Texts: decimal and pointer forms, the little-endian
// number in a Text's first bytes, and the bit width of a word.
//
// Every Text parameter taken by value is taken over; results are new
// references.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// Decimal and pointer forms ("%d", "%lli", "%p").
Text inttext(int32_t n);
Text longtext(int64_t n);
Text ptrtext(const void* p);

// The first min(length, 8) bytes as a little-endian unsigned number.
uint64_t bytesint(Text t);

// The number of binary digits of the magnitude of n (0 for 0).
int bitwide(int64_t n);
