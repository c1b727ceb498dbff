// Reals: IEEE 754 binary64 doubles kept whole in an atom whose 9-byte
// payload is a blank and the double's 8 bytes in memory order. Every bit
// pattern is kept as it is: negative zero, infinities and NaN payloads too.
//
// A real can also be taken apart as a fixed tree of pairs ((V l) r) whose
// 64 leaves, K for 1 and H for 0, are the bits of the double, bit 0 leftmost.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/node.h"

// A new Real atom of d. realmake is the same.
Node realatom(double d);
inline Node realmake(double d) { return realatom(d); }

// True when x is an atom whose payload begins with a blank.
bool realis(const Node& x);
// Checks that x is a Real: anything else is an assertion failure.
void realmust(const Node& x);

// The double of the Real x, and its 64-bit pattern.
double realdubl(const Node& x);
uint64_t realpatt(const Node& x);

// The double of the Real x in the C library's "%e" form (1.500000e+00,
// inf, -nan, ...).
Text realtext(const Node& x);
// The text atom "[" realtext "]".
Node realbrak(const Node& x);

// The bit tree of the Real x; its leaves and heads share one "H", one "K"
// and one "V" atom.
Node realbits(const Node& x);
// True when x has the shape of a real tree: three levels of V-nodes over
// eight byte trees.
bool realtest(const Node& x);
// The 8 bytes (memory order) held by a real tree that passed realtest.
Text realread(const Node& x);
// True when x has the shape of a byte tree: three levels of V-nodes over
// eight leaves (atoms beginning "H" or "K").
bool realbyte(const Node& x);
// The byte held by a byte tree, leftmost leaf the lowest bit.
unsigned char realwalk(const Node& x);
