// Unsigned whole numbers of any size on 64-bit words, least significant word
// first: the working form behind bit strings and binary fractions, so that
// their arithmetic runs a word at a time while their results keep the exact
// bytes the bit-by-bit rules give.
//
// A Limbs value may carry high zero words unless a routine says it trims.
// The long kernels give up at the stop flag (foundation/halting.h) where a
// catcher is armed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text.h"

using Limbs = std::vector<uint64_t>;

// Drops high zero words.
void limbtrim(Limbs& a);
// The value of the little-endian bytes p[0..n), trimmed.
Limbs limbread(const unsigned char* p, int64_t n);
inline Limbs limbtext(const Text& t) { return limbread(textdata(t), textleng(t)); }
// Exactly n little-endian bytes of a; a must fit in them.
Text limbbyts(const Limbs& a, int64_t n);
// The number of significant bits (0 for zero).
int64_t limbbits(const Limbs& a);
bool limbzero(const Limbs& a);
inline bool limbgetbit(const Limbs& a, int64_t i) {
  uint64_t w = static_cast<uint64_t>(i) >> 6;
  return w < a.size() && (a[w] >> (i & 63)) & 1;
}
void limbsetbit(Limbs& a, int64_t i);  // grows a as needed

// Order of values: negative, 0 or positive as a < b, a == b, a > b.
int limbcmpr(const Limbs& a, const Limbs& b);

// Arithmetic; results trimmed.
Limbs limbadds(const Limbs& a, const Limbs& b);
Limbs limbsubs(const Limbs& a, const Limbs& b);  // needs a >= b
Limbs limbshl(const Limbs& a, int64_t k);
Limbs limbshr(const Limbs& a, int64_t k);
Limbs limbmult(const Limbs& a, const Limbs& b);
// a * m + c for one-word m and c.
Limbs limbmuladd(const Limbs& a, uint64_t m, uint64_t c);
// a / d rounded down, with the remainder in rem; d >= 1.
Limbs limbdivsmall(const Limbs& a, uint64_t d, uint64_t& rem);
// a mod b by long division, a 64-bit word of quotient at a time; b not zero.
Limbs limbmods(const Limbs& a, const Limbs& b);
// The same remainder, with the quotient in quot when it is not null.
Limbs limbdivs(const Limbs& a, const Limbs& b, Limbs* quot);

// Decimal text of a, most significant digit first, "" for zero.
std::string limbdeci(const Limbs& a);
// The value of the digit bytes p[0..n): each byte adds its value less the
// code of "0" (a byte below "0" adds nothing) after the value so far has
// been multiplied by 10.
Limbs decilimb(const unsigned char* p, int64_t n);
