// The input pump: key presses become the pending key bytes (keysheld) and
// run the dispatcher whenever they form whole keys; window-size changes
// resize the screen.
#pragma once

#include <cstdint>

#include "platform/consrecs.h"

// Waits for input and handles one batch of it with the dispatcher
// (editor/dispatch.h).
void keysread();

// Handles a batch of records: each press of a key that gives bytes (a
// repeat count of 0 counts as 1) appends them to keysheld and, when the
// pending bytes then form whole keys, calls exec; key releases and keys
// without bytes change nothing. A size record resizes the screen. While
// another record follows the key, or the console has input ready, the
// key's redraw may leave its frame owed to the next (editor/model/
// editstate.h); the owed frame is sent before a size change and before the
// pump returns with no input ready.
void keyspump(const ConsEvent* events, int64_t n, void (*exec)());
