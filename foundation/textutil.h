// Free functions over Text that several subsystems share: prefix and
// substring tests, replacement, repetition, number and pointer formatting,
// one-byte tests, and the two path transformations that let the choosers
// sort file names by their last component.
//
// Every Text parameter taken by value is taken over; results are new
// references. (The suffix test `textends` lives in foundation/text.h.)
#pragma once

#include <cstdint>

#include "foundation/text.h"

// True when b is a prefix of a; an empty b is a prefix of every Text.
bool textstarts(Text a, Text b);

// The first index k >= s at which needle occurs in a, or -1; an empty needle
// answers s. s must lie in 0..length a. Calling again from behind the last
// occurrence yields the non-overlapping occurrences left to right.
int64_t textfind(int64_t s, Text a, Text needle);

// The last byte; the Text must not be empty.
unsigned char lastbyte(Text t);

// -1 when i is at or beyond the end; otherwise the number of leading 1-bits
// of byte i (0 for ASCII, 1 for a continuation byte, up to 7 for 254), and
// 69 for the byte 255. i must not be negative.
int utfcount(Text t, int64_t i);

// True when t is exactly ESC followed by "r", "g" or "y".
bool escptest(Text t);
// The same test as an invariant.
void escpcheck(Text t);

// True when t is one byte from "a" to "z" (a local variable of the language).
bool localtest(Text t);

// Newline, blank and the 20 operator bytes # % & ' * + , - . / : ; < = > ? \ ^ |
// and the at sign.
bool operchar(unsigned char c);

// Checks that c is "a" to "z", a blank or "_".
void wordbyte(unsigned char c);

// t with every occurrence of pattern replaced, left to right without overlap.
// An empty pattern puts the replacement before every byte and once more at
// the end.
Text textrepl(Text t, Text pattern, Text replacement);

// t repeated n times (n >= 0); n = 1 gives t itself.
Text textreps(Text t, int64_t n);

// n bytes of value 0 (n >= 0).
Text zerotext(int64_t n);

// The first min(length, 8) bytes as a little-endian unsigned number.
uint64_t bytesint(Text t);

// Decimal and pointer forms ("%d", "%lli", "%p").
Text inttext(int32_t n);
Text longtext(int64_t n);
Text ptrtext(const void* p);

// The number of binary digits of the magnitude of n (0 for 0).
int bitwide(int64_t n);

// An absolute path with its components in reverse order and without the
// leading "/": /a/b/c gives c/b/a, /a/b/ gives /b/a. "." stays ".".
Text namefirst(Text path);

// The inverse of namefirst: c/b/a gives /a/b/c, the empty path gives "/".
Text rootfirst(Text path);
