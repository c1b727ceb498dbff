// Mark mode, ESC j: the mark set at the cursor, then the cursor moved to
// shape the region between them. Motion keys move as usual, typed
// characters search forward incrementally, TAB swaps cursor and mark, and
// the region commands (ESC e, ESC i, ESC x, C-k) are handed over with the
// mark kept. Any other key clears the mark and runs as an ordinary key.
#pragma once

// The ESC j command; the dispatcher calls it again for every later key
// while ESC j stays pending.
void markmode();
