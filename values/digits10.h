// Decimal digit strings: the exact integer arithmetic works in decimal.
//
// Digits: a Text of the bytes "0" to "9", least significant digit first; a
// digit beyond the end reads as "0", so high zeros may stand at the end or be
// missing, and the empty Digits is zero. The routines give exactly the digit
// strings of the plain digit-by-digit rules, high zeros included where those
// rules keep them, but compute on machine words (values/declimbs.h).
//
// Signed decimal text: "0" for zero; digits beginning "1" to "9" for a
// positive number; "0" followed by such digits for a negative one.
//
// Every routine takes its Text arguments over and returns a new value.
#pragma once

#include "foundation/text.h"
#include "values/node.h"

// Conversions and tests on Digits.
Text decidigs(Text t);  // leading "0" bytes skipped, the rest reversed
Text decitext(Text x);  // most significant first, no high zeros; "0" for zero
bool decizero(Text x);
bool deciunit(Text x);
bool decieven(Text x);
bool decicmpr(Text x, Text y);  // x < y
bool decigteq(Text x, Text y);  // x <= y

// Arithmetic on Digits.
Text deciadds(Text x, Text y);
Text decisubs(Text x, Text y);  // y must not exceed x
Text decidigit(signed char d, Text x);
Text decishift(Text x, int64_t i);
Text decimult(Text x, Text y);
Text decimods(Text x, Text y);
Text decidivs(bool down, Text x, Text y);
Text decipowr(Text x, Text y);

// Signed decimal texts.
bool decitest(Text t);
void decicheck(Text t);
bool decisign(Text t);  // not negative
Text decimake(bool plus, Text m);
Text decinega(Text t);
Text deciplus(Text t, Text u);
Text decihalf(Text t);
Node decinode(Text t);
