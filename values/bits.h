// Bits: the growable bit string, held in a Text. Bit i is bit (i mod 8) of
// byte i div 8, so the value of a Bits is the unsigned little-endian number
// of its bytes. Reading past the end gives 0; writing past the end first
// grows the Text by zero bytes.
//
// Numeral view: a Bits is in normal form when it is not empty and its last
// byte is not 0; its highest set bit is then the end marker and the bits
// below it are the digits of a numeral.
//
// Results are new Texts whose byte lengths are part of the contract (other
// code compares Bits as Texts): bitsadd gives one byte more than its longer
// operand, bitsdivsmall keeps its operand's length, and only bitstrim drops
// high zero bytes.
#pragma once

#include <cstdint>

#include "foundation/text.h"

using Bits = Text;

// Bit i (i >= 0) as 0 or 1; 0 past the end.
int bitsget(int64_t i, const Bits& b);
// Sets bit i (i >= 0) when v is not 0, clears it when v is 0; grows b by
// zero bytes until bit i exists. A shared record is copied first.
Bits& bitsset(int64_t i, int v, Bits& b);
// n zero bits: (n + 7) div 8 zero bytes; the empty Text for n <= 0.
Bits bitszero(int64_t n);
// The index of the highest set bit plus 1; 0 when none is set.
int64_t bitslen(const Bits& b);
bool bitsiszero(const Bits& b);
bool bitsnonzero(const Bits& b);
// b up to and including its last non-zero byte.
Bits bitstrim(const Bits& b);

// Arithmetic on the values, with the byte lengths noted.
Bits bitsincr(const Bits& b);                 // b + 1: b's length, one more on overflow
Bits bitsadd(const Bits& x, const Bits& y);   // longer length + 1
Bits bitsaddsmall(const Bits& b, int64_t n);  // b + n (a negative n adds nothing)
Bits bitsshl(int64_t k, const Bits& b);       // b * 2^k; empty stays empty
Bits bitsmulsmall(const Bits& b, int64_t n);  // b * n; empty for n <= 0
Bits bitsdivsmall(const Bits& b, int64_t n);  // b / n rounded down, n >= 1; b's length
int bitsmodten(const Bits& b);                // b mod 10

// The numeral view.
bool bitsnorm(const Bits& b);    // not empty, last byte not 0
bool bitsmore(const Bits& b);    // normal and not the one-byte value 1
void bitscheck(const Bits& b);   // normal, else an assertion failure
int64_t bitssize(const Bits& b);           // the end marker's position
int bitsread(int64_t i, const Bits& b);    // digit i, 0 <= i < end marker
Bits bitsjoin(const Bits& x, const Bits& y);  // x's digits, then y's
