/*
 * Wraps the host resolver and the byte-order conversions as built-ins. Each unpacks integer
 * arguments through crosscall and hands records to the platform layer as byte pointers via
 * crossbyts. It answers an integer result or, through crossaddr, an address.
 */
#include "ffi/netnames.h"

#include <arpa/inet.h>

#include <cstdint>

#include "ffi/crossing.h"
#include "platform/sockets.h"

namespace {

// A length getnameinfo is given: a negative one is refused as the resolver
// refuses arguments.
struct NameRefused {
  // gaiinval supplies the resolver's own bad-argument code, so a refused length reads like any
  // other getnameinfo failure.
  static Node refuse() { return longnumb(plat::gaiinval()); }
};
using CNameLeng = CLengOr<NameRefused>;

}  // namespace

Node& crtfreeaddrinfo(Node& out, Node& app) {
  return crosscall<CAddr>(out, app, [](char* list) {
    plat::freeaddrinfo(crossbyts(list));
    return crossunit();
  });
}

Node& crtgai_strerror(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint code) { return crossaddr(plat::gaitext(code)); });
}

Node& crtgetaddrinfo(Node& out, Node& app) {
  return crosscall<CAddr, CAddr, CAddr, CAddr>(out, app, [](char* node, char* service, char* hints, char* slot) {
    return longnumb(plat::getaddrinfo(node, service, crossbyts(hints), crossbyts(slot)));
  });
}

Node& crtgetnameinfo(Node& out, Node& app) {
  return crosscall<CAddr, CNameLeng, CAddr, CNameLeng, CAddr, CNameLeng, CInt>(
      out, app,
      [](char* addr, plat::cint len, char* host, plat::cint hostlen, char* serv, plat::cint servlen, plat::cint flags) {
        // Each length has passed CNameLeng, so no negative length reaches the host.
        return longnumb(plat::getnameinfo(addr, len, host, hostlen, serv, servlen, flags));
      });
}

Node& crthtonl(Node& out, Node& app) {
  // Only the low 32 bits convert: 4294967297 is taken as 1, which on a little-endian host answers
  // 16777216.
  return crosscall<CLong>(out, app, [](int64_t v) { return longnumb(htonl(static_cast<uint32_t>(v))); });
}

Node& crthtons(Node& out, Node& app) {
  // Only the low 16 bits convert: 65537 is taken as 1, answering 256 on a little-endian host.
  return crosscall<CLong>(out, app, [](int64_t v) { return longnumb(htons(static_cast<uint16_t>(v))); });
}

Node& crtinet_ntop(Node& out, Node& app) {
  return crosscall<CInt, CAddr, CAddr, CSizeZero>(out, app, [](plat::cint family, char* src, char* dst, uint64_t size) {
    if (!src || !dst) return crossinval(longnumb(0));
    // Both pointers are non-null here, and the size goes to the host as CSizeZero delivered it.
    return crossaddr(plat::inet_ntop(family, src, dst, size));
  });
}

Node& crtinet_pton(Node& out, Node& app) {
  return crosscall<CInt, CAddr, CAddr>(out, app, [](plat::cint family, char* src, char* dst) {
    if (!src || !dst) return crossinval(longnumb(-1));
    // Both pointers are non-null here, so the answer is the host's own 1, 0 or -1.
    return longnumb(plat::inet_pton(family, src, dst));
  });
}

Node& crtntohl(Node& out, Node& app) {
  // The result is boxed with uintnumb, as an unsigned value.
  return crosscall<CLong>(out, app, [](int64_t v) { return uintnumb(ntohl(static_cast<uint32_t>(v))); });
}

Node& crtntohs(Node& out, Node& app) {
  return crosscall<CLong>(out, app, [](int64_t v) { return uintnumb(ntohs(static_cast<uint16_t>(v))); });
}
