// The random harnesses' hold on raw memory. copy and post write and read
// memory at any address a program names, so in a random program they may
// act only inside a buffer the harness owns (rawbuffer); anywhere else they
// answer "Z" without touching memory. cork may not set a number's bit far
// above it either: the number would take longer to write out than any
// budget of steps allows, as a power of random numbers would.
#pragma once

#include <cstdint>
#include <string>

#include "builtins/callargs.h"
#include "builtins/indexed.h"
#include "builtins/memory.h"
#include "builtins/relations.h"
#include "core/registry.h"
#include "values/kinds.h"
#include "tests/lang/guardcall.h"

inline unsigned char rawbuffer[512];

// The buffer's address as program text.
inline std::string rawaddress() { return std::to_string(reinterpret_cast<uintptr_t>(rawbuffer)); }

// Whether n bytes from the address at lie inside the buffer.
inline bool rawinside(int64_t at, int64_t n) {
  int64_t base = static_cast<int64_t>(reinterpret_cast<uintptr_t>(rawbuffer));
  int64_t size = static_cast<int64_t>(sizeof rawbuffer);
  return n >= 0 && at >= base && n <= size && at - base <= size - n;
}

// copy value address: it writes as many bytes as the value's rank (eight
// per slot of a vector); a value without a rank is one copy refuses
// without writing.
inline Node& rawcopy(Node& out, Node& app) {
  Node value = guardarg(app, 1), rank = valurank(value);
  int64_t at, n;
  if (callword(guardarg(app, 0), at) && callword(rank, n) && !rawinside(at, valukind(value) == 'k' ? 8 * n : n)) {
    return guardrefuse(out, app);
  }
  return copy(out, app);
}

// post address length.
inline Node& rawpost(Node& out, Node& app) {
  int64_t at, n;
  if (callword(guardarg(app, 1), at) && callword(guardarg(app, 0), n) && n >= 0 && !rawinside(at, n)) {
    return guardrefuse(out, app);
  }
  return post(out, app);
}

// cork container index value, for a number: a bit at most this far out.
inline Node& rawcork(Node& out, Node& app) {
  char kind = valukind(guardarg(app, 2));
  int64_t i;
  if ((kind == 'i' || kind == 'o') && callword(guardarg(app, 1), i) && (i > 100000 || i < -100000)) {
    return guardrefuse(out, app);
  }
  return cork(out, app);
}

// Puts the three behind their guards in the registry as it stands (after
// the reset that starts every evaluation refilled it).
inline void rawguard() {
  BuiltinTable& map = builtintable();
  builtinput(map, textcstr("copy")).fn = rawcopy;
  builtinput(map, textcstr("post")).fn = rawpost;
  builtinput(map, textcstr("cork")).fn = rawcork;
}
