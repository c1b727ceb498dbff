// The terminal as the editor sees it: taking it over, the first screen,
// window-size changes, and the exit with a message before the editor holds
// anything.
#pragma once

#include <cstdint>

#include "editor/screen/repaint.h"
#include "foundation/text.h"

// Raw mode and the rest of the terminal take-over (platform/console.h); the
// assertion line and the fatal stop restore the terminal before they print.
// Standard input that is not a terminal ends the program.
void termraw();

// Sizes the screen from the terminal, renews the frame store, switches to
// the alternate screen, homes the cursor, keeps the current buffer's cursor
// in view and paints. A screen below 7 columns or 2 rows (0 by 0 included)
// ends the program with status 1 and a message.
void termopen();

// A window-size change. Below 7 columns or 2 rows the editor goes on (it
// would lose every unsaved buffer otherwise): at each such size it clears
// the screen and says, as far as the window holds it, that it waits for a
// larger one, and draws nothing else until the window is large enough
// again; then the frame store is renewed and the whole screen repainted.
void termsize(int64_t cols, int64_t rows);

// True while the window is too small to draw in; keys are dropped then.
bool termtiny();

// What a window-size change to cols by rows would show, written straight
// to the terminal from the shot (viewsend, the terminal cursor left at
// column x, row y) or, below 7 columns or 2 rows, termsize's wait: for a
// signal handler, while the editor cannot draw (nothing of it changes and
// no memory is taken).
void termshot(const ViewShot& shot, int64_t cols, int64_t rows, int64_t x, int64_t y);

// Restores the terminal, writes the text to standard output and exits with
// status 1.
[[noreturn]] void failexit(Text text);
