// The message line: the top row of the screen with the mode word of the
// current screen, a swatch of the input mode's colour, and a window onto the
// message text (command results, file names, the Eval result, what is typed
// at prompts) that scrolls sideways. Also the beep and the exit with a
// message.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// The message text.
Text& mesgtext();

// The index of the message byte shown in the first message cell.
extern int64_t mesgleft;

// Sets the message and scrolls so that its end shows; the same message
// again changes nothing, the scroll position included.
void showmesg(Text text);
// A prompt's backspace: drops the message's last byte (a beep when empty).
void mesgchop();
// Scrolls one byte right; a beep when the end already shows.
void mesgstep();
// Puts the scroll position back into range after the message changed.
void mesgclip();

// The beep: byte 7 on the terminal.
void ringbell();

// Restores the terminal, writes the text to standard output and exits with
// status 1.
[[noreturn]] void failexit(Text text);
