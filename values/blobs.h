// Byte strings: any bytes, 0 and the brackets included, with their length
// in front. The atom payload is "(", the length in base-64 digits (most
// significant first, none for 0), ")" and the raw bytes; the length alone
// says where they end.
//
// Every byte-string argument is taken over and checked with blobcheck
// first; results are new references.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/node.h"

// A new byte string of t's bytes.
Node blobmake(Text t);
// Checks that the node is a well-formed byte string (blobspan, values/node.h).
void blobcheck(Node b);
// The index of the ")" that ends the length digits, and of the first byte.
int64_t blobopen(Node b);
int64_t blobbody(Node b);
// The number of bytes.
int64_t blobsize(Node b);
// A new Text of the bytes.
Text blobtext(Node b);
// For n >= 2, p the largest power of two below n: the first p bytes and the
// last n - p bytes.
Node blobhead(Node b);
Node blobtail(Node b);
// For n = 1: ((V ((J ((J b0) b1)) ((J b2) b3))) ((J ((J b4) b5)) ((J b6) b7))),
// bit bk of the byte as "I" when set and "H" when clear.
Node blobtree(Node b);
// The text "[" bytes "]" when the bytes hold no newline and their brackets
// balance, else "Z".
Node blobsplit(Node b);
// a < b and a >= b by their bytes: unsigned, the first difference decides,
// a proper prefix first.
bool blobcmpr(Node a, Node b);
bool blobgteq(Node a, Node b);
