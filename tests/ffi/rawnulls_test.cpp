// A null address given where a built-in reads or writes raw memory (the
// memory blocks, the stores of frexp and modf, strtok_r's save cell, the
// loads and stores of the ref rows, where 2^64 is null too) never reaches
// the host, which would fault on it and take the editor down: the built-ins
// with a "none" to answer give 0 with errno EINVAL, the others "Z" with
// errno as it was. A count of 0 changes nothing about that.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "core/running.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/textstr.h"
#include "values/reals.h"

using namespace ffikit;

namespace {

TEST(RawNulls, NeverReachTheHost) {
  ASSERT_EQ(str(evaltext(txt("1"))), "1");
  unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Node at = atom(std::to_string(reinterpret_cast<intptr_t>(block)));
  Node null = atom("0");
  struct Case {
    const char* name;
    std::vector<Node> args;
    const char* answer;
    int err;  // errno after the call; 0: as it was before
  };
  const Case cases[] = {
      {"memset", {null, atom("65"), atom("4")}, "Z", 0},
      {"memset", {null, atom("65"), atom("0")}, "Z", 0},
      {"memcpy", {null, at, atom("4")}, "Z", 0},
      {"memmove", {at, null, atom("4")}, "Z", 0},
      {"memcmp", {null, at, atom("4")}, "Z", 0},
      {"memcmp", {at, null, atom("4")}, "Z", 0},
      {"bzero", {null, atom("4")}, "Z", 0},
      {"memchr", {null, atom("97"), atom("4")}, "0", EINVAL},
      {"frexp", {realatom(8.0), null}, "Z", 0},
      {"modf", {realatom(1.5), null}, "Z", 0},
      {"strtok_r", {at, blob(" "), null}, "0", EINVAL},
      {"refh", {null}, "Z", 0},
      {"refi", {null}, "Z", 0},
      {"refj", {null}, "Z", 0},
      {"refk", {null}, "Z", 0},
      {"refk", {atom("18446744073709551616")}, "Z", 0},
      {"refl", {null, atom("65")}, "Z", 0},
      {"refm", {null, atom("65")}, "Z", 0},
      {"refn", {null, atom("65")}, "Z", 0},
      {"refo", {null, atom("65")}, "Z", 0},
      {"refo", {atom("18446744073709551616"), atom("65")}, "Z", 0},
  };
  for (const Case& c : cases) {
    errno = ENOMEM;
    EXPECT_EQ(show(callwith(named(c.name), c.args)), c.answer) << c.name;
    EXPECT_EQ(errno, c.err ? c.err : ENOMEM) << c.name;
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], i + 1);
}

}  // namespace
