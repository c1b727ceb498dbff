// The string built-ins: the programs' C library's functions on 0-terminated
// byte strings. A string parameter takes a byte string, a text (brackets
// included) or an address; a destination is always an address of writable
// memory, never a value of the language. Results are signed decimal atoms.
//
// A null string, destination or save cell never reaches the host: where the call has
// a failure value (an address) it answers that with errno EINVAL; where it
// has none (lengths, comparisons, copies) it answers "Z".
#pragma once

#include "values/node.h"

Node& crtstrcasecmp(Node& out, Node& app);
Node& crtstrcat(Node& out, Node& app);
Node& crtstrchr(Node& out, Node& app);
Node& crtstrcmp(Node& out, Node& app);  // -1, 0 or 1, bytes unsigned
Node& crtstrcpy(Node& out, Node& app);
Node& crtstrdup(Node& out, Node& app);  // a block from malloc
Node& crtstrerror(Node& out, Node& app);
Node& crtstrlen(Node& out, Node& app);
Node& crtstrncasecmp(Node& out, Node& app);
Node& crtstrncat(Node& out, Node& app);
Node& crtstrncmp(Node& out, Node& app);
Node& crtstrncpy(Node& out, Node& app);  // the source an address too
Node& crtstrnlen(Node& out, Node& app);
Node& crtstrpbrk(Node& out, Node& app);
Node& crtstrrchr(Node& out, Node& app);
Node& crtstrspn(Node& out, Node& app);
Node& crtstrstr(Node& out, Node& app);
Node& crtstrtok(Node& out, Node& app);    // destination or 0 to go on, delimiters
Node& crtstrtok_r(Node& out, Node& app);  // the same, the position in an 8-byte cell
