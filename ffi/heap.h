// The heap built-ins: the writable memory programs hand to the C calls.
// Addresses cross as integers; a block is the program's until it frees it.
#pragma once

#include "values/node.h"

Node& crtcalloc(Node& out, Node& app);   // count, size: zeroed block, or 0
Node& crtfree(Node& out, Node& app);     // address (0: nothing): "I"
Node& crtmalloc(Node& out, Node& app);   // size: block, or 0
Node& crtrealloc(Node& out, Node& app);  // address (0: new block), size: block, or 0
