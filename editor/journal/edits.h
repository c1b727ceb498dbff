// The makers of journal records: each writes its edit of the current buffer
// down as a record, pushes it and carries it out at once. Every maker that
// adds bytes first computes the text's new length: past the limit it rings
// the bell, records nothing, changes nothing and answers false.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// A backspace in insert mode: the byte before the cursor goes; nothing at 0.
void editback();
// A typed byte: inserted at the cursor in insert mode, over the byte there in
// overwrite mode (at the end of the text: the bell); the cursor moves past it.
bool edittype(unsigned char c);
// Deletes the given bytes, which stand at the cursor.
void editkill(Text bytes);
// Inserts c at the cursor as many times as the decimal digits say (none: 0).
bool editputs(Text digits, unsigned char c);
// Inserts the text at the cursor (the paste).
bool edityank(Text bytes);
// Replaces every occurrence of pattern in [from, to) by replacement; the
// pattern is not empty and both are shorter than 64 bytes.
bool editswap(int64_t from, int64_t to, Text pattern, Text replacement);
// Reorders the whole text's top-level pieces by the names they define
// (editor/journal/reorder.h); the record keeps the text before, so one undo puts it
// back. The caller has bracket-checked the text.
void editvows();
// Indents the lines from start (a line start) below end: the key goes in
// front of every non-empty line, or, for a newline key, each loses its first
// byte (a space: the caller checked). The length limit counts a byte a
// non-empty line either way.
bool editdent(int64_t start, int64_t end, unsigned char key);

// The journal's commands, over the records the makers push.

// Undo steps left for the current file; 0 when nothing can be undone.
int32_t editleft();
// C-_: pushes an undo record and carries it out; beeps when nothing is left.
void undostep();
// C-r: when the current file's newest record is an undo record, reverts and
// erases it; else beeps. It does not redraw.
void editredo();
// ESC d: erases every record of every file but the base records; beeps when
// there was none. It does not redraw.
void editwipe();
