// The text buffer: one file's text as a piece tree over its original (the
// bytes as loaded or last saved), with the cursor and the changed range.
//
// A TextBuf (editor/model/bufmap.h) is a value: every operation takes one and
// returns the updated one, which the caller stores back; copies share the
// tree, so the argument is dead afterwards (its root may be stale).
//
// The changed range [diffhead, difftail) keeps this invariant: bytes before
// diffhead equal the original's bytes at the same index, and every byte at
// i >= difftail equals the original's byte i + (L0 - L), where L is the text
// length and L0 the original's. It is maintained byte by byte as the text is
// typed and cut; inserting or cutting many bytes at once gives the range the
// same single-byte steps would give.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/model/bufmap.h"
#include "editor/model/piecetree.h"
#include "foundation/text.h"

inline int64_t bufsleng(const TextBuf& b) { return spancount(b.root); }

// A buffer over the text: one run, cursor 0, insert mode, nothing changed.
TextBuf bufsmake(Text text);
// The unchanged buffer made over a longer text that begins with its own, as
// bufsmake makes it, with its cursor, view and mode kept: a file whose first
// screen was shown from its head, once it is read whole. The old tree is
// freed; when the memory is refused (std::bad_alloc) nothing changed.
TextBuf bufsgrow(TextBuf b, Text text);
// n unset bytes for a text of a buffer's size, which the caller writes
// whole at once (textsize with the kernel asked for big pages).
Text bufsroom(int64_t n);
// The same for a file's text as it is read on opening: a big one on pages
// of 4 KB, so that the first screen does not wait on whether the kernel has
// big pages at hand. No page is had yet: a read writes the first bytes
// without paying for the rest's pages, which bufsfill has in one call.
Text bufsread(int64_t n);
// Has the pages of the bytes from offset from to the end of such a text in
// one call, instead of a fault each as a read writes them; before the read.
void bufsfill(const Text& text, int64_t from);
// The whole text as one new Text.
Text bufstext(const TextBuf& b);
// The whole text as one Text: when one run covers the whole of the text it
// lies in (an unchanged buffer, or one a bulk edit or its undo loaded) that
// text itself, with no copy; else bufstext's.
Text bufsflat(const TextBuf& b);
// The n bytes from offset from (inside the text) as one new Text.
Text bufspart(const TextBuf& b, int64_t from, int64_t n);
// The whole text with the bytes [from, to) replaced by middle, as one new
// Text made in one piece.
Text bufsmend(const TextBuf& b, int64_t from, int64_t to, const Text& middle);
// The whole text with the n bytes at from + k replaced by insert for every k
// of at (ascending, the stretches apart and inside the text), as one Text
// made in one piece. When insert is n bytes long too and the text is one
// run over the whole of a text that only the tree holds, that text is
// changed in place and the tree emptied (the caller loads the answer);
// else a new Text, the tree as it was.
Text bufsspot(TextBuf& b, int64_t from, const std::vector<int64_t>& at, int64_t n, const Text& insert);
// The offset of the first newline at or after i; the text's length when
// none lies before its end (offsets past it read as newlines).
int64_t bufsnewl(const TextBuf& b, int64_t i);
// Byte i; every offset outside the text reads as a newline, which the line
// walks rely on to stop at both ends.
unsigned char bufschar(const TextBuf& b, int64_t i);

// Sequential reading of a buffer, offsets outside the text reading as
// newlines as bufschar reads them; for scans over lines and rows. The buffer
// must not change while the walk is in use.
struct BufWalk {
  SpanWalk span;
  int64_t leng;
};
inline BufWalk bufswalk(const TextBuf& b) { return BufWalk{spanwalk(b.root), bufsleng(b)}; }
inline unsigned char bufsread(BufWalk& w, int64_t i) {
  return i < 0 || i >= w.leng ? '\n' : spanread(w.span, i);
}

// Inserts one byte at the cursor; the cursor stays, on the new byte.
TextBuf bufsput(TextBuf b, unsigned char c);
// Deletes the byte at the cursor, which must lie inside the text.
TextBuf bufscut(TextBuf b);
// Replaces the byte at the cursor (cut, then put); nothing at the end.
TextBuf bufsrepl(TextBuf b, unsigned char c);
// Narrows the changed range from both ends against the original.
TextBuf bufsdiff(TextBuf b);

// Inserts the text at the cursor and moves the cursor past it, with the
// range that putting its bytes one by one would give.
TextBuf bufsputs(TextBuf b, Text text);
// Deletes n bytes from the cursor on (n <= length - cursor), with the range
// that n single cuts would give.
TextBuf bufscuts(TextBuf b, int64_t n);
// Replaces the whole text, as if the old tree were dropped and the new bytes
// put one by one from offset 0 and an empty range; the original stays, the
// cursor keeps its value (the caller mends one past the new end).
TextBuf bufsload(TextBuf b, Text text);
