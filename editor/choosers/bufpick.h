// TAB, the buffer chooser: the names of the open buffers, each with its
// path components in reverse order (the file's own name first), one per
// screen row in pages of the screen's height, the first row of every page
// standing for the prompt. Typing narrows the prompt to a beginning that
// some name has, TAB completes it, and Enter makes the chosen buffer
// current.
#pragma once

#include <cstdint>

// The first byte of each entry that shows: the list scrolled sideways.
extern int64_t tabsleft;

// The command, called once per key while its TAB stays pending.
void tabspick();
// The number of selection positions on the current screen: every full page
// counts the screen's rows, the last its entries and its prompt row.
int64_t tabscount();
