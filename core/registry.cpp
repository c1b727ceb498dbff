#include "core/registry.h"

#include <utility>

#include "foundation/must.h"

namespace {

// Owns the map, so that its names are released at exit.
struct RegistryHold {
  BuiltinTable map = nullptr;
  BuiltinFill fill = nullptr;
  ~RegistryHold() { builtindrop(map); }
};

RegistryHold& registry() {
  static RegistryHold hold;
  return hold;
}

}  // namespace

BuiltinTable& builtintable() {
  RegistryHold& hold = registry();
  MUST(hold.fill != nullptr);
  if (!hold.map) hold.fill(hold.map);
  return hold.map;
}

void builtinhook(BuiltinFill fill) {
  RegistryHold& hold = registry();
  if (hold.fill == fill) return;
  hold.fill = fill;
  builtindrop(hold.map);
  hold.map = nullptr;
}

BuiltinNode* builtinfind(BuiltinTable map, Text key) { return treefind<TextOrder>(map, key); }

BuiltinEntry& builtinput(BuiltinTable& map, Text key) {
  return treeslot<TextOrder>(map, std::move(key), [] { return BuiltinEntry{0, nullptr}; })->elem.value;
}

void builtinerase(BuiltinTable& map, BuiltinNode* node) { treeerase(map, node); }

void builtindrop(BuiltinNode* node) { treekill(node); }
