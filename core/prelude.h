// The prelude: 52 definitions in the language itself that every evaluation
// starts from. The upper-case letters are combinators (K true, H false, I
// identity, V pair, J list cell, Y fixed point, Z wrong kind); the backslash,
// "{" and the backquote get the arities of their forms; "!" "&" "|" are the
// logical operators over K and H; the other operator characters are bound
// to built-ins or to plain or reverse application.
#pragma once

#include "core/registry.h"
#include "foundation/text.h"

// The 563 bytes of the prelude: a comma, then the pieces joined by commas.
Text preltext();

// Empties the tables (defsreset), loads the prelude into DefTable and makes
// PreludeCopy a copy of it. Answers the registry, full again.
BuiltinTable& combload();
