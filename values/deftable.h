// The definitions table: the global ordered map from a definition's name to
// its body, which the class cache reads for the arity of a name and the
// language core fills and empties around every evaluation.
#pragma once

#include "values/nodemaps.h"

// The table, created empty on first use and destroyed at exit with every
// key and node it still holds.
NodeMap& deftable();
