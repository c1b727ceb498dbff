// ESC o, the Open chooser: a directory listed in columns over the whole
// screen, a path typed at the prompt (the message line) with completion
// from the listing, and the chosen file opened in a buffer of its own, or
// its buffer made current when it has one. The prompt always holds an
// absolute path.
#pragma once

// The command, called once per key while its two key bytes stay pending.
void fileopen();
