// Text to number: the programs' C library's parsing of C strings into
// reals and 32-bit integers (platform/crtnum.h). An end-pointer address,
// when not 0, receives the 8-byte address of the first byte not converted.
#pragma once

#include "values/node.h"

Node& crtatof(Node& out, Node& app);     // string: real
Node& crtatol(Node& out, Node& app);     // string: 32-bit integer (atoi too)
Node& crtstrtod(Node& out, Node& app);   // string, end: real
Node& crtstrtol(Node& out, Node& app);   // string, end, base: 32-bit integer
Node& crtstrtoul(Node& out, Node& app);  // string, end, base: 0 to 4294967295
