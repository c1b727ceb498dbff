// Numb operands: the door between Numb values (exact binary fractions as
// decimal atoms beginning "00" or numeral lists whose first digit is "H")
// and the Frac arithmetic, and the exact conversions between Numbs and
// reals.
//
// Callers dispatch on the value kind first, so arguments are Numbs (each
// routine but numbtest checks). A list that is no numeral further in has no
// Frac: numbfrac gives the empty Bits for it, and the routines that answer a
// node answer "Z" for it.
#pragma once

#include <cstdint>

#include "values/fracs.h"
#include "values/node.h"

// True for an atom beginning "00" and for a cell ((J H) rest); only the
// outermost cell is looked at.
bool numbtest(const Node& x);
// numbtest, or an assertion failure.
void numbmust(const Node& x);
// The Frac of x: its numeral Bits halved, keeping the byte length.
Frac numbfrac(const Node& x);
// True for zero and positive values.
bool numbodd(const Node& x);
// a < b.
bool numbcmpr(const Node& a, const Node& b);
// The never-negative remainder of the built-in cent; "Z" for a zero b.
Node numbcent(const Node& a, const Node& b);
// a - b and a * b. numbdash writes one bug-log line, as every signed sum does.
Node numbdash(const Node& a, const Node& b);
Node numbmult(const Node& a, const Node& b);
// A new Real of x cut toward zero to a double's precision; the quiet NaN
// 0x7FF9000000000000 when the leading digit lies outside 2^-1074 .. 2^1023.
Node numbreal(const Node& x);
// The exact value of the Real x as a Numb; zero for either zero, the
// infinities and NaNs.
Node realexact(const Node& x);
// Mantissa bit i (0..51) of d.
int mantbit(int64_t i, double d);
// d with its exponent field replaced by e (0..2047).
double exposet(int16_t e, double d);
