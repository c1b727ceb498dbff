// The program loader: program text to entries of DefTable.
//
// A program is a list of pieces separated by the commas that stand outside
// all brackets. The first piece (possibly empty) is the main expression,
// stored under the empty name. Every further piece that reads as
// ((\ binder) body) is a definition:
//   name\body       the body, stored under the normalised name
//   name()\body     a constant computed afresh at every use: (I body),
//                   with the name entered in NoMemo
// Other pieces, and definitions whose name is not a valid source name, are
// read and numbered but otherwise skipped without a report. A later
// definition replaces an earlier one, the prelude's included.
#pragma once

#include <cstdint>

#include "core/fault.h"
#include "foundation/textmaps.h"
#include "foundation/text.h"
#include "values/node.h"

// Loads the text (taken over) into DefTable. The offset is where the text
// starts in the editor's buffer; every position in a fault is offset plus
// the index of the offending byte in the text as given. Answers kind "check"
// when loaded, else the first error: the bracket checker's fault, or
// "lower" (a single lower-case letter defined) or "built" (a built-in, the
// backslash or "{" redefined). Definitions are stored as their pieces are
// read, so after a rejection the earlier ones stay.
Fault progload(int64_t offset, Text text);

// Gives every backquote atom of the term its line number, smallest first
// from the multiset, in a walk that visits every left part before its right
// part. The number goes into the atom's length field and leaves the set.
void numbholes(Node term, IntSet& holes);

// The backquote line numbers of a bracket-checked text: one per backquote
// outside square brackets, lines counted from 1 at every byte 10.
IntSet holelines(const Text& text);
