// The socket layer over the host's sockets: what closesocket leaves open,
// handles no descriptor can have, the resolver's list rebuilt in the
// programs' layout and the resolver's texts.
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/records.h"

namespace {

bool isopen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(Sockets, CloseSocketClosesSocketsAndLeavesEveryOtherDescriptorOpen) {
  char name[] = "/tmp/quon-sock-XXXXXX";
  int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  for (int fd : {0, 1, 2, file, pipefd[0], pipefd[1]}) {
    bool wasopen = isopen(fd);
    errno = 0;
    EXPECT_EQ(plat::closesocket(fd), -1) << fd;
    EXPECT_EQ(errno, ENOTSOCK) << fd;
    EXPECT_EQ(isopen(fd), wasopen) << fd;
  }
  errno = 0;
  EXPECT_EQ(plat::closesocket(987654), -1);  // no descriptor at all
  EXPECT_EQ(errno, ENOTSOCK);
  int sock = static_cast<int>(plat::socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_GE(sock, 0);
  EXPECT_EQ(plat::closesocket(sock), 0);
  EXPECT_FALSE(isopen(sock));
  close(file);
  close(pipefd[0]);
  close(pipefd[1]);
}

// A handle past the host's descriptors names none: its low bits are never
// taken for another descriptor.
TEST(Sockets, AHandleNoDescriptorCanHaveFailsWithEbadf) {
  int sock = static_cast<int>(plat::socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_GE(sock, 0);
  for (int64_t wide : {(int64_t{1} << 32) + sock, -(int64_t{1} << 32) + sock}) {
    errno = 0;
    EXPECT_EQ(plat::listen(wide, 1), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(plat::closesocket(wide), -1);
  }
  EXPECT_EQ(plat::listen(sock, 1), 0);
  EXPECT_EQ(plat::closesocket(sock), 0);
}

uint64_t field(const unsigned char* entry, const plat::RecdField& f) {
  return plat::recdload(entry + f.offset, static_cast<int>(f.width));
}

// Without hints the host answers an entry per socket type; the programs'
// list has the same entries in the same order, each one block: the record,
// the address record, the canonical name.
TEST(Sockets, TheResolversListIsRebuiltInTheProgramsLayout) {
  addrinfo want{};
  want.ai_flags = AI_CANONNAME | AI_NUMERICHOST;
  unsigned char hints[48] = {};
  plat::recdstore(hints + plat::aiflags.offset, 4, static_cast<uint32_t>(want.ai_flags));
  addrinfo* host = nullptr;
  ASSERT_EQ(getaddrinfo("127.0.0.1", "80", &want, &host), 0);
  unsigned char slot[8];
  ASSERT_EQ(plat::getaddrinfo("127.0.0.1", "80", hints, slot), 0);
  auto* list = reinterpret_cast<unsigned char*>(plat::recdload(slot, 8));
  const unsigned char* entry = list;
  int count = 0;
  for (const addrinfo* at = host; at; at = at->ai_next, ++count) {
    ASSERT_NE(entry, nullptr) << count;
    EXPECT_EQ(field(entry, plat::aiflags), static_cast<uint32_t>(at->ai_flags));
    EXPECT_EQ(field(entry, plat::aifamily), static_cast<uint32_t>(at->ai_family));
    EXPECT_EQ(field(entry, plat::aisocktype), static_cast<uint32_t>(at->ai_socktype));
    EXPECT_EQ(field(entry, plat::aiprotocol), static_cast<uint32_t>(at->ai_protocol));
    EXPECT_EQ(field(entry, plat::aiaddrlen), at->ai_addrlen);
    auto* addr = reinterpret_cast<const unsigned char*>(field(entry, plat::aiaddr));
    EXPECT_EQ(addr, entry + plat::addrinfosize);
    EXPECT_EQ(std::memcmp(addr, at->ai_addr, at->ai_addrlen), 0);
    auto* canon = reinterpret_cast<const char*>(field(entry, plat::aicanonname));
    if (at->ai_canonname) {
      EXPECT_EQ(reinterpret_cast<const unsigned char*>(canon), addr + at->ai_addrlen);
      EXPECT_STREQ(canon, at->ai_canonname);
    } else {
      EXPECT_EQ(canon, nullptr);
    }
    entry = reinterpret_cast<const unsigned char*>(field(entry, plat::ainext));
  }
  EXPECT_EQ(entry, nullptr);
  EXPECT_GE(count, 2);  // streams and datagrams at least
  freeaddrinfo(host);
  plat::freeaddrinfo(list);  // the leak checker sees every block freed
  plat::freeaddrinfo(nullptr);
}

TEST(Sockets, TheResolverWithoutASlotCallsNothing) {
  errno = 0;
  EXPECT_EQ(plat::getaddrinfo("localhost", nullptr, nullptr, nullptr), EAI_SYSTEM);
  EXPECT_EQ(errno, EINVAL);
  unsigned char slot[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char hints[48] = {};
  plat::recdstore(hints + plat::aiflags.offset, 4, AI_NUMERICHOST);
  EXPECT_EQ(plat::getaddrinfo("localhost", nullptr, hints, slot), EAI_NONAME);
  EXPECT_EQ(slot[0], 1);  // a failure leaves the slot as it was
}

// The host's text widened to 16-bit units in the one buffer.
TEST(Sockets, ResolverTextsAreTheHostsIn16BitUnits) {
  for (int code : {EAI_NONAME, EAI_AGAIN, EAI_SYSTEM, 0, 12345}) {
    const uint16_t* units = plat::gaitext(code);
    EXPECT_EQ(units, plat::gaitext(EAI_FAIL));
    units = plat::gaitext(code);
    std::string text = gai_strerror(code);
    std::string got;
    for (int i = 0; units[i]; ++i) got.push_back(static_cast<char>(units[i]));
    EXPECT_EQ(got, text) << code;
  }
}

// A size past the host's length type is clamped, not cut to its low bits.
TEST(Sockets, AddressTextSizesAreClampedToTheHosts) {
  unsigned char addr[4] = {10, 1, 2, 3};
  char text[16];
  EXPECT_EQ(plat::inet_ntop(AF_INET, addr, text, (uint64_t{1} << 32) + 4), text);
  EXPECT_STREQ(text, "10.1.2.3");
  EXPECT_EQ(plat::inet_ntop(AF_INET, addr, text, 8), nullptr);
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
