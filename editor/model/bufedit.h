// Editing operations on a buffer as commands and the journal use them:
// typing in insert or overwrite mode, backspace, deleting and inserting at
// the cursor, the tests for an unchanged buffer and a modified byte, the
// rest of the cursor's line, rebasing after a save, and replacing every
// occurrence of a text in a range, and the search for the next or previous
// match of a pattern through the search classes.
//
// Each operation takes the buffer by value; those that change it answer the
// updated copy, which the caller stores back (bufsthis) before reading the
// buffer again. Every change of the text marks viewstop for recomputation.
#pragma once

#include <cstdint>

#include "editor/model/bufmap.h"
#include "foundation/text.h"

// Backspace: at offset 0 nothing; else the cursor steps back and, in insert
// mode, the byte there is deleted and the cursor kept in view.
TextBuf bufsback(TextBuf b);
// True when the text is as loaded or last saved (never while stale).
bool bufssame(const TextBuf& b);
// Deletes n bytes from the cursor on (n <= length - cursor); n <= 0 deletes
// nothing. The cursor stays.
TextBuf bufsrubs(TextBuf b, int64_t n);
// True when byte i counts as modified: inside the changed range and, when the
// length is the original's, different from the original's byte.
bool bytedirt(const TextBuf& b, int64_t i);
// Inserts the byte at the cursor and steps past it.
TextBuf bufsbyte(TextBuf b, unsigned char c);
// Overwrites the byte at the cursor and steps past it; at the end of the text
// nothing but viewstop changes.
TextBuf bufsover(TextBuf b, unsigned char c);
// Inserts the text at the cursor and steps past it.
TextBuf bufsfeed(TextBuf b, Text text);
// The rest of the cursor's line without its newline; "\n" on a newline; empty
// at the end of the text.
Text linerest(const TextBuf& b);
// Makes the whole text the new original: one run, an empty range, not
// stale. Throws std::bad_alloc, the tree untouched, when the original's
// copy cannot be had.
TextBuf bufsbase(TextBuf b);
// The same with the text already had as one Text (bufsflat's), which must
// hold the buffer's bytes: a caller that needed the copy first does not
// walk the tree for it twice.
TextBuf bufsonto(TextBuf b, Text original);
// True when the text's bytes end exactly at the cursor; offsets before the
// text read as newlines, and the empty text always ends there.
bool bufsends(const TextBuf& b, const Text& text);
// Moves the cursor to the end of the nearest match of pattern in the given
// direction, trying the ends 1..L (L the text length) in ring order from the
// cursor (forward c+1, ..., L, 1, ..., c-1; backward c-1, ..., 1, L, ...,
// c+1), the cursor's own offset never; the view follows. A candidate end e
// matches when every pattern byte j matches byte e - m + j through the search
// classes (offsets before the text read as newlines); an empty pattern
// matches the first candidate. Without a match the buffer comes back as it
// was.
TextBuf bufsseek(TextBuf b, Text pattern, bool forward);
// Replaces every occurrence of pattern by replacement in [from, to) (-1 for
// the start or the end of the text), left to right without overlap; the
// text is reloaded whole. A cursor after from moves to from and is kept in
// view. A range outside the text or reversed is a broken invariant.
TextBuf bufsswap(int64_t from, int64_t to, TextBuf b, Text pattern, Text replacement);
