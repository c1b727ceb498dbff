// The mathematical built-ins on the bits of their results: signs of zeros,
// NaN payloads, the last bit of nextafter, and the stores of frexp and modf.
// Program text shows a real in six digits, which cannot tell these apart.
#include "ffi/maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "core/running.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/textstr.h"
#include "values/reals.h"

using namespace ffikit;

namespace {

class Maths : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(str(evaltext(txt("1"))), "1"); }
};

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }
double real(uint64_t b) { return std::bit_cast<double>(b); }

// The bits of the real the named built-in answers; a wrong kind fails.
uint64_t answer(const char* name, const std::vector<Node>& args) {
  Node r = callwith(named(name), args);
  EXPECT_TRUE(realis(r)) << name << " answered " << show(r);
  return realis(r) ? bits(realdubl(r)) : 0;
}

constexpr uint64_t signbit = uint64_t{1} << 63;
constexpr uint64_t quietnan = 0x7ff8000000000000;

TEST_F(Maths, ResultsKeepTheirBits) {
  struct {
    const char* name;
    std::vector<double> args;
    uint64_t want;
  } const cases[] = {
      {"sqrt", {4.0}, bits(2.0)},
      {"fabs", {-0.0}, bits(0.0)},
      {"floor", {-0.5}, bits(-1.0)},
      {"ceil", {-0.5}, bits(-0.0)},  // the sign of the zero stays
      {"pow", {2.0, 10.0}, bits(1024.0)},
      {"hypot", {3.0, 4.0}, bits(5.0)},
      {"nextafter", {1.0, 2.0}, bits(1.0) + 1},  // 1 + 2^-52
      {"nextafter", {0.0, -1.0}, signbit | 1},
      {"fmod", {-7.0, 2.0}, bits(-1.0)},
      {"exp", {0.0}, bits(1.0)},
      {"log", {0.0}, bits(-std::numeric_limits<double>::infinity())},
      {"atan", {std::numeric_limits<double>::infinity()}, bits(std::atan(std::numeric_limits<double>::infinity()))},
  };
  for (const auto& c : cases) {
    std::vector<Node> args;
    for (double d : c.args) args.push_back(realatom(d));
    EXPECT_EQ(answer(c.name, args), c.want) << c.name;
  }
}

TEST_F(Maths, NansComeBackAsNans) {
  for (auto [name, x, y] : {std::tuple{"sqrt", -1.0, 0.0}, {"fmod", 7.0, 0.0}, {"acos", 2.0, 0.0}, {"log", -1.0, 0.0}}) {
    std::vector<Node> args{realatom(x)};
    if (std::strcmp(name, "fmod") == 0) args.push_back(realatom(y));
    EXPECT_TRUE(std::isnan(real(answer(name, args)))) << name;
  }
}

// Only the sign bit changes: a NaN keeps its payload.
TEST_F(Maths, FabsClearsTheSignBitAlone) {
  for (uint64_t b : {signbit | quietnan | 0x1234, quietnan | 0x1234, signbit | 0x7ff0000000000001, signbit | 1})
    EXPECT_EQ(answer("fabs", {realatom(real(b))}), b & ~signbit) << std::hex << b;
}

TEST_F(Maths, OnlyRealsAreReals) {
  EXPECT_EQ(show(callwith(named("sqrt"), {atom("4")})), "Z");
  EXPECT_EQ(show(callwith(named("fmod"), {atom("7"), atom("[x]")})), "Z");  // from the first test
  EXPECT_EQ(show(callwith(named("fmod"), {realatom(7), atom("2")})), "Z");
  EXPECT_EQ(show(callwith(named("ldexp"), {realatom(1), realatom(2)})), "Z");
  EXPECT_EQ(show(callwith(named("frexp"), {realatom(8), realatom(2)})), "Z");
}

TEST_F(Maths, LdexpTakesTheLow32BitsOfItsExponent) {
  EXPECT_EQ(answer("ldexp", {realatom(0.5), atom("4")}), bits(8.0));
  EXPECT_EQ(answer("ldexp", {realatom(1.0), atom("4294967299")}), bits(8.0));  // 2^32 + 3
  EXPECT_EQ(answer("ldexp", {realatom(1.0), atom("01")}), bits(0.5));
}

// The stores go to any alignment, little-endian.
TEST_F(Maths, FrexpAndModfStoreTheirSecondResult) {
  unsigned char cell[13] = {};
  auto address = [&](int at) { return atom(std::to_string(reinterpret_cast<intptr_t>(cell + at))); };
  EXPECT_EQ(answer("frexp", {realatom(8.0), address(1)}), bits(0.5));
  EXPECT_EQ(cell[1] | cell[2] << 8 | cell[3] << 16 | cell[4] << 24, 4);
  EXPECT_EQ(answer("frexp", {realatom(-0.0), address(1)}), bits(-0.0));
  EXPECT_EQ(cell[1], 0);
  EXPECT_EQ(answer("modf", {realatom(-2.5), address(5)}), bits(-0.5));
  double whole;
  std::memcpy(&whole, cell + 5, 8);
  EXPECT_EQ(whole, -2.0);
}

}  // namespace
