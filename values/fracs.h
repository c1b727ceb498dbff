// Exact binary fractions. The working form Frac is a Bits whose positions
// interleave the digits of the powers of two:
//   position 0        the sign: 1 = zero or positive, 0 = negative
//   position 2e+1     the digit of 2^e for e >= 0 (1, 3, 5, ... = 2^0, 2^1, 2^2)
//   position -2e      the digit of 2^e for e < 0  (2, 4, 6, ... = 2^-1, 2^-2, 2^-3)
// Zero has one form, the positive zero (position 0 alone). A magnitude is a
// Frac whose sign position is 1. High zero bytes change nothing.
//
// The value form is a Numb: a decimal atom beginning "00", or a numeral list
// whose first digit is "H"; its numeral Bits is twice the Frac.
//
// Results are new Texts; every value is computed exactly, a word at a time.
#pragma once

#include <cstdint>

#include "values/bits.h"
#include "values/node.h"

using Frac = Bits;

// The positive zero.
Frac fracpluszero();

// The digit of 2^e (the sign is not looked at); 0 past the end.
int fracdigit(int64_t e, const Frac& f);
// Position 0 set, else an assertion failure.
void fracmust(const Frac& f);
// Position 0 set and nothing else (the value zero). Any Frac.
bool fraczero(const Frac& f);
// f a magnitude (checked) without any digit.
bool fracnone(const Frac& f);
// |a| < |b| and |a| <= |b|; the signs are not looked at.
bool fracless(const Frac& a, const Frac& b);
bool fraclteq(const Frac& a, const Frac& b);
// The exponent of the leading digit of a non-zero magnitude.
int64_t rakerank(const Frac& f);

// Magnitude arithmetic: arguments are magnitudes (checked), results too.
Frac fracadds(const Frac& a, const Frac& b);
Frac fracsubs(const Frac& a, const Frac& b);  // needs b <= a
// |f| * 2^k as a magnitude; f's sign is not read.
Frac fracshift(const Frac& f, int64_t k);
Frac fracmult(const Frac& a, const Frac& b);
// The remainder r of a by b (0 <= r < b, a = q b + r for a whole q >= 0)
// when same is true; else b - r, a zero r staying zero. b must not be zero.
Frac fracdivs(bool same, const Frac& a, const Frac& b);

// Signed arithmetic on any Fracs.
Frac fracnega(Frac f);           // -f; zero stays the positive zero
Frac fracsign(bool s, Frac f);   // |f| with sign s (true = positive)
Frac fracmultop(const Frac& a, const Frac& b);
// The remainder of the built-in cent, never negative; b must not be zero.
Frac fraccent(const Frac& a, const Frac& b);
// a + b. Appends "jjaa", a's sign digit, b's sign digit and "\n" to the
// bug log before it computes.
Frac jjaa(const Frac& a, const Frac& b);

// A new Numb atom of f ("00", further "0"s, then decimal digits).
Node fracnode(const Frac& f);
// When fracnode wrote the atom r lately and r still holds the bytes it
// wrote: the Frac reading r gives (numbfrac), in f, and true.
bool frackept(const NodeRec* r, Frac& f);
// x + y for two long positive fraction atoms that fracnode or fracmeld wrote
// lately, kept with their decimal digits, whose digits have no power of two
// in common: no digit carries, so the sum's decimal digits are the sum of
// theirs, and no number is converted. Writes the signed sum's bug-log line
// as jjaa does and the sum into out; false, with nothing written, when that
// does not apply, and the caller takes the general way.
bool fracmeld(const Node& x, const Node& y, Node& out);
