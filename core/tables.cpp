#include "core/tables.h"

#include "core/registry.h"

namespace {

// Owners that free their table at exit.
struct NoMemoHold {
  TextSet map = nullptr;
  ~NoMemoHold() { setstrfree(map); }
};
struct PrelCopyHold {
  NodeMap map = nullptr;
  ~PrelCopyHold() { mapnodefree(map); }
};
struct NodePoolHold {
  NodeSet map = nullptr;
  ~NodePoolHold() { nodesetfree(map); }
};

}  // namespace

TextSet& nomemo() {
  static NoMemoHold hold;
  return hold.map;
}

NodeMap& prelcopy() {
  static PrelCopyHold hold;
  return hold.map;
}

NodeSet& nodepool() {
  static NodePoolHold hold;
  return hold.map;
}

void defsreset() {
  NodeMap& defs = deftable();
  while (defs) mapnodeerase(defs, treefrst(defs));
  TextSet& names = nomemo();
  while (names) setstrerase(names, treefrst(names));
  BuiltinTable& registry = builtintable();
  while (registry) builtinerase(registry, treefrst(registry));
  NodeMap& copy = prelcopy();
  while (copy) mapnodeerase(copy, treefrst(copy));
}
