// Moving values between the number forms: lits makes a number atom (the
// decimal form of an integer or exact fraction; the exact value of a real;
// the integer held in the first eight bytes of a text or byte string), lots
// makes a list form (the numeral of a number, the 64 bits of a real, the
// numeral that encodes a byte string's bytes, a text rebuilt as pairs), and
// real makes a real (the value of a number, the decimal number at the
// start of a text or byte string, the real a bit tree holds).
#pragma once

#include "core/registry.h"
#include "values/node.h"

// The numeral of x (borrowed): x itself when it begins "K", the list of a
// decimal atom's digits, or a list's cells with their digit pairs kept and
// its decimal tail spelled out; "Z" for anything else, a list that is no
// numeral throughout included.
Node numblots(const Node& x);

Node& lits(Node& out, Node& app);
Node& lots(Node& out, Node& app);
Node& real(Node& out, Node& app);
