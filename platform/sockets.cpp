// The socket interface on Linux.
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/records.h"

namespace plat {

namespace {

// The host descriptor of a handle, or -1 with EBADF for one outside the
// host's range.
int sockfd(int64_t sock) {
  // A handle outside int's range cannot name any host descriptor, so it fails here with EBADF.
  // Negative values inside the range pass through unchanged and are left to the host call.
  if (sock < INT_MIN || sock > INT_MAX) {
    errno = EBADF;
    return -1;
  }
  return static_cast<int>(sock);
}

// The host's length words and the programs' are four bytes alike.
socklen_t* lenptr(void* lenword) { return static_cast<socklen_t*>(lenword); }

// Takes len's 32 bits as unsigned, with no sign extension: a len of -1 gives 4294967295 bytes, not
// a size near 2^64.
size_t bufsize(cint len) { return static_cast<size_t>(static_cast<uint32_t>(len)); }

// One entry of the programs' list, in one block: the record, the address
// record, the canonical name.
unsigned char* entrymake(const addrinfo& host) {
  // The name's length includes its terminating 0. With no canonical name, no bytes are reserved
  // and the record's name field stays 0.
  size_t namelen = host.ai_canonname ? std::strlen(host.ai_canonname) + 1 : 0;
  // The record, the address and the name share one allocation, so freeaddrinfo releases each entry
  // with a single free.
  auto* block = static_cast<unsigned char*>(std::malloc(addrinfosize + host.ai_addrlen + namelen));
  if (!block) return nullptr;
  unsigned char* addr = block + addrinfosize;
  unsigned char* name = addr + host.ai_addrlen;
  // The address and name are copied into the block because getaddrinfo frees the host's list
  // before it returns.
  std::memcpy(addr, host.ai_addr, host.ai_addrlen);
  if (namelen) std::memcpy(name, host.ai_canonname, namelen);
  recdput(block, aiflags, static_cast<uint32_t>(host.ai_flags));
  recdput(block, aifamily, static_cast<uint32_t>(host.ai_family));
  recdput(block, aisocktype, static_cast<uint32_t>(host.ai_socktype));
  recdput(block, aiprotocol, static_cast<uint32_t>(host.ai_protocol));
  recdput(block, aiaddrlen, host.ai_addrlen);
  // Pointers go into the 8-byte fields as little-endian addresses, the form recdget reads back in
  // freeaddrinfo.
  recdput(block, aicanonname, namelen ? reinterpret_cast<uintptr_t>(name) : 0);
  recdput(block, aiaddr, reinterpret_cast<uintptr_t>(addr));
  recdput(block, ainext, 0);
  return block;
}

}  // namespace

// Linux needs no start-up for sockets, so this always answers 0.
int sockstart() { return 0; }

int64_t socket(cint family, cint type, cint protocol) { return ::socket(family, type, protocol); }

cint bind(int64_t sock, const void* addr, cint len) {
  return ::bind(sockfd(sock), static_cast<const sockaddr*>(addr), static_cast<socklen_t>(len));
}

cint listen(int64_t sock, cint backlog) { return ::listen(sockfd(sock), backlog); }

cint accept(int64_t sock, void* addr, void* lenword) {
  return ::accept(sockfd(sock), static_cast<sockaddr*>(addr), lenptr(lenword));
}

cint connect(int64_t sock, const void* addr, cint len) {
  return ::connect(sockfd(sock), static_cast<const sockaddr*>(addr), static_cast<socklen_t>(len));
}

cint shutdown(int64_t sock, cint how) { return ::shutdown(sockfd(sock), how); }

cint closesocket(int64_t sock) {
  int fd = sockfd(sock);
  struct stat st;
  // Anything fstat does not show as a socket fails with ENOTSOCK and is left open, so an ordinary
  // file descriptor is never closed through this call.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) {
    errno = ENOTSOCK;
    return -1;
  }
  return ::close(fd);
}

cint getpeername(int64_t sock, void* addr, void* lenword) {
  return ::getpeername(sockfd(sock), static_cast<sockaddr*>(addr), lenptr(lenword));
}

cint gethostname(char* name, cint size) { return ::gethostname(name, bufsize(size)); }

cint setsockopt(int64_t sock, cint level, cint name, const void* value, cint len) {
  return ::setsockopt(sockfd(sock), level, name, value, static_cast<socklen_t>(len));
}

cint send(int64_t sock, const void* buf, cint len, cint flags) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, whose
  // default action ends the process.
  return static_cast<cint>(::send(sockfd(sock), buf, bufsize(len), flags | MSG_NOSIGNAL));
}

cint sendto(int64_t sock, const void* buf, cint len, cint flags, const void* addr, cint addrlen) {
  return static_cast<cint>(::sendto(sockfd(sock), buf, bufsize(len), flags | MSG_NOSIGNAL,
                                    static_cast<const sockaddr*>(addr), static_cast<socklen_t>(addrlen)));
}

cint recv(int64_t sock, void* buf, cint len, cint flags) {
  return static_cast<cint>(::recv(sockfd(sock), buf, bufsize(len), flags));
}

cint recvfrom(int64_t sock, void* buf, cint len, cint flags, void* addr, void* lenword) {
  return static_cast<cint>(
      ::recvfrom(sockfd(sock), buf, bufsize(len), flags, static_cast<sockaddr*>(addr), lenptr(lenword)));
}

cint getaddrinfo(const char* node, const char* service, const unsigned char* hints, unsigned char* slot) {
  // Without a slot for the result, the call fails as EAI_SYSTEM with errno EINVAL.
  if (!slot) return gaiinval();
  addrinfo want{};
  // Only the four integer hints are copied. The rest of want stays zero, as the host requires of
  // the hints it is given.
  if (hints) {
    want.ai_flags = static_cast<int>(recdget(hints, aiflags));
    want.ai_family = static_cast<int>(recdget(hints, aifamily));
    want.ai_socktype = static_cast<int>(recdget(hints, aisocktype));
    want.ai_protocol = static_cast<int>(recdget(hints, aiprotocol));
  }
  addrinfo* found = nullptr;
  int code = ::getaddrinfo(node, service, hints ? &want : nullptr, &found);
  // A host failure code is returned unchanged, and the slot is left untouched.
  if (code != 0) return code;
  unsigned char* first = nullptr;
  unsigned char* last = nullptr;
  // Each host entry becomes a programs' entry, chained through the ai_next field of the previous
  // one. With three host entries, first is entry one, and the first two entries point at their
  // successors.
  for (const addrinfo* at = found; at; at = at->ai_next) {
    unsigned char* entry = entrymake(*at);
    if (!entry) {
      // The partial list is freed as well as the host's. When the very first entry fails, first is
      // still null and the loop in freeaddrinfo does nothing.
      freeaddrinfo(first);
      ::freeaddrinfo(found);
      return EAI_MEMORY;
    }
    if (last) {
      recdput(last, ainext, reinterpret_cast<uintptr_t>(entry));
    } else {
      first = entry;
    }
    last = entry;
  }
  ::freeaddrinfo(found);
  recdstore(slot, 8, reinterpret_cast<uintptr_t>(first));
  return 0;
}

void freeaddrinfo(unsigned char* list) {
  while (list) {
    // The next address is read before free, because the field lives inside the block being freed.
    unsigned char* next = reinterpret_cast<unsigned char*>(recdget(list, ainext));
    std::free(list);
    list = next;
  }
}

cint getnameinfo(const void* addr, cint len, char* host, cint hostlen, char* serv, cint servlen, cint flags) {
  return ::getnameinfo(static_cast<const sockaddr*>(addr), static_cast<socklen_t>(len), host,
                       static_cast<socklen_t>(hostlen), serv, static_cast<socklen_t>(servlen), flags);
}

cint gaiinval() {
  errno = EINVAL;
  // EAI_SYSTEM tells the caller to read errno for the cause.
  return EAI_SYSTEM;
}

const uint16_t* gaitext(cint code) {
  static uint16_t units[gaitextsize];
  const char* text = ::gai_strerror(code);
  int n = 0;
  // Each byte of the host's text becomes one UTF-16 unit of the same value. The text is cut at
  // gaitextsize - 2 units and held in one static buffer that the next call rewrites.
  for (; n < gaitextsize - 2 && text[n]; ++n) units[n] = static_cast<unsigned char>(text[n]);
  units[n] = 0;
  return units;
}

char* inet_ntop(cint family, const void* src, char* dst, uint64_t size) {
  // most is the largest socklen_t. Larger sizes are clamped rather than truncated: 2^32 + 10 gives
  // 4294967295, not 10.
  auto most = static_cast<uint64_t>(static_cast<socklen_t>(-1));
  return const_cast<char*>(::inet_ntop(family, src, dst, static_cast<socklen_t>(size < most ? size : most)));
}

cint inet_pton(cint family, const char* src, void* dst) { return ::inet_pton(family, src, dst); }

}  // namespace plat
