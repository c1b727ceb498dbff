// Raw memory: leak turns a value into the address of its node and keeps the
// node alive for the rest of the run, bond turns such an address back into
// the value, copy writes a value's bytes at an address and post reads bytes
// at an address into a new byte string. Addresses are integers, as in the
// C-library built-ins, whose memory these connect with the language's
// values. What lies at an address is the program's business, except that
// bond takes only addresses leak gave and copy and post refuse address 0.
#pragma once

#include "core/registry.h"
#include "values/node.h"

// Whether r is a node that leak has given out in this run.
bool leakgave(const NodeRec* r);

Node& bond(Node& out, Node& app);
Node& copy(Node& out, Node& app);
Node& leak(Node& out, Node& app);
Node& post(Node& out, Node& app);
