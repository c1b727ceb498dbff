// The colour scheme commands: ESC k reads a scheme from the 16 hex digits
// at the cursor, ESC u restores the default, ESC p shows the scheme as hex
// on the message line (the Pink screen), from where ESC a copies it into
// the cut text, to be pasted into a file and read back with ESC k later.
#pragma once

void pinkread();  // ESC k
void pinkbase();  // ESC u
void pinkmode();  // ESC p, modal
