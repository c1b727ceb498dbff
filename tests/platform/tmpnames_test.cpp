// Temporary names: their form, the shared buffer, and never a name that a
// file already has.
#include "platform/tmpnames.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr char digits36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The counter at the end of a name: what follows the prefix and the five
// digits of the process id.
uint64_t counterof(const std::string& name) {
  uint64_t n = 0;
  for (char c : name.substr(11)) n = n * 36 + static_cast<uint64_t>(std::strchr(digits36, c) - digits36);
  return n;
}

std::string nameat(const std::string& name, uint64_t counter) {
  std::string tail;
  do {
    tail.insert(tail.begin(), digits36[counter % 36]);
    counter /= 36;
  } while (counter > 0);
  return name.substr(0, 11) + tail;
}

TEST(TmpNames, AreFreshNamesInTmpOfBase36Digits) {
  char own[plat::tmpnamroom];
  ASSERT_EQ(plat::tmpnamnext(own), own);
  std::string name = own;
  ASSERT_EQ(name.substr(0, 6), "/tmp/q");
  ASSERT_GE(name.size(), 12u);
  EXPECT_EQ(name.find_first_not_of(digits36, 6), std::string::npos) << name;
  EXPECT_EQ(access(name.c_str(), F_OK), -1);

  char* shared = plat::tmpnamnext(nullptr);
  ASSERT_NE(shared, nullptr);
  std::string first = shared;
  EXPECT_EQ(plat::tmpnamnext(nullptr), shared);
  EXPECT_NE(std::string(shared), first);  // rewritten by the next call

  // The next two names taken by files: the one after them comes.
  uint64_t last = counterof(shared);
  std::string taken1 = nameat(shared, last + 1), taken2 = nameat(shared, last + 2);
  std::ofstream(taken1).put('x');
  std::ofstream(taken2).put('x');
  ASSERT_EQ(plat::tmpnamnext(own), own);
  EXPECT_EQ(std::string(own), nameat(shared, last + 3));
  unlink(taken1.c_str());
  unlink(taken2.c_str());
}

}  // namespace
