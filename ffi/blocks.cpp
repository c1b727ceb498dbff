// A count of 0 touches no byte, and the host is not called for it: the C
// functions may not be handed a null pointer even with nothing to do. A
// null address never reaches the host either, whatever the count: memchr
// answers its "none", 0, with EINVAL; the others answer "Z" and touch
// nothing. Any other address is the program's to answer for.
#include "ffi/blocks.h"

#include <cstring>

#include "ffi/crossing.h"

Node& crtbzero(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CLong>(out, app, [](char* block, int64_t count) {
    if (count < 0) return crosswrong();
    if (count > 0) std::memset(block, 0, static_cast<size_t>(count));
    return crossunit();
  });
}

Node& crtmemchr(Node& out, Node& app) {
  return crosscall<CAddr, CInt, CSize>(out, app, [](char* block, plat::cint byte, uint64_t count) {
    if (!block) return crossinval(longnumb(0));
    return crossaddr(count ? std::memchr(block, byte, count) : nullptr);
  });
}

Node& crtmemcmp(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CAddrNonNull, CSize>(out, app, [](char* a, char* b, uint64_t count) {
    return longnumb(count ? std::memcmp(a, b, count) : 0);
  });
}

Node& crtmemmove(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CAddrNonNull, CSize>(out, app, [](char* dest, char* source, uint64_t count) {
    if (count) std::memmove(dest, source, count);
    return crossaddr(dest);
  });
}

Node& crtmemset(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CInt, CSize>(out, app, [](char* dest, plat::cint byte, uint64_t count) {
    if (count) std::memset(dest, byte, count);
    return crossaddr(dest);
  });
}
