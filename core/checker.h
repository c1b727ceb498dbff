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
//
// The run-time loaders run the same passes on a map of their own, whose
// bodies may use the names of that map and of DefTable: each pass below
// walks the map it is given in key order, and a name counts as defined when
// that map or DefTable holds it.
#pragma once

#include <cstdint>

#include "core/fault.h"
#include "foundation/textmaps.h"
#include "values/nodemaps.h"

// Runs the passes; kind "check" when all of them succeed. The evaluations of
// pass 7 run to the end, or within the budget of machine steps that steps
// points to (core/quoting.h).
Fault lintpass(int64_t* steps = nullptr);

// Pass 2: every body that holds a brace through braceform.
void braceall(NodeMap& defs);
// Pass 3: "funky".
Fault funkypass(const NodeMap& defs);
// Pass 4 reads each body's free names: freetable maps every entry of defs
// to the NameList of its body's (core/binders.h), made once for both parts.
NodeMap freetable(const NodeMap& defs);
// Pass 4, first part: every name the entry "" can reach through the bodies
// of the entries of frees (a freetable) must be defined; a name defined
// only in DefTable is not followed. undefined: the words between the
// referrer and the missing name in the message (" references undefined ",
// or with "function " for the loaders).
Fault alivepass(const NodeMap& frees, const char* undefined);
// Pass 4, second part: the names of the entries of frees (a freetable)
// whose bodies use an undefined name, directly or through other entries.
TextSet deadnames(const NodeMap& frees);
// Pass 5: "place", then long binder names on letters.
Fault placepass(NodeMap& defs);
// Pass 6: "arity".
Fault aritypass(const NodeMap& defs);
// Pass 7: backquote forms (core/quoting.h) under the budget steps points to
// (none when null). A backquoted subterm that names an entry of open counts
// as not closed (open: a loader's definitions not yet in DefTable, or null).
// The first evaluation that ends in a cycle, an undefined name or a fault
// value ends the pass with that fault; "bound" when the budget runs out.
Fault quotepass(NodeMap& defs, int64_t* steps, const NodeMap* open);
// Pass 9: "local"; computes the class of every body on the way.
Fault localpass(const NodeMap& defs);
