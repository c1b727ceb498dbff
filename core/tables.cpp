/*
 * Defines each table accessor as a function-local static, and empties the tables in place by
 * erasing each one's first node until its root is null.
 */
#include "core/tables.h"

#include "core/registry.h"

TextSet& nomemo() {
  static TextSet map;
  return map;
}

NodeMap& prelcopy() {
  static NodeMap map;
  return map;
}

NodeSet& nodepool() {
  static NodeSet map;
  return map;
}

void defsreset() {
  NodeMap& defs = deftable();
  while (defs.root) mapnodeerase(defs, treefrst(defs));
  TextSet& names = nomemo();
  while (names.root) setstrerase(names, treefrst(names));
  BuiltinTable& registry = builtintable();
  while (registry.root) builtinerase(registry, treefrst(registry));
  NodeMap& copy = prelcopy();
  while (copy.root) mapnodeerase(copy, treefrst(copy));
}
