// The frame of the modal commands: commands that go on reading keys after
// their own. None reads the console: the command keeps its own key bytes
// pending, the input pump appends the next key, and the dispatcher, whose
// prefix row for those bytes matches again, calls the command once more.
// A call takes the rest (the key behind its own bytes; empty on entry),
// handles it and stays, or leaves in one of the ways below.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// The pending keys behind the command's own n key bytes, which stay
// pending. Fewer than n pending bytes is a broken invariant.
Text modalrest(int64_t n);
// The start of every call of a modal command bound to two key bytes:
// killgap 1 (the next kill starts a fresh cut text), draw as the redraw
// hook, and the rest behind the command's own bytes.
Text modalopen(void (*draw)());

// The keys modal commands share, as sets of bits for modalkeys.
inline constexpr unsigned modalpink = 1;  // ESC k random scheme, ESC u default scheme, ESC z whole text to the cut text
inline constexpr unsigned modalcopy = 2;  // ESC a: the message to the cut text
inline constexpr unsigned modalroll = 4;  // C-h: the message from its start; C-t: one byte right
inline constexpr unsigned modalchop = 8;  // DEL: the prompt's last byte goes
inline constexpr unsigned modalmode = 16; // ESC r, ESC g, ESC y: the input mode
// Runs the shared key among those the command accepts; false when the rest
// is none of them.
bool modalkeys(const Text& rest, unsigned accepts);

// DEL at a prompt: the message's last byte goes. On an empty message the
// bell, and false: the command ends there, without a redraw.
bool chopkey();

// Leave: nothing pending, the file name back on the message line, the
// default screen as the redraw hook.
void modalleave();
// Leave and dispatch: leave, then the key runs as if typed at the top level.
void modalpass(Text key);
// Redraw, then dispatch: leave, draw the default screen at once, then the
// key runs as if typed at the top level.
void modalshow(Text key);
