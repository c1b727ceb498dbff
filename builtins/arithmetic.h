// The six arithmetic operators of the language, "+" plus, "-" dash, "*"
// mult, "/" over, "%" cent and "^" powa: each decides from the kinds of both
// operands whether to compute with numbers (integers and exact binary
// fractions exactly, reals as doubles, mixed kinds promoted) or to join,
// cut, repeat or extend a container (builtins/joins.h). Every pairing that
// an operator does not serve answers "Z"; none ends the process.
//
// The value-level operators borrow both operands and return a new value.
#pragma once

#include "core/registry.h"
#include "values/node.h"

// The operators on two values.
Node valuplus(const Node& x, const Node& y);
Node valudash(const Node& x, const Node& y);
Node valumult(const Node& x, const Node& y);
Node valuover(const Node& x, const Node& y);
Node valucent(const Node& x, const Node& y);
Node valupowa(const Node& x, const Node& y);

// The exact power of the exact fraction x to the integer y.
Node fracpowa(const Node& x, const Node& y);

// The built-ins, arity 2 each.
Node& cent(Node& out, Node& app);
Node& dash(Node& out, Node& app);
Node& mult(Node& out, Node& app);
Node& over(Node& out, Node& app);
Node& plus(Node& out, Node& app);
Node& powa(Node& out, Node& app);

// Their fast entries for two small integers (FastFn, core/registry.h).
NodeRec* dashfast(NodeRec* const* args);
NodeRec* multfast(NodeRec* const* args);
NodeRec* overfast(NodeRec* const* args);
NodeRec* plusfast(NodeRec* const* args);
