// Numerals: every number that is not a real is a string of binary digits,
// seen by programs either as a list of cells ((J d) rest) with digits "K"
// (1) and "H" (0), first cell lowest, ending in "K" or in a decimal atom
// whose digits continue the list; or as a decimal atom. As Bits, digit i is
// bit i and one set bit, the end marker, stands above the last digit.
//
// Digit 0 tells the kind: 1 an integer (4m + 3 is m >= 0, 4m + 1 is -m),
// 0 an exact binary fraction. The decimal atom texts:
//   "0"                 3         integer zero
//   d                   4d + 3    integer d
//   "0" d               4d + 1    integer -d
//   "00"                2         fraction zero
//   "00" and k zeros    2^(k+1)
//   "00", z zeros, y    y * 2^(z+2) + 2^(z+1)
// The value 1 (no digits) has no decimal atom: it is the atom "K".
#pragma once

#include "foundation/text.h"
#include "values/bits.h"
#include "values/node.h"

// The decimal atom text of the numeral b (high zero bytes allowed); b,
// trimmed, must be normal and not 1. A text past what the record store may
// take (recwant) is refused before the conversion starts, which for a long
// number takes far longer than writing the text.
Text bitstext(const Bits& b);
// The most decimal digits of a number below 2^bits (bits >= 0).
inline int64_t decibound(int64_t bits) { return (bits * 1233 >> 12) + 2; }
// The numeral of a non-empty decimal atom text, trimmed.
Bits bitsdecimal(const Text& t);
// The atom "K" for the value 1, else a new decimal atom of b (normal form).
Node bitsnode(const Bits& b);
// The list form of b (normal form): cells for digits 0 up, ending in "K";
// refused (recwant) when the store has no room for it.
Node bitsterm(const Bits& b);

// True for an atom beginning "K" or a digit, and for a cell ((J d) rest)
// with d beginning "H" or "K"; only the outermost cell is examined.
bool listtest(const Node& x);
// listtest, or an assertion failure.
void listmust(const Node& x);
// The numeral of a list or decimal atom (x must pass listtest). A list that
// is not a numeral further in (a digit other than "K" or "H", a cell of
// another shape, a tail other than "K" or a decimal atom) gives the empty
// Bits, which is no numeral: callers answer "Z" for it.
Bits listbits(const Node& x);
// The decimal atom text of a numeral in either form ("K" for the atom K);
// the empty Text when listbits finds no numeral. An atom of digits alone is
// its own text, copied without converting; a list or an atom with other
// bytes is read into a numeral and written out.
Text numbdeci(const Node& x);
// Digit 0 of a decimal atom text: "H" when it begins "00", else "K".
Node decihead(const Text& t);
// The numeral of the digits after digit 0 of a decimal atom text.
Node decirest(const Text& t);
