// Text to integer with the programs' 32-bit long: saturation with ERANGE,
// the unsigned form's negation, the end pointer, refused bases, and errno
// left alone by a parse that did not overflow.
#include "platform/crtnum.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

namespace {

struct Case {
  const char* text;
  int base;
  int64_t value;
  int end;    // bytes converted
  bool range; // ERANGE set
};

template <size_t N, class F>
void expectparse(const Case (&cases)[N], F parse) {
  for (const Case& c : cases) {
    errno = 0;
    const char* end = nullptr;
    EXPECT_EQ(static_cast<int64_t>(parse(c.text, &end, c.base)), c.value) << c.text;
    EXPECT_EQ(end, c.text + c.end) << c.text;
    EXPECT_EQ(errno, c.range ? ERANGE : 0) << c.text;
  }
}

TEST(CrtNum, StrtolSaturatesAt32Bits) {
  const Case cases[] = {
      {"ff", 16, 255, 2, false},
      {"  -12x", 10, -12, 5, false},
      {"0x1A", 0, 26, 4, false},
      {"017", 0, 15, 3, false},
      {"z", 36, 35, 1, false},
      {"2147483647", 10, 2147483647, 10, false},
      {"2147483648", 10, 2147483647, 10, true},
      {"-2147483648", 10, -2147483648LL, 11, false},
      {"-2147483649", 10, -2147483648LL, 11, true},
      {"99999999999999999999999", 10, 2147483647, 23, true},  // past 64 bits too
      {"-99999999999999999999999", 10, -2147483648LL, 24, true},
      {"abc", 10, 0, 0, false},
      {"", 10, 0, 0, false},
      {" +", 10, 0, 0, false},
  };
  expectparse(cases, plat::strtol);
}

TEST(CrtNum, StrtoulNegatesIn32BitsAndSaturates) {
  const Case cases[] = {
      {"4294967295", 10, 4294967295LL, 10, false},
      {"4294967296", 10, 4294967295LL, 10, true},
      {"-1", 10, 4294967295LL, 2, false},
      {" \t-2", 10, 4294967294LL, 4, false},
      {"-4294967295", 10, 1, 11, false},
      {"-4294967296", 10, 4294967295LL, 11, true},
      {"-18446744073709551615", 10, 4294967295LL, 21, true},  // fits 64 bits, not 32
      {"-0", 10, 0, 2, false},
      {"0xffffffff", 0, 4294967295LL, 10, false},
      {"-", 10, 0, 0, false},
  };
  expectparse(cases, plat::strtoul);
}

TEST(CrtNum, AtolIsBase10WithTheSameLimits) {
  errno = 0;
  EXPECT_EQ(plat::atol(" 123abc"), 123);
  EXPECT_EQ(plat::atol("0x10"), 0);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(plat::atol("99999999999"), 2147483647);
  EXPECT_EQ(errno, ERANGE);
}

TEST(CrtNum, ABaseOutsideTheRangeIsRefusedAtTheStart) {
  for (int base : {1, 37, -1, 100}) {
    const char text[] = "123";
    errno = 0;
    const char* end = nullptr;
    EXPECT_EQ(plat::strtol(text, &end, base), 0) << base;
    EXPECT_EQ(end, text);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    end = nullptr;
    EXPECT_EQ(plat::strtoul(text, &end, base), 0u) << base;
    EXPECT_EQ(end, text);
    EXPECT_EQ(errno, EINVAL);
  }
}

// A program reads errno across calls: a parse that did not overflow keeps
// the code an earlier call left.
TEST(CrtNum, ErrnoOfEarlierCallsStays) {
  errno = EBADF;
  EXPECT_EQ(plat::strtol("12", nullptr, 10), 12);
  EXPECT_EQ(plat::strtoul("", nullptr, 10), 0u);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
