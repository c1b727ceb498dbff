// Small fixed codecs: positions in program text as five base-64 digits,
// machine integers as decimal text and decimal atoms, 32-bit words as four
// bytes, natural numbers as bracket trees, and the shape test of a numeral.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/node.h"

// The position code of n (0 <= n): five base-64 digits, most significant
// first; any n of 2^30 or more is the no-position code "!!!!!", since
// positions come from texts a running program can make as long as it likes.
Text codename(int64_t n);

// The editor's offset code: "!____" for 2^30, else the digits of the low 30
// bits of n (no range check).
Text codefive(int32_t n);

// The four bytes of w, least significant first.
Text wordpack(uint32_t w);

// n as "%lld" text.
Text numbtext(int64_t n);

// n as a decimal atom: "0", the digits, or "0" and the digits of the
// magnitude for a negative n (the most negative value included).
Node longnumb(int64_t n);

// u as a decimal atom ("%llu").
Node uintnumb(uint64_t u);

// a / b rounded up, for a >= 0 and b >= 1.
int64_t ceildiv(int64_t a, int64_t b);

// The bracket tree of n, 0 <= n <= 676: "[]" for 0, else "[" and the trees
// of the unpairing of n - 1 side by side.
Text numbtree(int64_t n);

// The largest r with r * r <= v.
uint64_t sqrtfloor(uint64_t v);

// mask with bit i (0..63) set when flag is non-zero, cleared when it is 0.
uint64_t maskbit(int64_t i, int flag, uint64_t mask);

// True when v has the shape of a numeral: a decimal atom, or cells
// ((J d) rest) with d beginning "K" or "H", ending in an atom beginning "K"
// or a digit. The atom "K" alone is no numeral here.
bool bitslist(const Node& v);
