// The error-number table: host codes to the numbers programs see and back.
#include "platform/errnos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace {

TEST(Errnos, HostCodesBySeenNumber) {
  struct {
    int host;
    int seen;
  } const cases[] = {
      {0, 0},           {EPERM, 1},       {EAGAIN, 11},      {EINVAL, 22},        {ERANGE, 34},
      {ENOTBLK, 131},   {ETXTBSY, 139},   {EDEADLK, 36},     {ENAMETOOLONG, 38},  {EILSEQ, 42},
      {EADDRINUSE, 100}, {ECONNABORTED, 106}, {ELOOP, 114},  {ENOTSOCK, 128},     {EOPNOTSUPP, 130},
      {EOVERFLOW, 132}, {ETIMEDOUT, 138}, {ENOTRECOVERABLE, 127},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::errnoseen(c.host), c.seen) << c.host;
    EXPECT_EQ(plat::errnohost(c.seen), c.host) << c.seen;
  }
}

TEST(Errnos, CodesWithoutANumberOfTheirOwnAreOther) {
  for (int host : {EHWPOISON, ERFKILL, EKEYREVOKED, -1, 100000}) EXPECT_EQ(plat::errnoseen(host), 131) << host;
}

TEST(Errnos, NumbersWithoutAHostCodeAreRefused) {
  for (int seen : {15, 26, 35, 37, 43, 99, 141, -1}) EXPECT_EQ(plat::errnohost(seen), -1) << seen;
}

// The constants keep their numbers whatever the host calls the condition;
// the two the host spells with a code that has a number already still
// cross back to a host code of their meaning.
TEST(Errnos, TheNamedNumbersAreTheTablesOwn) {
  struct {
    int seen;
    int host;
  } const named[] = {
      {plat::seeneintr, EINTR},     {plat::seeneio, EIO},         {plat::seenenxio, ENXIO},
      {plat::seenebadf, EBADF},     {plat::seenenomem, ENOMEM},   {plat::seeneacces, EACCES},
      {plat::seenefault, EFAULT},   {plat::seenenodev, ENODEV},   {plat::seeneinval, EINVAL},
      {plat::seenenfile, ENFILE},   {plat::seenemfile, EMFILE},   {plat::seeneconnaborted, ECONNABORTED},
      {plat::seenenotsock, ENOTSOCK}, {plat::seeneopnotsupp, EOPNOTSUPP}, {plat::seeneoverflow, EOVERFLOW},
  };
  for (const auto& n : named) {
    EXPECT_EQ(plat::errnoseen(n.host), n.seen);
    EXPECT_EQ(plat::errnohost(n.seen), n.host);
  }
  EXPECT_EQ(plat::seenewouldblock, 140);
  EXPECT_EQ(plat::errnohost(plat::seenewouldblock), EWOULDBLOCK);
  EXPECT_EQ(plat::errnohost(129), ENOTSUP);
}

// Every number a host code maps to comes back as that code: no two host
// codes share a number but through the "other" number.
TEST(Errnos, TheTableIsOneToOne) {
  std::set<int> seen;
  for (int host = 0; host < 4096; ++host) {
    int s = plat::errnoseen(host);
    if (s == 131) continue;
    EXPECT_TRUE(seen.insert(s).second) << host;
    EXPECT_EQ(plat::errnohost(s), host) << host;
  }
}

// A message is the host's text for the host code of the program's number;
// a number the host has no code for gets the host's unknown-error text with
// the program's own number.
TEST(Errnos, MessagesCrossBackToTheHostsText) {
  struct {
    int seen;
    std::string text;
  } const cases[] = {
      {22, std::strerror(EINVAL)},   {132, std::strerror(EOVERFLOW)}, {131, std::strerror(ENOTBLK)},
      {140, std::strerror(EAGAIN)}, {0, std::strerror(0)},           {15, "Unknown error 15"},
      {26, "Unknown error 26"},      {-1, "Unknown error -1"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::errnotext(c.seen), c.text) << c.seen;
}

}  // namespace
