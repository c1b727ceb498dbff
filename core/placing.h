// Placing a long binder name on a letter. Local variables are known to the
// evaluator and the node information only as single letters, so the checker
// gives each longer binder name of a definition a letter no binder of it
// uses, and rewrites the definition with placevar.
#pragma once

#include "foundation/text.h"
#include "values/node.h"

// A new term in which every atom spelled like name (taken over; a name in
// normalised form) and every binder whose normalised name it is become the
// atom of the one letter (a lower-case letter). Every pair is rebuilt;
// atoms other than the name are shared.
Node placevar(Node term, Text name, unsigned char letter);
