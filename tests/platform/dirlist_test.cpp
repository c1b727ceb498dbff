// Directory listings as programs see them: the record filled field by
// field, the look-ahead hash in d_off, the entry types, and the registry
// that refuses every address that is no live handle.
#include "platform/dirlist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/records.h"
#include "tests/support/child.h"
#include "tests/support/dirnames.h"
#include "tests/support/sandbox.h"

namespace {

using plat::recdload;

// Reads a field by its offset and width. A 4-byte field is sign-extended through int32_t, so a
// stored 0xFFFFFFFF gives -1, while wider fields come back as loaded.
int64_t field(const unsigned char* rec, const plat::RecdField& f) {
  auto v = recdload(rec + f.offset, static_cast<int>(f.width));
  // The signed fields are 32 bits wide.
  if (f.width == 4) return static_cast<int32_t>(v);
  return static_cast<int64_t>(v);
}

// The name is read as a 0-terminated string from its offset, so the record must hold the 0 after
// it.
std::string entryname(const unsigned char* rec) { return reinterpret_cast<const char*>(rec + plat::dname.offset); }

int32_t hashof(const std::string& name) {
  return plat::dirshash(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

// The hash over UTF-16 units given as they are.
int32_t unitshash(const std::vector<uint32_t>& units) {
  // Starts at 5381 and takes h * 33 + u for each unit, wrapping in 32 bits, then clears bit 31.
  // For "a" that is 5381 * 33 + 97 = 177670, the value checked below.
  uint32_t h = 5381;
  for (uint32_t u : units) h = h * 33 + u;
  return static_cast<int32_t>(h & 0x7FFFFFFF);
}

TEST(DirHash, ReadsNamesAsUtf16Units) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<uint32_t> units;
  } cases[] = {
      {"ASCII", "a", {'a'}},
      {"dots", "..", {'.', '.'}},
      {"two-byte", "\xC3\xA9", {0xE9}},
      {"three-byte", "\xE2\x82\xAC", {0x20AC}},
      {"a pair of surrogates", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"a stray byte", "a\xFF" "b", {'a', 0xFF, 'b'}},
      {"a sequence cut short", "\xE2\x82" "a", {0xE2, 0x82, 'a'}},
      {"an overlong form", "\xC0\xAF", {0xC0, 0xAF}},
      {"an encoded surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
      {"up to a 0", std::string("ab\0c", 4), {'a', 'b'}},
  };
  // Well-formed UTF-8 hashes as the UTF-16 units it decodes to, with a character past U+FFFF as
  // two surrogates. Any byte outside a well-formed sequence counts as one unit of its own value,
  // and the name ends at the first 0 byte.
  for (const Case& c : cases) EXPECT_EQ(hashof(c.name), unitshash(c.units)) << c.what;
  EXPECT_EQ(hashof("a"), 177670);
  // At most 260 units count, a pair of surrogates cut after its first.
  std::string longname(259, 'x');
  // 259 x's then "yz" make 261 units, and only the first 260 count, so the z is dropped.
  EXPECT_EQ(hashof(longname + "yz"), hashof(longname + "y"));
  std::vector<uint32_t> units(259, 'x');
  units.push_back(0xD83D);
  // 259 x's and a four-byte character make 261 units, so only the high surrogate 0xD83D is kept.
  EXPECT_EQ(hashof(longname + "\xF0\x9F\x98\x80"), unitshash(units));
  EXPECT_GE(hashof(longname), 0);  // bit 31 cleared
}

// One directory holding "a", listed to the end.
TEST(DirList, ListsEveryEntryWithTheHashOfTheNextAndThenNothing) {
  ScratchDir dir;
  dir.put("a", "");
  // dirnames gives the names in the order the listing is compared against, index by index. The
  // three names are the directory itself, its parent and "a".
  std::vector<std::string> want = dirnames(dir.path);
  ASSERT_EQ(want.size(), 3u);

  // The handle that dirsopen answers is also the record that each dirsnext fills, and its state
  // field is already set on open.
  unsigned char* h = plat::dirsopen(dir.path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_NE(recdload(h + plat::dirstate.offset, 8), 0u);
  for (size_t i = 0; i < want.size(); ++i) {
    errno = 0;
    // dirsnext takes the handle as an integer and answers the same address while entries remain,
    // leaving errno at 0.
    ASSERT_EQ(plat::dirsnext(reinterpret_cast<uintptr_t>(h)), h) << i;
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(entryname(h), want[i]);
    EXPECT_EQ(field(h, plat::dnamlen), static_cast<int64_t>(want[i].size()));
    // d_off looks ahead: it holds the hash of the next entry's name, and dirslast on the last
    // entry.
    EXPECT_EQ(field(h, plat::doff), i + 1 < want.size() ? hashof(want[i + 1]) : plat::dirslast);
    // Every record gives length 296 and inode 0. "a" is a plain file, so it is dirsother, and the
    // two dot entries are folders.
    EXPECT_EQ(field(h, plat::dreclen), 296);
    EXPECT_EQ(field(h, plat::dino), 0);
    EXPECT_EQ(field(h, plat::dtype), want[i] == "a" ? plat::dirsother : plat::dirsfolder);
  }
  // The padding was never written: the record came zero-filled.
  for (uint64_t at : {10, 11, 12, 13, 14, 15, 289, 295}) EXPECT_EQ(h[at], 0) << at;
  for (int later = 0; later < 3; ++later) {
    errno = 0;
    // Past the end, dirsnext answers null without setting errno, however often it is asked, and
    // the record keeps the last entry.
    EXPECT_EQ(plat::dirsnext(reinterpret_cast<uintptr_t>(h)), nullptr);
    EXPECT_EQ(errno, 0);
  }
  EXPECT_EQ(entryname(h), "a");  // the record unchanged at the end
  // Closing a live handle answers 0.
  EXPECT_EQ(plat::dirsshut(reinterpret_cast<uintptr_t>(h)), 0);
}

TEST(DirList, GivesEachKindOfEntryItsType) {
  ScratchDir dir;
  dir.put("file", "x");
  ASSERT_EQ(mkdir(dir.at("folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink("folder", dir.at("link").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir.at("devlink").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0644), 0);
  // Links are not followed, whatever they point at.
  const std::pair<std::string, int32_t> want[] = {{".", plat::dirsfolder},   {"file", plat::dirsother},
                                                  {"folder", plat::dirsfolder}, {"link", plat::dirslink},
                                                  {"devlink", plat::dirslink},  {"fifo", plat::dirsother}};
  unsigned char* h = plat::dirsopen(dir.path.c_str());
  ASSERT_NE(h, nullptr);
  std::vector<std::pair<std::string, int32_t>> got;
  while (plat::dirsnext(reinterpret_cast<uintptr_t>(h))) got.emplace_back(entryname(h), field(h, plat::dtype));
  plat::dirsshut(reinterpret_cast<uintptr_t>(h));
  // The listing order is not assumed: each expected pair only has to appear somewhere in what was
  // read.
  for (const auto& w : want) EXPECT_NE(std::find(got.begin(), got.end(), w), got.end()) << w.first;

  // /dev/null is a device file, so its entry carries dirsdevice.
  h = plat::dirsopen("/dev");
  ASSERT_NE(h, nullptr);
  // The value stays -1 if no entry named null is seen, which makes the check below fail.
  int32_t null = -1;
  while (plat::dirsnext(reinterpret_cast<uintptr_t>(h)))
    if (entryname(h) == "null") null = static_cast<int32_t>(field(h, plat::dtype));
  plat::dirsshut(reinterpret_cast<uintptr_t>(h));
  EXPECT_EQ(null, plat::dirsdevice);
}

TEST(DirList, ReadsAndClosesOnlyLiveHandles) {
  ScratchDir dir;
  unsigned char* h = plat::dirsopen(dir.path.c_str());
  ASSERT_NE(h, nullptr);
  // What a program can write there is never read back.
  std::memset(h + plat::dirstate.offset, 0x5A, plat::dirstate.width);
  EXPECT_EQ(plat::dirsnext(reinterpret_cast<uintptr_t>(h)), h);
  auto live = reinterpret_cast<uintptr_t>(h);
  EXPECT_EQ(plat::dirsshut(live), 0);
  // Once the handle is shut, its own address is refused just like null, an address 8 bytes past
  // it, an arbitrary number and all ones. For each, dirsnext answers null and dirsshut answers -1,
  // both with EBADF.
  const uintptr_t dead[] = {0, live, live + 8, 12345, ~uintptr_t{0}};
  for (uintptr_t d : dead) {
    errno = 0;
    EXPECT_EQ(plat::dirsnext(d), nullptr) << d;
    EXPECT_EQ(errno, EBADF) << d;
    errno = 0;
    EXPECT_EQ(plat::dirsshut(d), -1) << d;
    EXPECT_EQ(errno, EBADF) << d;
  }
}

TEST(DirList, RefusesPathsItCannotList) {
  ScratchDir dir;
  std::string file = dir.put("file", "x");
  struct Case {
    const char* path;
    int err;
  } cases[] = {
      {nullptr, ENOENT},
      {"", ENOENT},
      {"/nowhere/at/all", ENOENT},
      {file.c_str(), ENOTDIR},
  };
  // A null path, an empty path and a missing path each give ENOENT, and a regular file gives
  // ENOTDIR, each with a null handle.
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(plat::dirsopen(c.path), nullptr) << (c.path ? c.path : "null");
    EXPECT_EQ(errno, c.err) << (c.path ? c.path : "null");
  }
  std::string shut = dir.at("shut");
  // Mode 0 takes every permission from the folder, but only a user without root's powers is held
  // to it.
  ASSERT_EQ(mkdir(shut.c_str(), 0), 0);
  // Root lists it all the same: a user without root's powers asks.
  ChildEnd end = runchild([&] {
    // If dropping to another user fails, the child says "root", which cannot equal the expected
    // text, so the case fails instead of passing unchecked.
    if (!dropuser()) return childsay("root");
    errno = 0;
    childsay(plat::dirsopen(shut.c_str()) ? "opened" : std::to_string(errno));
  });
  EXPECT_EQ(end.out, std::to_string(EACCES));
}

}  // namespace
