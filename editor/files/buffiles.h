// Buffers of files: the buffer of every open file in the buffer map
// (filebufs), made, saved and closed here, and the three commands over
// them: C-w saves, ESC c closes, ESC n opens a new file under a fresh name.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// The bit source of new buffer names: two counters whose binary digits are
// read lowest first, the second one's each serving two bits, the two
// streams joined by exclusive or. Start-up sets count to the start time in
// seconds, so two editors started in the same second draw the same names.
struct NameRand {
  uint64_t count;    // the name counter
  uint64_t second;   // the second counter
  uint64_t pair;     // 1, or a second-counter bit still to serve (low byte)
  uint64_t digits;   // the name counter's digits not yet read, above a marking 1
  uint64_t digits2;  // the same for the second counter
};
extern NameRand namerand;

// The next bit of namerand.
unsigned namebit();
// The name of new buffer v (0 <= v < 2^31): "/tmp/quon.new." and six digits
// in base 36, most significant first.
Text namemake(int64_t v);

// Opens a buffer for a name that has none: text (empty unless given) with
// its base record in the edit journal, not current.
void filemake(Text name, Text text = textempty());
// Saves the current buffer when it changed: its text to its file (the start
// buffer "." is written nowhere), then the text becomes its original.
// Returns 0, or the error number of the failed write, the buffer unchanged.
// Throws std::bad_alloc, with nothing written and the buffer unchanged, when
// the write cannot get its memory; when the file is written but the text
// cannot become the original for want of memory it returns 0 with the
// buffer stale (editor/model/bufmap.h), its text and pieces as they were.
int filesave();
// Closes the buffer of name with all its journal records, dropping unsaved
// changes; when it was the
// current one the first buffer ("." ) becomes current. The start buffer is
// never closed: a beep.
void fileshut(Text name);

// Makes the open buffer of name current and shows its name; a name without
// a buffer is a broken invariant.
void filegoto(Text name);

// Save-as: writes the current buffer's whole text to path (absolute,
// normalised) and, only once the write has succeeded, moves the buffer
// there: path gets a buffer holding the text as saved, with a journal of its
// base record alone (a buffer path had before is replaced: its records
// describe another text), path becomes current, and the old buffer is closed
// unless it is the start buffer, which stays as it was. Path already the
// current name writes nothing and changes nothing. Returns 0, or the error
// number of the refusal or the failed write, with every buffer and the
// disk as they were (std::bad_alloc thrown, the same way, when the new
// buffer's text cannot be had): a path that names something other than a
// regular file is refused (a FIFO would hang the editor, a device would be
// written), a new file is created without following a link.
int filemove(Text path);

// C-w: saves the current buffer and shows its name; a beep when it is
// unchanged, a beep with "Cannot write <path>: <reason>" when the write
// fails, with "Saved <path>; not enough memory to mark it unchanged" when
// the file is written but the buffer stays stale. Refused the memory to
// write, it throws std::bad_alloc with nothing changed, which the
// dispatcher shows as "Not enough memory to save <path>".
void savekey();
// ESC c: closes the current buffer and shows "."; a beep for the start
// buffer or when it is the only one.
void shutkey();
// ESC n: a new empty buffer under a name that no file and no buffer has,
// made current. Its first save creates the file and refuses to write
// through one that appeared meanwhile.
void fileanew();
