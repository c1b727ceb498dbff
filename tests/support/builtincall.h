// A built-in called the way the evaluator calls it: on the saturated
// application of its name to the arguments, which the built-in takes over.
#pragma once

#include <utility>

#include <gtest/gtest.h>

#include "core/registry.h"
#include "values/node.h"

// fn applied to args in order (none: the name's atom alone); answers the
// result. Each argument handle goes into the application, so nothing else
// holds an argument unless the caller passed a copy of a handle it keeps.
template <class... Nodes>
Node builtincall(BuiltinFn fn, const char* name, Nodes... args) {
  Node app = atomcstr(name);
  ((app = applmake(std::move(app), std::move(args))), ...);
  Node out = nodenone();
  Node& got = fn(out, app);
  EXPECT_EQ(app.rec, nullptr);  // the application was taken over
  return got;
}
