// A registry's entries as lines of name and arity, for the registry tests of
// every library that fills it: each compares them with the language's table
// for the names it has.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/registry.h"
#include "tests/support/textstr.h"

struct RegistryLine {
  std::string name;
  int arity;
  bool operator==(const RegistryLine&) const = default;
};

inline void PrintTo(const RegistryLine& line, std::ostream* os) { *os << line.name << " " << line.arity; }

// The entries of map in key order, but those whose names others holds;
// every entry must have its function.
inline std::vector<RegistryLine> registrylines(const BuiltinTable& map, const BuiltinTable& others = nullptr) {
  std::vector<RegistryLine> lines;
  for (BuiltinNode* b = treefrst(map); b; b = treesucc(b)) {
    EXPECT_NE(b->elem.value.fn, nullptr) << str(b->elem.key);
    if (!builtinfind(others, b->elem.key)) lines.push_back({str(b->elem.key), b->elem.value.arity});
  }
  return lines;
}
