// Substitution: how parameters receive their arguments. A closed value
// replaces the free occurrences of a single-letter variable in a body,
// directly on the graph: only the pairs on paths from the body's root down
// to an occurrence are rebuilt, everything else (the value included) is
// shared. The free-name masks of the node information decide where to go.
#pragma once

#include <cstdint>

#include "values/node.h"

// Stores in out the expression e with every free occurrence of the variable
// c (a lower-case letter) replaced by v; e and v are taken over.
Node& substvar(Node& out, Node e, Node v, unsigned char c);

// The same for several variables at once, on borrowed records: vals[i] is
// the value for the letter "a" + i, used where bit i of letters is set. A
// binder in e hides its own letter below it. Answers a new reference.
//
// Since every value is closed, replacing the letters one after the other,
// in any order, gives a term of the same shape; doing it in one walk
// rebuilds each path once.
NodeRec* substmany(NodeRec* e, NodeRec* const* vals, uint32_t letters);
