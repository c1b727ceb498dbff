/*
 * Wraps descriptor reads and writes and the file-name calls as built-ins. Each unpacks its
 * arguments through crosscall, and a null pointer answers -1 with EINVAL before any host call
 * runs.
 */
#include "ffi/files.h"

#include <cstdint>
#include <cstdio>

#include "ffi/crossing.h"
#include "platform/crt.h"
#include "platform/tmpnames.h"

namespace {

// A descriptor call's count: the low 32 bits, unsigned. A count of 2^31 or
// more, which no int result could report, is refused with -1 and EINVAL.
using CCount = CLengOr<CrossFail<-1>>;

}  // namespace

Node& crtread(Node& out, Node& app) {
  return crosscall<CInt, CAddr, CCount>(out, app, [](plat::cint fd, char* buffer, plat::cint count) {
    // The count is already known to be below 2^31 here, because CCount refused larger ones.
    if (!buffer) return crossinval(longnumb(-1));
    return longnumb(plat::_read(fd, buffer, static_cast<size_t>(count)));
  });
}

Node& crtremove(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& path) {
    // Only a non-null path reaches std::remove.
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
  return crosscall<CInt, CBytes, CCount>(out, app, [](plat::cint fd, const CReach& buffer, plat::cint count) {
    // The size test comes before the null test, so a count past what the argument holds answers
    // crosswrong's value whatever its pointer.
    if (!buffer.holds(static_cast<uint64_t>(count))) return crosswrong();
    if (!buffer.ptr.data) return crossinval(longnumb(-1));
    // The count fits in the buffer here, so the host never reads past it.
    return longnumb(plat::_write(fd, buffer.ptr.data, static_cast<size_t>(count)));
  });
}
