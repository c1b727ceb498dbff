// Routines that every reader of program text shares.
//
// Parentheses and wings ("{" "}") nest with each other; a square-bracket
// group "[" ... "]" is a text literal inside which only square brackets
// count. A blank is a space or a newline.
//
// Every Text taken by value is taken over; results are new references.
// Position lists are CellLists of byte positions (as uint64_t values),
// owned by the caller.
//
// Callers hand findtops and the splitters bracket-checked text. A running
// program can still hand these routines any bytes, so on unbalanced input
// they stay inside the text and give a defined result: a bracket whose mate
// is missing counts as a plain byte.
#pragma once

#include <cstdint>

#include "foundation/celllist.h"
#include "foundation/text.h"

// Newline, blank and the 20 operator bytes # % & ' * + , - . / : ; < = > ? \ ^ |
// and the at sign: the bytes next to which a blank is left out.
bool operchar(unsigned char c);

// The text with its blanks normalised: trimmed at both ends, every run of
// blanks folded to one newline (when the run holds one) or one space, and
// that separator left out next to an operator byte, after "(", "{" or "}"
// and before ")", "}" or "{". Square-bracket groups are copied unchanged.
Text foldspace(Text t);

// The position of the bracket that matches the bracket at p, or p itself
// when the byte at p is not a bracket or has no mate. 0 <= p < length.
int64_t findmate(Text t, int64_t p);

// The positions, in increasing order, of the bytes of t that are in the
// 0-terminated set and stand outside every bracket group. A bracket in the
// set is listed and its group skipped.
CellList findtops(Text t, const char* set);

// Pops the last position p: the text from just after the mate of the new
// last position up to p, or from 0 up to p when none remains.
Text splitnext(CellList& list, Text t);
// The text before the first position, or the whole text for an empty list.
Text splithead(const CellList& list, Text t);
// Pops the first position f: the text from f + 1 up to the new first
// position, or to the end when none remains.
Text splitrest(CellList& list, Text t);

// clipterm of foldspace of the text.
Text clipshow(Text t);
// At most 72 bytes of the text, with its "(", "{" and "[" groups closed.
Text clipterm(Text t);
// As clipterm, with only "(" and "[" opening groups; wings are plain bytes.
Text clipexpr(Text t);
// A name or text as shown in a message: 5 bytes get a blank and a double
// quote appended (so that it never reads as a position code), more than 72
// bytes become the first 69 and "...".
Text cliptext(Text t);

// "parenthesis", "bracket" or "wing" for a bracket byte.
Text kindword(unsigned char c);
