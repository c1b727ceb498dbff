// leak, bond, copy and post from program text, at memory the test owns:
// the address of a buffer is written into the program.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/running.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/printer.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

struct Case {
  const char* value;  // program text of the value copied
  size_t bytes;       // how many bytes copy writes for it
  std::string want;   // those bytes
};

// copy writes a value's bytes and nothing after them; post of as many bytes
// at the same address gives them back as a byte string, for every kind.
TEST(RawMemory, CopyThenPostGivesEveryKindsBytesBack) {
  double half = 1.5;
  const Case cases[] = {
      {"cape[a[q]b]", 3, "a[b"},
      {"init 0", 1, std::string(1, '\0')},
      {"real [1.5]", 8, std::string(reinterpret_cast<const char*>(&half), 8)},
      {"05", 2, "05"},
      {"123456789012345678901234567890", 30, "123456789012345678901234567890"},
      {"004", 3, "004"},
      {"(J K (J H (J K K)))", 2, "03"},
      {"[abc]", 3, "abc"},
      {"[a[b]c]", 5, "a[b]c"},
      {"[a]-[b]", 4, "a[b]"},
      {"[]", 0, ""},
      {"cape[]", 0, ""},
      {"cray 2", 16, std::string(16, '\0')},
  };
  for (const Case& c : cases) {
    unsigned char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    std::string at = address(buffer);
    EXPECT_EQ(eval("copy (" + std::string(c.value) + ") " + at), "I") << c.value;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.bytes), c.want) << c.value;
    EXPECT_EQ(buffer[c.bytes], '#') << c.value;  // no terminating 0
    EXPECT_EQ(eval("post " + at + " " + std::to_string(c.bytes)), str(nodeshow(blobmake(txt(c.want))))) << c.value;
  }
}

TEST(RawMemory, AVectorIsWrittenAsItsSlotAddresses) {
  uint64_t slots[3] = {1, 1, 1};
  std::string at = address(slots);
  // The slots hold the very nodes leak gives; the middle one is empty.
  std::string got = eval("x{[a]}y{[b]}(copy (cork (cork (cray 3) 0 x) 2 y) " + at + ") (V (leak x) (leak y))");
  EXPECT_EQ(slots[1], 0u);
  EXPECT_NE(slots[0], 0u);
  EXPECT_EQ(got, "(V" + std::to_string(slots[0]) + " " + std::to_string(slots[2]) + ")");
}

TEST(RawMemory, BondGivesTheLeakedValueInALaterEvaluation) {
  std::string at = eval("leak ([ab]+[cd])");
  EXPECT_EQ(eval("bond " + at), "[abcd]");
  EXPECT_EQ(eval("x{bond " + at + "}raws x (bond " + at + ")"), "K");
  EXPECT_EQ(eval("bond (" + at + "+1)"), "Z");
}

TEST(RawMemory, PostAtTheTestsOwnBytes) {
  const char bytes[] = "a[b]\n\0z";
  std::string at = address(bytes);
  EXPECT_EQ(eval("post " + at + " 7"), std::string("cape[a[q]b[r][p]\0z]", 19));
  EXPECT_EQ(eval("post " + at + " 0"), "cape[]");
  EXPECT_EQ(eval("post " + at + " 01"), "Z");
  EXPECT_EQ(eval("post (" + at + "+18446744073709551616) 1"), "cape[a]");  // addresses wrap
}

#if !defined(__SANITIZE_ADDRESS__)
// The address space the process has mapped, in MiB.
rlim_t vmsize() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) >> 10;  // given in kB
  return 0;
}

// Memory that cannot be had: post answers Z and the program goes on. (The
// sanitizer's allocator reports a failed allocation itself, so this runs in
// the plain build only.)
TEST(RawMemory, AFailedAllocationAnswersZ) {
  static const char bytes[16] = "abc";
  std::string at = address(bytes);
  ChildEnd end = runchild([&] {
    // Room for 64 MiB more than the process has mapped already.
    rlim_t room = (vmsize() + 64) << 20;
    rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    std::string got = eval("V (post " + at + " 2147483648) (post " + at + " 3)");
    std::fputs(got.c_str(), stdout);
    std::fflush(stdout);
  });
  EXPECT_FALSE(end.aborted);
  EXPECT_EQ(end.out, "(VZ cape[abc])") << end.err;
}
#endif

}  // namespace
