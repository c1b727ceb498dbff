// Keys: the bytes a key press gives (a fixed US layout, as a VT terminal
// sends them), the test whether pending bytes form whole keys, and the
// input mode that decides which byte a typed character stands for.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/text.h"
#include "platform/consrecs.h"

// A key by its name, as the bytes it sends: ctrl('K') is C-k (byte 0B,
// either case of the letter), ctrl('I') Tab, ctrl('J') Enter, ctrl('@')
// the byte 0 (C-space), ctrl('?') DEL (Backspace); esc('y') is ESC y,
// esc(ctrl('G')) ESC C-g; arrow('A') to arrow('D') are the cursor keys up,
// down, right and left (ESC [ A ...). The key table, the commands and the
// tests name keys so instead of spelling their bytes.
struct KeyName {
  char bytes[3];
  int size;
  constexpr operator std::string_view() const { return {bytes, static_cast<size_t>(size)}; }
};
constexpr KeyName ctrl(char c) { return KeyName{{static_cast<char>(c == '?' ? 0x7f : c & 0x1f), 0, 0}, 1}; }
constexpr KeyName esc(char c) { return KeyName{{'\x1b', c, 0}, 2}; }
constexpr KeyName esc(KeyName key) { return esc(key.bytes[0]); }
constexpr KeyName arrow(char c) { return KeyName{{'\x1b', '[', c}, 3}; }

// The bytes the key of a key record gives; empty for a key that gives none
// (function keys, modifier keys alone, ...). Only the virtual-key code and
// the Shift, Ctrl and CapsLock bits count.
Text keysmake(const ConsKey& key);

// True when the text is a run of complete keys (the empty text is): the
// dispatcher may take them. False while the last key is still arriving: a
// lone ESC, ESC [ without its final byte, a UTF-8 lead byte short of its
// continuation bytes.
bool keysdone(Text pending);

// The input mode: 3 types characters as they are, 1 adds 128, 2 gives the
// byte whose glyph the character is (foundation/charcode.h, nopqchar).
extern uint64_t keysmode;

// True when the key is a typed character: one byte, Enter or 20 to 7E.
bool keytyped(const Text& key);
// True when the key is exactly these bytes: a key by name (ctrl('G')), or a
// typed character ("/").
bool keyis(const Text& key, std::string_view bytes);
// The byte a typed character stands for in the input
// mode: as typed in mode 3, plus 128 in mode 1, its symbol code in mode 2;
// blank and newline stay themselves.
unsigned char modebyte(unsigned char c);

// ESC r, ESC g, ESC y inside a modal command: the mode 1, 2 or 3, without a
// beep or a redraw. Any other key is a broken invariant.
void modekeys(const Text& key);
