// The reorder behind ESC v: a program text's top-level comma pieces sorted
// by the names they define. A piece that defines nothing (or a name that is
// no valid name) travels with the definition before it, and the text before
// the first definition stays in front; equal names keep their order. The
// bytes are only moved, never changed: whitespace travels with its piece.
#pragma once

#include "foundation/text.h"

// The reordered text; given text that passes the bracket checker.
Text vowsorder(Text text);
