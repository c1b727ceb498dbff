// The registry is filled by the built-in library, which the core's tests do
// not link. This stand-in fills it, whenever it is found empty, with a few
// names of the real arities, enough for the loader's wrappers and refusals.
#include "core/registry.h"

namespace {

Node& unitcall(Node& out, Node& app) {
  app = nodenone();
  out = atomcstr("I");
  return out;
}

struct RegistryHold {
  BuiltinTable map = nullptr;
  ~RegistryHold() { builtindrop(map); }
};

}  // namespace

BuiltinTable& builtintable() {
  static RegistryHold hold;
  if (!hold.map) {
    struct {
      const char* name;
      uint8_t arity;
    } const entries[] = {{"buck", 1}, {"cent", 2}, {"dash", 2}, {"diff", 2}, {"fopen", 2}, {"getnameinfo", 7}, {"gteq", 2},
                         {"less", 2}, {"load", 1}, {"mult", 2}, {"over", 2}, {"plus", 2},        {"powa", 2},
                         {"rand", 0}, {"road", 1}, {"same", 2}, {"wave", 1}};
    for (const auto& e : entries) builtinput(hold.map, textcstr(e.name)) = BuiltinEntry{e.arity, unitcall};
  }
  return hold.map;
}
