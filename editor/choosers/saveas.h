// ESC w, the Save chooser: the subdirectories of a directory listed in
// columns, a path built at the message line by typing and by moving the
// selection, and the current buffer written to that path and moved there.
// Nothing moves unless the write succeeded: a path that cannot be written
// rings the bell and stays on the message line.
#pragma once

#include "foundation/text.h"

// The command, called once per key while its two key bytes stay pending.
void saveanew();
// The path of the selected entry: the listed directory for ".", its parent
// without a final "/" for ".." (empty for a directory right below the
// root), else the directory followed by the entry.
Text pickpath();
