#include "ffi/files.h"

#include <cstdint>
#include <cstdio>

#include "ffi/crossing.h"
#include "platform/crt.h"
#include "platform/tmpnames.h"

namespace {

// A descriptor call's count: the low 32 bits, unsigned.
struct CCount {
  static bool test(const Node& v) { return CLong::test(v); }
  static uint32_t take(const Node& v) { return static_cast<uint32_t>(CLong::take(v)); }
};

}  // namespace

Node& crtread(Node& out, Node& app) {
  return crosscall<CInt, CAddr, CCount>(out, app, [](plat::cint fd, char* buffer, uint32_t count) {
    if (!buffer) return crossinval(longnumb(-1));
    return longnumb(plat::_read(fd, buffer, count));
  });
}

Node& crtremove(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& path) {
    return path.data ? longnumb(std::remove(path.chars())) : crossinval(longnumb(-1));
  });
}

Node& crtrename(Node& out, Node& app) {
  return crosscall<CText, CText>(out, app, [](const CPtr& old, const CPtr& now) {
    if (!old.data || !now.data) return crossinval(longnumb(-1));
    return longnumb(plat::rename(old.chars(), now.chars()));
  });
}

Node& crttmpnam(Node& out, Node& app) {
  return crosscall<CAddr>(out, app, [](char* buffer) { return crossaddr(plat::tmpnamnext(buffer)); });
}

Node& crtwrite(Node& out, Node& app) {
  return crosscall<CInt, CBytes, CCount>(out, app, [](plat::cint fd, const CReach& buffer, uint32_t count) {
    if (!buffer.holds(count)) return crosswrong();
    if (!buffer.ptr.data) return crossinval(longnumb(-1));
    return longnumb(plat::_write(fd, buffer.ptr.data, count));
  });
}
