// The four relations of the language (the built-ins less, gteq, diff and
// same): "K" true, "H" false, "Z" when the relation does not apply.
//
// Values of different kinds are ordered by their kind letters, a < e < i <
// k < o < u; a value of kind "w" gives "Z". Within a kind: byte strings and
// texts by their bytes (texts written out, without the outer brackets),
// reals as doubles (a NaN is unordered), integers and exact fractions by
// value, vectors slot by slot with a proper prefix first. diff and same
// answer at once when both sides are the very same node.
//
// Each takes both values over, stores a new reference to its answer in out
// and returns out. Nested vectors are compared on an explicit stack.
#pragma once

#include "values/node.h"

Node& kindless(Node& out, Node a, Node b);
Node& kindgteq(Node& out, Node a, Node b);
Node& kinddiff(Node& out, Node a, Node b);
Node& kindsame(Node& out, Node a, Node b);

// The same for two vectors.
Node& crayless(Node& out, Node a, Node b);
Node& craygteq(Node& out, Node a, Node b);
Node& craydiff(Node& out, Node a, Node b);
Node& craysame(Node& out, Node a, Node b);
