// The value printer: any value as program text, the text the Eval command
// shows, the built-in lisp returns and the checker quotes.
//
// Atoms print as their text, except: the empty atom and the special atoms
// beginning ")" or "]" print "()"; a real prints "real[" "%e" "]"; a byte
// string prints "cape[" its bytes "]" with newline, "[" and "]" written
// "[p]", "[q]" and "[r]"; a vector prints the program that rebuilds it from
// the empty vector, (/ (/ cray 1) 2).
//
// A pair (f x) joins L, the text of f, and R, the text of x, by the first
// rule that applies:
//   1. L is a group "(..." other than "()": L without its last byte, a blank,
//      R, ")"; so left-nested applications share one group, (f x y).
//   2. R is one whole square-bracket group: L R.
//   3. R mixes classes of bytes (letters and "_"; digits; anything else), or
//      is two or more bytes of that last class: (L R).
//   4. (L R) when L's last byte and R are both letters or both digits, so
//      that they would read as one token; else L R.
//
// Printing runs on explicit stacks and writes each byte once, so its time
// grows with the length of the text it makes, whatever the value's depth;
// it gives up at the stop flag (foundation/halting.h) where a catcher is
// armed.
#pragma once

#include "foundation/text.h"
#include "values/node.h"

// The value as program text.
Text nodeshow(Node n);
// The value as program text into out when that is at most most bytes long
// (most at most INT64_MAX / 4); else false, and nothing more is made. The
// printer measures the text by a walk before writing it, and that walk
// meets a shared part once for every place it appears: once it has met
// more than walk bytes of records (an atom counting its printed length),
// the value is measured once per shared part (showbound) instead, and a
// text whose bound is past most is refused. The caller passes what a value
// without shared parts could hold at most, so that one that would print
// far longer than it holds costs no more than that.
bool showwithin(Node n, int64_t most, uint64_t walk, Text& out);
// An upper bound of the length of the value's printed form, walked once per
// shared node, so that a value made of shared parts, which can print far
// longer than it holds, is measured before it is printed; anything above
// most (at most INT64_MAX / 4) counts as most + 1.
int64_t showbound(const NodeRec* root, int64_t most);
// The printed form of a vector.
Text crayshow(Node v);
// The bracket-text form of a vector: "[", per slot either the slot's own
// bracket-text form (a vector) or "[", a double quote, the printed slot and
// "]", then "]".
Text craytext(Node v);
