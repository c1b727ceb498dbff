// The container side of the arithmetic operators: joins, cuts, repetitions
// and appends on byte strings, texts and vectors. The operators
// (builtins/arithmetic.h) decide which rule applies; each rule here builds a
// new value and leaves its operands as they are.
//
// Operands are borrowed; results are new values. A count operand is an
// integer of any size, already known to be well formed.
#pragma once

#include <cstdint>

#include "values/node.h"

// "+": x's part followed by y's part, a byte string when either side is one,
// else a text. Parts: a byte string's bytes, a text's body, a real's "%e"
// text, a number's decimal text.
Node postplus(const Node& x, const Node& y);
// grow: x may be changed in place, nothing but the call seeing it (callsole,
// builtins/callargs.h): a text atom then takes y's part behind its body
// where its record has room, and is the result; one without room makes a
// result with room, as the latest of a chain of appends.
Node zitsplus(const Node& x, const Node& y, bool grow = false);
// "+" on two vectors: x's slots, then y's.
Node vectplus(const Node& x, const Node& y);

// "-" of a byte string or a text x by the count n: n > 0 drops the first n
// bytes, n <= 0 the last |n|; "Z" when |n| exceeds the length.
Node postdash(const Node& x, const Node& n);
Node zitsdash(const Node& x, const Node& n);
// "-" of a vector x by the count n: n > 0 drops the last n slots, n <= 0 the
// first |n|; "Z" when |n| exceeds the slot count.
Node vectdash(const Node& x, const Node& n);
// "-" of two texts: the lazy pair (x y), whose written form adds y to x as
// one element.
Node zitslazy(const Node& x, const Node& y);

// "*": n copies of a byte string's or a text's bytes, or of a vector's slots.
Node postmult(const Node& x, const Node& n);
Node zitsmult(const Node& x, const Node& n);
Node vectmult(const Node& x, const Node& n);

// A new vector of the n slots of v from index from on, each value gaining a
// reference; "Z" when a value's count has no room for one more.
Node vectpart(const Node& v, int64_t from, int64_t n);

// "/" and "^": the vector x with y added as its last slot. "%": the vector y
// with x put in front.
Node vectover(const Node& x, const Node& y);
Node vectcent(const Node& x, const Node& y);
