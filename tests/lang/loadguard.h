// The random harnesses' hold on the run-time loaders' addresses: load and
// road read program text at any address a program names, so in a random
// program they may read only the harness's own buffer (loadbuffer), which
// the harness fills with a random text of its own; any other address
// answers "Z" without reading memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "builtins/callargs.h"
#include "builtins/loading.h"
#include "core/registry.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "tests/lang/guardcall.h"

inline char loadbuffer[256];

// The buffer's address as program text.
inline std::string loadaddress() { return std::to_string(reinterpret_cast<uintptr_t>(loadbuffer)); }

// Puts text, cut to the buffer's size, into the buffer.
inline void loadfill(const std::string& text) {
  size_t n = text.size() < sizeof loadbuffer ? text.size() : sizeof loadbuffer - 1;
  std::memcpy(loadbuffer, text.data(), n);
  loadbuffer[n] = 0;
}

// Whether the argument of (name x) is an integer other than 0 and the
// buffer's address.
inline bool loadstray(const Node& app) {
  Node x = guardarg(app, 0);
  if (valukind(x) != 'i') return false;
  int64_t at = numbpeek(x);
  return at != 0 && at != static_cast<int64_t>(reinterpret_cast<uintptr_t>(loadbuffer));
}

inline Node& guardload(Node& out, Node& app) { return loadstray(app) ? guardrefuse(out, app) : load(out, app); }

inline Node& guardroad(Node& out, Node& app) { return loadstray(app) ? guardrefuse(out, app) : road(out, app); }

// Puts both loaders behind the guard in the registry as it stands (after the
// reset that starts every evaluation refilled it).
inline void loadguard() {
  BuiltinTable& map = builtintable();
  builtinput(map, textcstr("load")).fn = guardload;
  builtinput(map, textcstr("road")).fn = guardroad;
}
