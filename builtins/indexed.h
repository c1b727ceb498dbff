// Indexed access to containers: cray gives the empty vector (which the
// evaluator grows when it is applied to a count), look reads one element,
// cork gives the container with one element replaced, trim the slice from
// a start up to an end.
//
// Elements: the bytes of a byte string, the bytes of a text's body (the
// brackets of inner groups among them), the slots of a vector, and, for
// look and cork only, the 64 bits of a real and the bits of a number's
// numeral. An index is an integer read modulo 2^64 as a signed number; a
// negative index counts from the end. A container that nothing but the
// call holds is changed in place; any other is copied first.
#pragma once

#include "core/registry.h"
#include "values/node.h"

Node& cork(Node& out, Node& app);
Node& cray(Node& out, Node& app);
Node& look(Node& out, Node& app);
Node& trim(Node& out, Node& app);
