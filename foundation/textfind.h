// Finding and replacing inside a Text.
//
// Every Text parameter taken by value is taken over; results are new
// references.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// The first index k >= s at which needle occurs in a, or -1; an empty needle
// answers s. s must lie in 0..length a. Calling again from behind the last
// occurrence yields the non-overlapping occurrences left to right.
int64_t textfind(int64_t s, Text a, Text needle);

// t with every occurrence of pattern replaced, left to right without overlap.
// An empty pattern puts the replacement before every byte and once more at
// the end.
Text textrepl(Text t, Text pattern, Text replacement);
