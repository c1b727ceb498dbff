/*
 * Passes each directory built-in to the platform listing. A handle crosses as an integer and is
 * cast to an address-sized value, and the listing's pointers return through crossaddr.
 */
#include "ffi/dirs.h"

#include <cstdint>

#include "ffi/crossing.h"
#include "platform/dirlist.h"

Node& crtclosedir(Node& out, Node& app) {
  return crosscall<CLong>(out, app,
                          [](int64_t handle) { return longnumb(plat::dirsshut(static_cast<uintptr_t>(handle))); });
}

Node& crtopendir(Node& out, Node& app) {
  // The handle answered here is the integer that readdir and closedir take back.
  return crosscall<CText>(out, app, [](const CPtr& path) { return crossaddr(plat::dirsopen(path.chars())); });
}

Node& crtreaddir(Node& out, Node& app) {
  return crosscall<CLong>(out, app,
                          [](int64_t handle) { return crossaddr(plat::dirsnext(static_cast<uintptr_t>(handle))); });
}
