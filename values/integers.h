// Integers of any size (kind "i", tag "[hint]"), in one of three forms:
//   - a decimal atom holding a signed decimal text: "0"; digits beginning
//     "1" to "9"; "0" followed by such digits for a negative number;
//   - a numeral list whose digit 0 is "K", a cell ((J K) rest);
//   - the atom "K", the numeral without digits, which counts as zero but has
//     no decimal text.
// As a numeral, m >= 0 is the Bits 4m + 3 and -m is 4m + 1.
//
// Every operation takes its Node arguments over and returns new values. A
// numeral list that breaks off in a cell of another shape or ends in a
// wrong tail is not a number: the operations answer it without aborting, as
// "Z" where they return a node, false where they ask "is it a natural number".
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/bits.h"
#include "values/node.h"

// Tests.
bool hinttest(Node x);
void hintmust(Node x);
bool numbzero(Node x);   // "K", "0", or a numeral list of value zero
bool signtest(Node x);   // not negative
bool natltest(Node x);   // a non-negative integer in any form
void natlmust(Node x);
bool hintodd(Node x);
int64_t numbbitlen(Node x);  // digits of the numeral, up to its end marker

// Conversions.
Node numbmagn(Node x);
uint64_t numbuint(Node x);
int64_t numblong(Node x);
int64_t numbpeek(Node x);
Node numbfloat(Node x);
Bits hintbits(Node x);
Node hintnumb(Node x);

// Comparisons.
bool hintless(Node a, Node b);
bool hintunder(Node a, Node b);

// The decimal text of an integer (borrowed): the payload of a decimal atom,
// the decimal form of a numeral list, and the empty Text for a list that is
// not a numeral throughout.
Text hinttext(const Node& x);
