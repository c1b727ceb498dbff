// The input pump: key presses become the pending key bytes (keysheld) and
// run the dispatcher whenever they form whole keys; window-size changes
// resize the screen.
#pragma once

// Waits for input and handles one batch of it.
void keysread();

// The key dispatcher, which the program running the pump provides: it takes
// keys from the front of keysheld and runs at most one command.
void keysexec();
