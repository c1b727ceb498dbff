// The socket interface programs were written against, over the host's BSD
// sockets. A program's socket handle is the host's descriptor held in 64
// bits; a handle that no host descriptor can have fails the call with
// EBADF before it could name another descriptor through its low bits.
// Numbers the programs' library fixes are the host's too (the family 0 and
// 2, the stream type and the passive flag 1); every other family, level,
// option, flag and resolver code passes through as the host numbers it.
//
// Records cross at the call: the address records programs build have the
// same bytes on both sides, while the resolver's list is rebuilt in the
// programs' layout (platform/records.h) and the host's freed at once.
#pragma once

#include <cstdint>

#include "platform/cmodel.h"

namespace plat {

// Makes the socket interface ready before the first evaluation: 0, or the
// code of the failure. The host's sockets need nothing; that a write to a
// peer that has gone fails with EPIPE, instead of ending the process, is
// the process's signal set-up (crtproc.h, sigsmute).
int sockstart();

// The calls, each once, with the host's result; -1 and errno on failure.
int64_t socket(cint family, cint type, cint protocol);
cint bind(int64_t sock, const void* addr, cint len);
cint listen(int64_t sock, cint backlog);
// The new socket's descriptor; addr and lenword may each be null.
cint accept(int64_t sock, void* addr, void* lenword);
cint connect(int64_t sock, const void* addr, cint len);
cint shutdown(int64_t sock, cint how);
// Closes sock only when it is a socket: any other descriptor (the
// terminal, a file, a pipe) stays open and the answer is -1 with ENOTSOCK.
cint closesocket(int64_t sock);
cint getpeername(int64_t sock, void* addr, void* lenword);
cint gethostname(char* name, cint size);
cint setsockopt(int64_t sock, cint level, cint name, const void* value, cint len);

// The sends never raise the pipe signal. The caller has checked that len
// is not negative: read as the host's size it would be a vast buffer.
cint send(int64_t sock, const void* buf, cint len, cint flags);
cint sendto(int64_t sock, const void* buf, cint len, cint flags, const void* addr, cint addrlen);
cint recv(int64_t sock, void* buf, cint len, cint flags);
cint recvfrom(int64_t sock, void* buf, cint len, cint flags, void* addr, void* lenword);

// The resolver. hints is null or a record of the programs' layout, whose
// first four fields (flags, family, type, protocol) are read. The answer is
// 0 or the host's resolver code; on success slot receives the address of
// the first entry of a list of the programs' layout, each entry one block
// of the C heap with its address record and canonical name behind it. A
// null slot calls nothing and answers gaiinval().
cint getaddrinfo(const char* node, const char* service, const unsigned char* hints, unsigned char* slot);
// Frees every entry of a list getaddrinfo built, following the next field;
// null frees nothing.
void freeaddrinfo(unsigned char* list);
cint getnameinfo(const void* addr, cint len, char* host, cint hostlen, char* serv, cint servlen, cint flags);
// The resolver's answer to arguments refused before any call: the host's
// system-error code, with errno EINVAL.
cint gaiinval();
// The host's text of a resolver code as 16-bit units, at most 1023 and a 0
// unit, in the one buffer of 1025 units every call fills again.
const uint16_t* gaitext(cint code);
inline constexpr int gaitextsize = 1025;

// size is clamped to the host's length type.
char* inet_ntop(cint family, const void* src, char* dst, uint64_t size);
cint inet_pton(cint family, const char* src, void* dst);

}  // namespace plat
