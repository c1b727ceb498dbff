// The checker: the passes every program goes through between loading and
// evaluation, over every entry of DefTable in key order (the main
// expression, under the empty name, first):
//
//   1  the layout text of the system records is stored under "_"
//   2  brace forms over pairs are taken apart (braceform)
//   3  binders that are not names: "funky"
//   4  every name the main expression can reach must be defined: "alive";
//      then definitions that depend on undefined names are taken away (a
//      prelude definition is put back, a built-in gets its wrapper back) and
//      PreludeCopy is emptied
//   5  long binder names are placed on free letters, at most 26 binder
//      names per definition: "place"
//   6  at most ten parameters: "arity"
//   7  backquote forms rewritten, closed ones evaluated
//   8  equal subterms shared through NodeSet, which keeps the normal forms
//   9  no unbound single-letter variable: "local"
//   10 the class of every body computed
//
// The first error ends the check; the passes before it have done their work.
#pragma once

#include "core/fault.h"

// Runs the passes; kind "check" when all of them succeed. The evaluations of
// pass 7 run to the end, or within the budget of machine steps that steps
// points to (core/quoting.h).
Fault lintpass(int64_t* steps = nullptr);
