#include "ffi/sockets.h"

#include <cstdint>

#include "ffi/crossing.h"
#include "platform/records.h"
#include "platform/sockets.h"

namespace {

// The length of the bytes a send or receive moves: a negative one answers
// "Z" with no call.
using CMoved = CLeng;
// The length of a record or buffer that a call fails on with -1.
using CRecLeng = CLengOr<CrossFail<-1>>;

// The bytes a send takes: a length that runs past what a byte string or
// text holds with its 0 byte answers "Z" with no call.
template <class F>
Node sendbytes(const CReach& bytes, plat::cint len, F send) {
  if (!bytes.holds(static_cast<uint64_t>(len))) return crosswrong();
  return longnumb(send(bytes.ptr.data));
}

}  // namespace

Node& crtaccept(Node& out, Node& app) {
  return crosscall<CLong, CAddr, CAddr>(
      out, app, [](int64_t sock, char* addr, char* lenword) { return longnumb(plat::accept(sock, addr, lenword)); });
}

Node& crtbind(Node& out, Node& app) {
  return crosscall<CLong, CAddr, CRecLeng>(
      out, app, [](int64_t sock, char* addr, plat::cint len) { return longnumb(plat::bind(sock, addr, len)); });
}

Node& crtclosesocket(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint sock) { return longnumb(plat::closesocket(sock)); });
}

Node& crtconnect(Node& out, Node& app) {
  return crosscall<CLong, CAddr, CRecLeng>(
      out, app, [](int64_t sock, char* addr, plat::cint len) { return longnumb(plat::connect(sock, addr, len)); });
}

// Adds the socket to the set unless it is there already or the set is
// full; a count above the slots the record has is no set, and is left as
// it is. Nothing past the record's last slot is read.
Node& crtfd_set(Node& out, Node& app) {
  return crosscall<CLong, CAddrNonNull>(out, app, [](int64_t sock, char* at) {
    auto* set = crossbyts(at);
    uint64_t count = plat::recdget(set, plat::fdcount);
    if (count >= plat::fdsetlimit) return crossunit();
    unsigned char* slots = set + plat::fdarray.offset;
    for (uint64_t i = 0; i < count; ++i)
      if (plat::recdload(slots + 8 * i, 8) == static_cast<uint64_t>(sock)) return crossunit();
    plat::recdstore(slots + 8 * count, 8, static_cast<uint64_t>(sock));
    plat::recdput(set, plat::fdcount, count + 1);
    return crossunit();
  });
}

Node& crtgethostname(Node& out, Node& app) {
  return crosscall<CAddr, CRecLeng>(out, app, [](char* name, plat::cint size) {
    if (!name) return crossinval(longnumb(-1));
    return longnumb(plat::gethostname(name, size));
  });
}

Node& crtgetpeername(Node& out, Node& app) {
  return crosscall<CLong, CAddr, CAddr>(
      out, app, [](int64_t sock, char* addr, char* lenword) { return longnumb(plat::getpeername(sock, addr, lenword)); });
}

Node& crtlisten(Node& out, Node& app) {
  return crosscall<CLong, CInt>(out, app,
                                [](int64_t sock, plat::cint backlog) { return longnumb(plat::listen(sock, backlog)); });
}

Node& crtrecv(Node& out, Node& app) {
  return crosscall<CLong, CAddr, CMoved, CInt>(out, app, [](int64_t sock, char* buf, plat::cint len, plat::cint flags) {
    return longnumb(plat::recv(sock, buf, len, flags));
  });
}

Node& crtrecvfrom(Node& out, Node& app) {
  return crosscall<CLong, CAddr, CMoved, CInt, CAddr, CAddr>(
      out, app, [](int64_t sock, char* buf, plat::cint len, plat::cint flags, char* addr, char* lenword) {
        return longnumb(plat::recvfrom(sock, buf, len, flags, addr, lenword));
      });
}

Node& crtsend(Node& out, Node& app) {
  return crosscall<CLong, CBytes, CMoved, CInt>(
      out, app, [](int64_t sock, const CReach& bytes, plat::cint len, plat::cint flags) {
        return sendbytes(bytes, len, [&](const void* buf) { return plat::send(sock, buf, len, flags); });
      });
}

Node& crtsendto(Node& out, Node& app) {
  return crosscall<CLong, CBytes, CMoved, CInt, CAddr, CRecLeng>(
      out, app,
      [](int64_t sock, const CReach& bytes, plat::cint len, plat::cint flags, char* addr, plat::cint addrlen) {
        return sendbytes(bytes, len,
                         [&](const void* buf) { return plat::sendto(sock, buf, len, flags, addr, addrlen); });
      });
}

Node& crtsetsockopt(Node& out, Node& app) {
  return crosscall<CLong, CInt, CInt, CAddr, CRecLeng>(
      out, app, [](int64_t sock, plat::cint level, plat::cint name, char* value, plat::cint len) {
        return longnumb(plat::setsockopt(sock, level, name, value, len));
      });
}

Node& crtshutdown(Node& out, Node& app) {
  return crosscall<CLong, CInt>(out, app, [](int64_t sock, plat::cint how) { return longnumb(plat::shutdown(sock, how)); });
}

Node& crtsocket(Node& out, Node& app) {
  return crosscall<CInt, CInt, CInt>(out, app, [](plat::cint family, plat::cint type, plat::cint protocol) {
    return longnumb(plat::socket(family, type, protocol));
  });
}
