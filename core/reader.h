// The reader: one piece of program text (a main expression, or a definition
// written as a name, a backslash and a body) to a term of atoms and pairs.
//
// There is no token stream at the operator levels: each level finds its own
// operator bytes outside every bracket, cuts the text there, reads each piece
// with the next tighter level and joins the results. Operators carry no
// meaning here: «a+b» is ((+ a) b), and the prelude and the program give the
// atoms their meaning. An empty operand reads as the atom "}".
//
// The reader reports nothing: every text gives a term. It is given text that
// has passed the bracket checker and blank folding and has been cut at its
// top-level commas. It walks the text on a stack of its own, with the mates
// of all brackets found once, so its time is linear in the text and its
// native stack constant, however deep the brackets nest.
//
// Every routine takes its Text over and returns a new Node.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/node.h"

// Operator levels, loosest first.
Node readexpr(Text t);  // ";" "\" and wings "{", right to left
Node readcond(Text t);  // "?" and newline (the atom "T"), left to right
Node readlogi(Text t);  // "&" "|", right to left
Node readcomp(Text t);  // "=" "<" ">" "#", right to left
Node readappl(Text t);  // the at sign, and space as plain application, left to right
Node readsums(Text t);  // "+" "-" ":" ".", left to right
Node readprod(Text t);  // "*" "/" "%" "'", left to right
Node readpowr(Text t);  // "^", right to left
Node readwing(Text t);  // the inside of a wing: "," right to left

// Unary bytes "~" "!" double quote "$" backquote, terms and atoms.
Node readpost(Text t);  // unary bytes at the end, outermost first
Node readpref(Text t);  // unary bytes at the front; t non-empty, not ending in one
Node readunar(Text t);  // unary-led pieces inside a term
// The first index at or after start whose byte is in set and stands outside
// every bracket group; -1 when there is none.
int64_t unaryscan(int64_t start, Text t, Text set);
Node readtail(Text t);  // a unary run and the term after it
Node readcall(Text t);  // tokens and call lists
Node readatom(Text t);  // one token
Node readbrac(Text t);  // a token that is not a number or a name
Node readopnm(Text t);  // one byte; byte 0 gives the newline atom
