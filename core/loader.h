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
#include "foundation/celllist.h"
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

// The pieces after the main expression, as both this loader and the
// run-time loaders read them from the folded text.
struct ProgPiece {
  Text name;       // normalised
  bool constant;   // written name()\body
  Node body;
  int64_t comma;   // the folded index of the comma that opens the piece
};
// Reads the pieces whose commas tops still holds, in text order, numbering
// their backquotes from holes, up to the next one that has the form of a
// definition with a valid name: that one goes into piece. False when no
// piece is left. The pieces passed over are read and numbered all the same.
bool piecenext(CellList& tops, const Text& folded, IntSet& holes, ProgPiece& piece);
// Where a piece begins in the raw text: the index of the first byte after
// its comma that is not a blank.
int64_t piecewhere(const Text& raw, const Text& folded, int64_t comma);
// Whether the name is a single lower-case letter, which no definition may
// have: those are the variables.
bool piecelower(const Text& name);
// The fault of a refused piece: the message before, name, after; the where
// text the position code of where; the name clipped.
Fault piecefault(const char* kind, const char* before, const Text& name, const char* after, int64_t where);
