// What counts as a name of the language. Definitions are written under
// their source form (an operator character in square brackets, "[+]") and
// kept under their normalised form (the bare character, "+"); lower-case
// words and single-byte names are the same in both forms.
//
// Every argument is a Text taken over.
#pragma once

#include "foundation/text.h"

// One of the 27 operator characters: { , } ~ ! @ # $ % ^ & * < > - | + / = \ . ` ' " : ; ?
bool nameoper(unsigned char c);

// True when t is non-empty and made of "_" and "a" to "z" only.
bool lowerword(Text t);

// True when t is a name in source form: a lower-case word, a single-byte
// name (1..31, "A".."Z", 127..255), or "[" operator-character "]".
bool namegood(Text t);

// The normalised form of a source-form name: "[c]" gives c, anything else
// is returned unchanged. The name must pass namegood.
Text namenorm(Text t);

// True when t is a name in normalised form: a lower-case word, a
// single-byte name, or one operator character alone.
bool nametest(Text t);
// nametest of the n bytes at b.
bool namebytes(const unsigned char* b, int64_t n);

// Checks that t passes nametest.
void namemust(Text t);

// True when t is one byte from "a" to "z" (a local variable of the language).
bool localtest(Text t);

// Checks that c is "a" to "z", a blank or "_".
void wordbyte(unsigned char c);
