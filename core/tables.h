// The global tables of one evaluation. Each is a function-local static,
// created empty on its first use and destroyed at exit; one thread uses them.
//
//   deftable()  DefTable: name to definition (values/deftable.h): the
//               prelude, one wrapper per built-in, the program's definitions,
//               the main expression under the empty name and the kept values
//               of constants. Every pass walks it in key order, so the main
//               expression comes first.
//   nomemo()    NoMemo: names of constants written with an empty call list,
//               computed again at every use.
//   prelcopy()  PreludeCopy: DefTable as the prelude left it, sharing keys
//               and nodes; the checker puts prelude definitions back from it.
//   nodepool()  NodeSet: the shared subterms of the checked definitions.
#pragma once

#include "foundation/textmaps.h"
#include "values/deftable.h"
#include "values/nodemaps.h"
#include "values/nodeset.h"

TextSet& nomemo();
NodeMap& prelcopy();
NodeSet& nodepool();

// Empties DefTable, NoMemo, the registry of built-ins and PreludeCopy, in
// this order. The registry is obtained through builtintable, which fills it
// when empty, and then erased; its next use fills it again. NodeSet is left
// as it is: the checker empties and refills it.
void defsreset();
