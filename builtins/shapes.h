// Taking apart the values the language treats as lists or trees: leaf tells
// whether one is empty, left and rght give its two parts. Two forms are
// served alike: texts, read from their end (all but the last element, and
// the last element), and the tree form ((V (X J)) r) of the prelude's pair
// combinator, whose body r is K (empty) or a cell (J a b). The parts of a
// tree come back in the tree form, so the three apply to them again.
#pragma once

#include "core/registry.h"
#include "values/node.h"

// The body r of the tree form ((V (X J)) r), or null when x has another
// shape.
const NodeRec* treebody(const NodeRec* x);

// A text (borrowed) without its last element (first) or that element as a
// text (!first); "Z" for the empty text.
Node zitshalf(const Node& t, bool first);

Node& leaf(Node& out, Node& app);
Node& left(Node& out, Node& app);
Node& rght(Node& out, Node& app);
