// Replace, ESC x: every occurrence of a typed text replaced by another
// typed text, byte for byte, inside the marked region or, without a mark,
// from the cursor to the end of the text. Two prompts on the message line:
// "Swap" takes the text to look for, "With" the replacement; TAB ends each,
// Enter types a newline into it. The replacement is one journal record, so
// one undo takes it back.
#pragma once

// The ESC x command; the dispatcher calls it again for every later key
// while ESC x stays pending. seektext is empty at the Swap prompt and holds
// the accepted pattern at the With prompt.
void swapwith();
