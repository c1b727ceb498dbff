// Converting a value into another value form: buck ("$") takes the front
// of a value (the first byte of a byte string, a text without its last
// element, the sign of an integer or real, the units digit of an exact
// fraction), wave ("~") the rest (a byte string without its first byte, the
// last element of a text, the negation of a number), cape turns byte
// strings into texts and back with the escapes "[p]", "[q]" and "[r]" for
// a newline, "[" and "]", init makes a byte string, zits a text, and lisp
// the printed program text of any value as a text.
//
// init reads byte lists: "K" (no bytes), a byte term (one byte given as a
// tree of J cells of depth three whose eight leaves, "I" for 1 and "H" for
// 0, are its bits, the leftmost the lowest), or a cell (J a b) of two byte
// lists. zits reads the unfolded form ((V (X J)) L) of a text, L a text
// tree: "K" for the empty text, a cell (J a b) for the text of a with the
// text of b added as its last element.
#pragma once

#include <cstdint>

#include "core/registry.h"
#include "foundation/text.h"
#include "values/node.h"

// The byte of a byte term, or -1 when r is none.
int listbyte(const NodeRec* r);
// The bytes of a byte list, false when r is none or its bytes would pass
// the size cap. Shared parts are looked at once.
bool listtext(const NodeRec* r, Text& bytes);
// The text atom of a text tree, or "Z".
Node zitstext(const NodeRec* r);

Node& buck(Node& out, Node& app);
Node& cape(Node& out, Node& app);
Node& init(Node& out, Node& app);
Node& lisp(Node& out, Node& app);
Node& wave(Node& out, Node& app);
Node& zits(Node& out, Node& app);
