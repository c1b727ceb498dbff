// The internal character code and the name collation.
//
// One-byte names may be control bytes or bytes 127..255, which no keyboard
// types directly. The code maps a typed printable character, in one of three
// input classes, to such a byte: class 3 leaves it as typed, class 1 adds
// 128, any other class (the system uses 2) gives its symbol code. Blank and
// newline stay themselves in every class. The collation orders definitions
// by name, sorting single-byte names by the characters that type them.
#pragma once

#include "foundation/text.h"

// The byte that character c gives in input class cls. In the symbol class a
// character without a code (a control byte other than newline, 127, or a
// byte from 128 up) is the fatal stop "nopqchar".
unsigned char nopqchar(signed char cls, unsigned char c);

// The inverse: the character that types code byte b (0..31, 127..255) in
// its class. A byte from 32 to 126 has none: the fatal stop "charnopq".
unsigned char charnopq(unsigned char b);

// True when normalised name a sorts strictly before b: lower-case words,
// then single capitals, then single symbol-code bytes, then single bytes
// 161..254, then operator characters. Both must pass namemust.
bool nameordr(Text a, Text b);

// True when lower-case word a sorts strictly before b: a proper prefix
// first, "_" before the letters, the letters in the order
// a b c d e f g h i j k l m n o p q r u s t v w z x y.
bool lowerordr(Text a, Text b);
