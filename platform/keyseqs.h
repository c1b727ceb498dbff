// The bytes a VT terminal sends, read back into the key presses that send
// them, one byte at a time. Only ESC [ (a control sequence) and ESC O open
// a sequence; the keys they stand for are the cursor and editing keys, Home,
// End and Shift+Tab, and every other complete control sequence is no key.
// A sequence broken by a byte that cannot continue it comes out as the keys
// of its own bytes, and so does one the caller finds incomplete for too long
// (seqslate). Bytes from 80 up are no key, so a UTF-8 character drops whole
// however its bytes arrive.
#pragma once

#include <cstdint>

#include "platform/consrecs.h"

// The longest sequence held open; a longer one is taken as broken. Keys
// never send one that long.
inline constexpr int32_t seqsmost = 32;
// The most key presses one byte can complete: a whole open sequence as
// literal bytes and the byte itself.
inline constexpr int32_t seqskeys = seqsmost + 1;

struct KeySeqs {
  unsigned char held[seqsmost];  // the open sequence, from its ESC
  int32_t heldsize;              // 0 when no sequence is open
  unsigned char erase;           // the terminal's erase character
};

// A decoder with nothing open. With erase 08 the byte 08 is Backspace,
// otherwise it is Ctrl+H.
KeySeqs seqsmake(unsigned char erase);

// Takes one byte; writes the key presses it completes to out (room for
// seqskeys) and returns their number.
int32_t seqsfeed(KeySeqs& seqs, unsigned char b, ConsKey* out);

// Closes an open sequence as the keys of its bytes (a lone ESC is the Esc
// key); returns their number.
int32_t seqslate(KeySeqs& seqs, ConsKey* out);

// True while a sequence is open and more bytes may complete it.
inline bool seqsopen(const KeySeqs& seqs) { return seqs.heldsize > 0; }
