// Value kinds: the one-letter class by which built-ins dispatch and the
// relations order values of different kinds:
//   "e" real, "a" byte string, "k" vector, "u" text, "o" exact binary
//   fraction, "i" integer, "w" anything else (names, "K", "H", "I", "Z",
//   functions, placeholders, the special atoms).
// A list is classed by its first cell alone.
#pragma once

#include <cstdint>

#include "values/node.h"

// The kind letter of the value; computes its node information when the
// first byte does not decide.
char valukind(Node x);
// The weight when the truth atom x is "K", else 0; x must be "K" or "H".
int64_t truenode(Node x, int64_t weight);
// Checks that x is an atom beginning "H" or "K".
void boolcheck(Node x);
