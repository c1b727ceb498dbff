// The records the console hands the editor: key presses with their
// virtual-key codes and control-key state, and window-size changes. A header
// of their own, so that the byte decoder (platform/keyseqs.h) and the
// editor's key table can name them without the console itself.
#pragma once

#include <cstdint>

// Control-key state bits of a key record.
inline constexpr uint32_t consctrl = 0x08;  // left Ctrl; right Ctrl is 0x04
inline constexpr uint32_t consrctl = 0x04;
inline constexpr uint32_t consshft = 0x10;
inline constexpr uint32_t conscaps = 0x80;

// Virtual-key codes of the keys that are not characters.
inline constexpr uint16_t vkeyback = 0x08, vkeytabs = 0x09, vkeyretn = 0x0d, vkeyescp = 0x1b, vkeyspac = 0x20,
                          vkeyprio = 0x21, vkeynext = 0x22, vkeyends = 0x23, vkeyhome = 0x24, vkeyleft = 0x25,
                          vkeyupup = 0x26, vkeyrigt = 0x27, vkeydown = 0x28, vkeyinsr = 0x2d, vkeydele = 0x2e;

// One key press or release.
struct ConsKey {
  bool down;
  uint16_t repeat;  // presses this record stands for; 0 counts as 1
  uint16_t vkey;    // virtual-key code
  uint32_t state;   // control-key state bits
};

inline constexpr uint8_t conskeys = 1;  // a key record
inline constexpr uint8_t conssize = 4;  // a window-size record

struct ConsEvent {
  uint8_t kind;
  ConsKey key;         // of a key record
  int16_t cols, rows;  // of a size record
};
