// The language's built-ins as the registry's content. A program that
// evaluates with them installs the fill once, before its first evaluation:
//
//   builtinhook(builtinfill);
#pragma once

#include "core/registry.h"

// Puts every built-in of the library into map, with its arity and function.
void builtinfill(BuiltinTable& map);
