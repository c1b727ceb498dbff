// The built-ins that compare values, test and establish node identity and
// name a value's kind and size: the kind relations less, gteq, same and diff
// (the operators "<", ">", "=" and "#"), the structural order cmpr, the
// identity test raws, the interning tern, the kind tag type and the size
// rank.
#pragma once

#include "core/registry.h"
#include "values/node.h"

// True when x holds, at its top or in any slot of its vectors however deep,
// a number that is not well formed (walked on an explicit stack).
bool numbsick(const Node& x);

// The tag atom text of a kind letter: "[post]", "[real]", ... "[void]".
const char* kindtag(char kind);

// The size of a value as rank gives it: a new decimal atom, or "Z".
Node valurank(const Node& x);

Node& cmpr(Node& out, Node& app);
Node& diff(Node& out, Node& app);
Node& gteq(Node& out, Node& app);
Node& less(Node& out, Node& app);
Node& rank(Node& out, Node& app);
Node& raws(Node& out, Node& app);
Node& same(Node& out, Node& app);
Node& tern(Node& out, Node& app);
Node& type(Node& out, Node& app);

// The fast entries of the four kind relations (FastFn, core/registry.h):
// two small integers, and for same and diff one node on both sides.
NodeRec* difffast(NodeRec* const* args);
NodeRec* gteqfast(NodeRec* const* args);
NodeRec* lessfast(NodeRec* const* args);
NodeRec* samefast(NodeRec* const* args);
// Their truth entries (TruthFn, core/registry.h), which the fast entries
// answer by.
int difftruth(NodeRec* const* args);
int gteqtruth(NodeRec* const* args);
int lesstruth(NodeRec* const* args);
int sametruth(NodeRec* const* args);
