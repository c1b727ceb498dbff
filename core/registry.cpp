/*
 * Holds one process-wide builtin map, filled lazily by the installed fill and wrapped in the
 * tree-map operations. builtinhook swaps the fill and empties the map, so the next builtintable
 * call refills it.
 */
#include "core/registry.h"

#include <utility>

#include "foundation/must.h"

namespace {

// The map (its names released at exit) and the fill installed for it.
struct Registry {
  BuiltinTable map;
  BuiltinFill fill = nullptr;
};

Registry& registry() {
  static Registry hold;
  return hold;
}

}  // namespace

BuiltinTable& builtintable() {
  Registry& hold = registry();
  MUST(hold.fill != nullptr);
  // An empty root means the map is either never filled or just cleared by builtinhook, so it fills
  // here.
  if (!hold.map.root) hold.fill(hold.map);
  return hold.map;
}

void builtinhook(BuiltinFill fill) {
  Registry& hold = registry();
  // Same fill: keep the map already filled rather than rebuilding it.
  if (hold.fill == fill) return;
  hold.fill = fill;
  treeclear(hold.map);
}

BuiltinNode* builtinfind(const BuiltinTable& map, Text key) { return treefind<TextOrder>(map.root, key); }

BuiltinEntry& builtinput(BuiltinTable& map, Text key) {
  return treeslot<TextOrder>(map.root, std::move(key), [] { return BuiltinEntry{0, nullptr}; })->elem.value;
}

void builtinerase(BuiltinTable& map, BuiltinNode* node) { treeerase(map.root, node); }

void builtindrop(BuiltinNode* node) { treekill(node); }
