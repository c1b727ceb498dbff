// The terminal tests' way of running build/quon: started in a directory on
// arguments in a real terminal, its screen read back, and ended with Ctrl+C
// with the terminal's modes restored.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ptyterm.h"

// build/quon on args, started in dir, in a terminal of cols x rows.
PtyRun quon(const std::string& dir, std::vector<std::string> args, int cols = 20, int rows = 8);
// The same run as the user "nobody" when the tests run as root.
void asnobody(PtyRun& run);
// The same run started with SIGCHLD ignored, as some launchers and
// supervisors start a program (an ignored signal stays ignored across exec).
void childless(PtyRun& run);

// Leaves build/quon no room for a file of 2^30 bytes: an address-space
// limit well under it, set before the program starts; under
// AddressSanitizer, whose shadow memory needs more address space than any
// such limit leaves, a cap on one allocation instead, past which malloc
// answers null. The sanitizer's warning of each refusal goes to a log in
// dir instead of the screen, and a fault it finds ends the program with
// status 86. For a run in a terminal, and for this process (a child about
// to start the program).
void heldless(PtyRun& run, const std::string& dir);
void heldless(const std::string& dir);

// Waits until the text rows 1, 2, ... begin with want (the rest blank).
bool rowsare(PtyTerm& term, const std::vector<std::string>& want);
// Waits until the message line (row 0) is exactly want.
bool topis(PtyTerm& term, const std::string& want);
// The screen as text, for failure messages.
std::string screen(PtyTerm& term);

// Ctrl+C ends the program with the terminal's modes as they were.
void endsbyctrlc(PtyTerm& term);
