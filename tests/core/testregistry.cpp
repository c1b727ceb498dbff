// The core's tests do not link the built-in library. Their main installs
// this stand-in fill instead: a few names of the real arities, enough for
// the loader's wrappers and refusals, each answering "I".
#include <gtest/gtest.h>

#include "core/registry.h"

namespace {

Node& unitcall(Node& out, Node& app) {
  app = nodenone();
  out = atomcstr("I");
  return out;
}

void standinfill(BuiltinTable& map) {
  struct {
    const char* name;
    uint8_t arity;
  } const entries[] = {{"buck", 1}, {"cent", 2}, {"dash", 2}, {"diff", 2}, {"fopen", 2}, {"getnameinfo", 7}, {"gteq", 2},
                       {"less", 2}, {"load", 1}, {"mult", 2}, {"over", 2}, {"plus", 2},        {"powa", 2},
                       {"rand", 0}, {"road", 1}, {"same", 2}, {"wave", 1}};
  for (const auto& e : entries) builtinput(map, textcstr(e.name)) = BuiltinEntry{e.arity, unitcall};
}

}  // namespace

int main(int argc, char** argv) {
  builtinhook(standinfill);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
