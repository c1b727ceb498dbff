// The foreign-function library's rows of the registry, and the fill of the
// whole language: a program that evaluates with every built-in installs it
// once, before its first evaluation:
//
//   builtinhook(fullfill);
#pragma once

#include "core/registry.h"

// Puts every built-in of the language into map: the built-in library's own
// (builtins/registry.h) and this library's, in the one map.
void fullfill(BuiltinTable& map);
