// ByteNames: every byte other than "[" and "]" has a name made only of
// brackets, so that a text can be taken apart down to pure structure: the
// last element of a text comes out as a bracket text, and a byte's name
// added back to a text becomes the byte again.
//
// The map holds both directions (254 one-byte Texts to their names and the
// names back to the bytes, 508 entries); names begin with "[" and one-byte
// keys never are "[", so the directions cannot collide.
//
// The element operations work on the payload of a bracket text: "[", the
// elements, "]". An element is one byte other than a bracket, or a group from
// a "[" to its matching "]". A running program can write stray brackets into
// a text; such a bracket, taken out as an element, comes out as the text
// "[q]" for "[" or "[r]" for "]", the forms the system writes lone brackets
// in, so that taking a text apart never stops the process.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "foundation/textmaps.h"

// A byte's name is nameleast to namemost bytes long: a longer or shorter
// text is no byte's name, which the walks over texts tell without looking
// the text up.
inline constexpr int64_t nameleast = 12;
inline constexpr int64_t namemost = 24;

// The map, filled on first use.
TextMap& bytenames();
// The name of byte c (not "[" or "]").
Text bytename(unsigned char c);
// The byte a name stands for, or -1 when t is no byte name.
int namebyte(const Text& t);

// The index at which the last element of T (not "[]") begins.
int64_t quotestart(Text t);
// The last element of T (not "[]"), a one-byte element as its name.
Text quotelast(Text t);
// T with e added as its last element; a byte name is added as its byte.
Text quotepush(Text t, Text e);
