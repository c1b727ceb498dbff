// The key dispatcher: the pending key bytes (keysheld) against the command
// table, the first row that matches running its command (the terminal's
// control sequences, the cursor keys among them, are the row ESC [, which
// waits for the sequence's final byte); typed characters and Backspace
// after the table; keys that match nothing dropped without a sound.
#pragma once

// Runs at most one command for the pending keys, then flushes standard
// output. Only the commands of typing, cutting and pasting, and moving
// about may start with the last key's frame owed (editor/model/
// editstate.h); any other is given the screen first and sends its own. The input pump calls it whenever the pending bytes form whole
// keys; a modal command that hands a key back calls it again.
void keysexec();
