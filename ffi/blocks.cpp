// A count of 0 touches no byte, and the host is not called for it: the C
// functions may not be handed a null pointer even with nothing to do. A
// null address never reaches the host either, whatever the count, nor does
// a count of 2^63 or more (-1 among them): memchr answers its "none", 0,
// with EINVAL; the others answer "Z" and touch nothing. Any other address
// is the program's to answer for.
#include "ffi/blocks.h"

#include <cstring>

#include "ffi/crossing.h"

Node& crtbzero(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CSize>(out, app, [](char* block, uint64_t count) {
    if (count > 0) std::memset(block, 0, count);
    return crossunit();
  });
}

Node& crtmemchr(Node& out, Node& app) {
  return crosscall<CAddr, CInt, CSizeZero>(out, app, [](char* block, plat::cint byte, uint64_t count) {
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
