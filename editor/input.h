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
// without bytes change nothing. A size record resizes the screen.
void keyspump(const ConsEvent* events, int64_t n, void (*exec)());
