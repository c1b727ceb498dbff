#include "core/registry.h"

#include <utility>

BuiltinNode* builtinfind(BuiltinTable map, Text key) { return treefind<TextOrder>(map, key); }

BuiltinEntry& builtinput(BuiltinTable& map, Text key) {
  return treeslot<TextOrder>(map, std::move(key), [] { return BuiltinEntry{0, nullptr}; })->elem.value;
}

void builtinunlink(BuiltinTable& map, BuiltinNode* node) { treeerase(map, node); }

void builtindrop(BuiltinNode* node) { treekill(node); }
