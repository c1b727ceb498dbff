// The message line: the top row of the screen with the mode word of the
// current screen, a swatch of the input mode's colour, and a window onto the
// message text (command results, file names, the Eval result, what is typed
// at prompts) that scrolls sideways.
#pragma once

#include <cstdint>

#include "editor/screen/cells.h"
#include "foundation/text.h"

// The message text.
Text& mesgtext();

// The index of the message byte shown in the first message cell.
extern int64_t mesgleft;

// Sets the message and scrolls so that its end shows; the same message
// again changes nothing, the scroll position included. A long message that
// goes (a result, a fault's text) gives the C heap's memory it held back to
// the system, as the end of an evaluation does with what it grew.
void showmesg(Text text);
// A prompt's backspace: drops the message's last byte (a beep when empty).
void mesgchop();
// Scrolls one byte right; a beep, and false, when the end already shows.
bool mesgstep();
// Scrolls back to the start; a beep, and false, when the start shows.
bool mesghead();
// ESC a: the message into the cut text, which the next kill starts afresh.
void mesgkeep();
// Puts the scroll position back into range after the message changed.
void mesgclip();

// Draws row 0 of the drawn frame: the four-byte mode word, the swatch of
// the input mode's colour (of the prompt colour under "Byte" and "Line"),
// then the message from mesgleft, blanks after its end. The choosers'
// words "Open", "Save" and "Tabs" draw in chooser colours. Returns the
// column just after the message's end, where a prompt's cursor belongs, or
// 4 when that column is off the screen.
int64_t drawfoot(Text mode);
// The same into the cols cells at row.
int64_t footlay(Text mode, Cell* row, int64_t cols);
