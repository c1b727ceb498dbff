// A length, count or size no real call means, negative at the width the
// row reads it (-1; 2^63 or more read as 64 bits, 2^31 or more as a 32-bit
// count), never reaches the host, which would take it as a vast count and
// run over the memory it was given: the row answers its failure value with
// errno EINVAL (ENOMEM for the heap, the resolver's system-error code for
// getnameinfo), or "Z" where it has none, and nothing is read or written.
// Only the low bits a row reads count: 2^64 + 4 is 4.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/running.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/textstr.h"

using namespace ffikit;

namespace {

// errno before every call, so that one the call leaves alone shows.
constexpr int unset = EDOM;

struct Case {
  const char* name;
  std::vector<Node> args;
  std::string answer;
  int err;  // errno after the call
};

// The registry is filled by the first evaluation.
void ready() { ASSERT_EQ(str(evaltext(txt("1"))), "1"); }

void runcases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    errno = unset;
    EXPECT_EQ(show(callwith(named(c.name), c.args)), c.answer) << c.name;
    EXPECT_EQ(errno, c.err) << c.name;
  }
}

std::string num(int64_t n) { return std::to_string(n); }
Node addr(const void* p) { return atom(num(reinterpret_cast<intptr_t>(p))); }

const char minus1[] = "01";
const char two63[] = "9223372036854775808";
const char two64less1[] = "18446744073709551615";
const char two31[] = "2147483648";

TEST(BadLengths, MemoryAndStringRowsTouchNothing) {
  ready();
  char block[8] = {'a', 'b', 'c', 0, 'e', 'f', 'g', 0};
  char other[8] = {'a', 'b', 'c', 0, 'e', 'f', 'g', 0};
  Node b = addr(block), c = addr(other);
  std::vector<Case> cases;
  for (const char* n : {minus1, two63, two64less1}) {
    Node big = atom(n);
    std::vector<Case> each = {
        {"memset", {b, atom("65"), big}, "Z", unset},
        {"memcpy", {b, c, big}, "Z", unset},
        {"memmove", {b, c, big}, "Z", unset},
        {"memcmp", {b, c, big}, "Z", unset},
        {"bzero", {b, big}, "Z", unset},
        {"memchr", {b, atom("122"), big}, "0", EINVAL},
        {"strncpy", {b, c, big}, "Z", unset},
        {"strncat", {b, blob("xyz"), big}, "Z", unset},
        {"strncmp", {b, c, big}, "Z", unset},
        {"strncasecmp", {b, c, big}, "Z", unset},
        {"strnlen", {b, big}, "Z", unset},
        {"strftime", {b, big, blob("%Y"), c}, "0", EINVAL},
        {"inet_ntop", {atom("2"), c, b, big}, "0", EINVAL},
    };
    cases.insert(cases.end(), each.begin(), each.end());
  }
  // The low 64 bits are read: 2^64 + 3 compares three bytes.
  cases.push_back({"memcmp", {b, c, atom("18446744073709551619")}, "0", unset});
  cases.push_back({"strnlen", {b, atom("18446744073709551618")}, "2", unset});
  runcases(cases);
  EXPECT_EQ(std::string(block, 8), std::string("abc\0efg\0", 8));
}

TEST(BadLengths, TheHeapFailsAsOutOfMemory) {
  ready();
  std::vector<Case> cases;
  for (const char* n : {minus1, two63}) {
    std::vector<Case> each = {
        {"malloc", {atom(n)}, "0", ENOMEM},
        {"calloc", {atom(n), atom("0")}, "0", ENOMEM},
        {"calloc", {atom("0"), atom(n)}, "0", ENOMEM},
        {"realloc", {atom("0"), atom(n)}, "0", ENOMEM},
    };
    cases.insert(cases.end(), each.begin(), each.end());
  }
  runcases(cases);
}

// A pipe that holds four bytes, /dev/null, a stream and a datagram socket
// that holds a datagram of 100 bytes: a refused count leaves every byte
// where it was, for the call with a count that fits.
TEST(BadLengths, DescriptorsStreamsAndSocketsMoveNoByte) {
  ready();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "wxyz", 4), 4);
  int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  std::string stream = show(callwith(named("tmpfile"), {}));
  ASSERT_NE(stream, "0");
  ASSERT_EQ(show(callwith(named("fwrite"), {blob("stream"), atom("1"), atom("6"), atom(stream)})), "6");
  ASSERT_EQ(show(callwith(named("rewind"), {atom(stream)})), "I");

  int here = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t alen = sizeof a;
  ASSERT_EQ(bind(here, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(getsockname(here, reinterpret_cast<sockaddr*>(&a), &alen), 0);
  std::string hundred(100, 'd');
  ASSERT_EQ(sendto(here, hundred.data(), 100, 0, reinterpret_cast<sockaddr*>(&a), sizeof a), 100);
  Node u = atom(num(here));

  char block[128] = {};
  char from[16] = {};
  uint32_t fromlen = sizeof from;
  Node b = addr(block), rec = addr(&a), f = atom(stream);
  Node zero = atom("0"), fd = atom(num(ends[0])), to = atom(num(null));
  std::string nameinval = "0" + num(-EAI_SYSTEM);
  std::vector<Case> cases;
  for (const char* n : {minus1, two31, "4294967295"}) {
    Node big = atom(n);
    std::vector<Case> each = {
        {"read", {fd, b, big}, "01", EINVAL},
        {"write", {to, b, big}, "01", EINVAL},
        {"write", {to, blob("ab"), big}, "01", EINVAL},
        {"recv", {u, b, big, zero}, "Z", unset},
        {"recvfrom", {u, b, big, zero, addr(from), addr(&fromlen)}, "Z", unset},
        {"send", {u, b, big, zero}, "Z", unset},
        {"sendto", {u, b, big, zero, rec, atom("16")}, "Z", unset},
        {"sendto", {u, b, atom("1"), zero, rec, big}, "01", EINVAL},
        {"bind", {u, rec, big}, "01", EINVAL},
        {"connect", {u, rec, big}, "01", EINVAL},
        {"setsockopt", {u, atom("1"), atom("2"), b, big}, "01", EINVAL},
        {"gethostname", {b, big}, "01", EINVAL},
        {"getnameinfo", {rec, big, b, atom("64"), zero, zero, atom("3")}, nameinval, EINVAL},
        {"getnameinfo", {rec, atom("16"), b, big, zero, zero, atom("3")}, nameinval, EINVAL},
    };
    cases.insert(cases.end(), each.begin(), each.end());
  }
  for (const char* n : {minus1, two63}) {
    cases.push_back({"fread", {b, atom(n), atom("1"), f}, "0", EINVAL});
    cases.push_back({"fread", {b, atom("1"), atom(n), f}, "0", EINVAL});
  }
  // fwrite takes no negative number at all: only 2^63 and more are left.
  cases.push_back({"fwrite", {b, atom(two63), atom("1"), f}, "0", EINVAL});
  cases.push_back({"fwrite", {b, atom("1"), atom(two64less1), f}, "0", EINVAL});
  runcases(cases);
  EXPECT_EQ(std::string(block, 4), std::string(4, '\0'));
  // Every byte is still there: 2^32 + 4 is a count of 4, a datagram is cut
  // to the 16 bytes asked for.
  runcases({
      {"read", {fd, b, atom("4294967300")}, "4", unset},
      {"recv", {u, b, atom("16"), atom("0")}, "16", unset},
      {"fread", {b, atom("1"), atom("18446744073709551622"), f}, "6", unset},
  });
  EXPECT_EQ(std::string(block, 6), "stream");
  EXPECT_EQ(std::string(block + 6, 10), std::string(10, 'd'));
  show(callwith(named("fclose"), {f}));
  close(here);
  close(null);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
