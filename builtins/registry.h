// The language's built-ins as the registry's content. A program that
// evaluates installs one fill once, before its first evaluation: this
// library's own built-ins alone,
//
//   builtinhook(builtinfill);
//
// or, in the programs that have the foreign-function library as well, that
// library's fill, which adds its rows to these (ffi/registry.h).
#pragma once

#include <cstdint>
#include <span>

#include "core/registry.h"

// One row of a table of built-ins.
struct BuiltinLine {
  const char* name;
  uint8_t arity;  // exactly the number of arguments fn reads
  BuiltinFn fn;
  FastFn fast = nullptr;    // its fast entry, if it has one
  TruthFn truth = nullptr;  // a relation's truth entry, if it has one
};

// Puts every row into map. A name already in the map is a broken invariant:
// two tables may not name one built-in.
void builtinrows(BuiltinTable& map, std::span<const BuiltinLine> rows);

// Puts every built-in of this library into map, with its arity and function.
void builtinfill(BuiltinTable& map);
