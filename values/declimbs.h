// The machine-word engine under the decimal arithmetic: a natural number is
// held as limbs of nineteen decimal digits each (base 10^19, one 64-bit word
// per limb), least significant limb first. Reading and writing decimal text
// is then a linear copy, and the arithmetic runs on whole words: column-wise
// products, Karatsuba multiplication and squaring for long operands, long
// division by whole limbs with a two-limb quotient estimate, and recursive
// division (Burnikel and Ziegler) on top of it for long divisors.
//
// Every DecLimbs value produced here is trimmed: no high zero limb, and zero is
// the empty vector. Inputs must be trimmed as well. The long kernels give up
// at the stop flag (foundation/halting.h) where a catcher is armed.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text.h"

using DecLimbs = std::vector<uint64_t>;

inline constexpr uint64_t tensbase = 10000000000000000000ull;  // 10^19
inline constexpr int tensdigits = 19;

// Conversions (values/tensconv.cpp), eight digits a step. Bytes other than
// "0" to "9" never occur in the system's own number forms; they read as the
// digit 0.
DecLimbs tensread(const unsigned char* p, int64_t n);  // decimal digits, most significant first
// tensread into a, and whether every byte was a digit: a reader that must
// refuse other bytes needs no pass of its own.
bool tensscan(const unsigned char* p, int64_t n, DecLimbs& a);
// Whether every byte of p[0, n) is a digit, sixteen bytes a step.
bool tenspure(const unsigned char* p, int64_t n);
// The magnitude of a signed decimal text: its leading "0" bytes (the sign
// among them) are skipped.
DecLimbs tensmagn(const Text& t);
DecLimbs tensrevs(const Text& digits);                 // decimal digits, least significant first
int64_t tenswide(const DecLimbs& a);                   // significant decimal digits, 0 for zero
// Least significant digit first, exactly n bytes (n at least tenswide(a)).
Text tensdigs(const DecLimbs& a, int64_t n);
// Most significant digit first, without leading zeros; "0" for zero; with a
// "0" in front when nega is true and the value is not zero.
Text tenstext(const DecLimbs& a, bool nega);
// The same bytes written at p, which has room for tenssize(a, nega) of them.
int64_t tenssize(const DecLimbs& a, bool nega);
void tensfill(unsigned char* p, const DecLimbs& a, bool nega);
// Small values.
DecLimbs tenssmall(uint64_t v);
bool tensunit(const DecLimbs& a);  // the value 1

// Order: negative when a < b, zero when equal, positive when a > b.
int tenscmpr(const DecLimbs& a, const DecLimbs& b);

DecLimbs tensadds(const DecLimbs& a, const DecLimbs& b);
DecLimbs tenssubs(const DecLimbs& a, const DecLimbs& b);  // a must not be below b
DecLimbs tensmult(const DecLimbs& a, const DecLimbs& b);
DecLimbs tenssqua(const DecLimbs& a);
DecLimbs tensmuls(const DecLimbs& a, uint64_t d);  // d below 10^19
// Floored quotient and remainder; b must not be zero. Either output may be
// null when it is not wanted.
void tensdivs(const DecLimbs& a, const DecLimbs& b, DecLimbs* quot, DecLimbs* rem);
// The binary digits of a, as 64-bit words, least significant first (empty
// for zero).
std::vector<uint64_t> tensbins(const DecLimbs& a);
// The value of binary digits given as 64-bit words, least significant first:
// halves joined by one product with a power of 2^64, so that the time grows
// as that of a product, not as the square of the length.
DecLimbs tensfrom(const std::vector<uint64_t>& bins);
// a to the power e.
DecLimbs tenspowr(const DecLimbs& a, uint64_t e);
// 2 to the power e. The last one made is kept: one a little above it is
// that one times a single limb, so a run of rising powers costs a pass
// each rather than a power each.
DecLimbs tenstwos(uint64_t e);
