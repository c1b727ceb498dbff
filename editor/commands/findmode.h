// Find mode, ESC s: an incremental search in the current buffer. The
// pattern is the message text; every typed byte extends it and the cursor
// jumps to the end of the next match through the search classes. Further
// keys step to the next or previous match, to the first match below or
// above the screen, shorten the pattern, or go back to where the search
// started; any other key leaves the cursor at the match and runs as usual.
// The screen marks the cell just after every match.
#pragma once

// The ESC s command; the dispatcher calls it again for every later key
// while ESC s stays pending.
void findmode();
