/*
 * Checks the journal's record codec, its preconditions and its ordered store of records. editpack
 * lays out a number and three texts, and editnumb, edithead, edittail and editrest read them back.
 * Broken inputs must abort, and a fixture adds hand-made records beside the base record that
 * editfresh makes, then checks ordering, lookups and emptying.
 */
#include "editor/journal/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/model/editstate.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

namespace {

// Renders each byte as two upper-case hex digits, high nibble first, with one space between bytes,
// so that a record's layout can be compared as a string.
std::string hex(const Text& t) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (int64_t i = 0; i < textleng(t); ++i) {
    if (i) out += ' ';
    out += digits[textdata(t)[i] >> 4];
    out += digits[textdata(t)[i] & 15];
  }
  return out;
}

TEST(JournalCodec, PackAndReadTheFields) {
  Text p = editpack(10, txt("ab"), txt("xyz"), Text());
  // The number 10 fills the first four bytes least significant first, the same order in which
  // editword reads 01 02 03 04 as 0x04030201.
  EXPECT_EQ(hex(p), "0A 00 00 00 22 61 62 23 78 79 7A");
  EXPECT_EQ(editnumb(p), 10);
  EXPECT_EQ(str(edithead(p)), "ab");
  EXPECT_EQ(str(edittail(p)), "xyz");
  EXPECT_EQ(str(editrest(p)), "");
  // 1073741823 is 2^30 - 1, the largest number editpack takes; 2^30 itself aborts in the next
  // test, as does -1.
  Text q = editpack(1073741823, Text(), txt("x"), txt(std::string("a\0", 2)));
  EXPECT_EQ(hex(q), "FF FF FF 3F 20 21 78 61 00");
  EXPECT_EQ(editnumb(q), 1073741823);
  EXPECT_EQ(str(editrest(q)), std::string("a\0", 2));
  EXPECT_EQ(editword(txt("\x01\x02\x03\x04")), 0x04030201);
}

TEST(JournalCodec, BrokenPreconditionsAreAssertions) {
  abortline([] { editpack(int64_t{1} << 30, Text(), Text(), Text()); }, "journal.cpp");
  abortline([] { editpack(-1, Text(), Text(), Text()); }, "journal.cpp");
  // Patterns of 64 bytes never reach a record: the prompts refuse them.
  abortline([] { editpack(0, txt(std::string(64, 'a')), Text(), Text()); }, "matcher.cpp");
  abortline([] { editpack(0, Text(), txt(std::string(64, 'a')), Text()); }, "matcher.cpp");
  // editnumb refuses a six-byte text and editword a five-byte one, while editword reads a
  // four-byte text fine.
  abortline([] { editnumb(txt("123456")); }, "journal.cpp");
  abortline([] { editword(txt("12345")); }, "journal.cpp");
}

// A journal of hand-made records: order and lookups.
class JournalTree : public testing::Test {
 protected:
  void SetUp() override { editfresh("/a", ""); }
  // Puts a record for the given file and number straight into the journal's tree with logsadds,
  // with an empty payload and kind kindyank.
  EditRecord* add(const char* file, int64_t z) {
    return logsadds(EditEntry{txt(file), Text(), 0, static_cast<uint64_t>(z), kindyank});
  }
};

TEST_F(JournalTree, OrderIsFileThenNumber) {
  EditEntry a3{txt("/a"), Text(), 0, 3, 0}, a5{txt("/a"), Text(), 0, 5, 0}, b0{txt("/b"), Text(), 0, 0, 0},
      ab0{txt("/ab"), Text(), 0, 0, 0};
  EXPECT_TRUE(editless(a3, a5));
  EXPECT_TRUE(editless(a5, b0));
  EXPECT_TRUE(editless(a5, ab0));
  EXPECT_FALSE(editless(a5, a3));
  EXPECT_FALSE(editless(a3, a3));
}

TEST_F(JournalTree, HeadTailAndExactLookups) {
  // editfresh made the base record of "/a".
  EditRecord* base = editbase();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(editlast(), base);
  EXPECT_EQ(logshead(editlogs(), txt("/b")), nullptr);
  EXPECT_EQ(logstail(editlogs(), txt("/b")), nullptr);
  EditRecord* a3 = add("/a", 3);
  EditRecord* a5 = add("/a", 5);
  add("/ab", 0);
  add("/", 7);
  // editlast stays a5 although "/ab" and "/" were added later: it is the highest number of the
  // current file "/a", not the newest insert.
  EXPECT_EQ(editlast(), a5);
  EXPECT_EQ(editbase(), base);
  EXPECT_EQ(editseek(3), a3);
  EXPECT_EQ(editseek(4), nullptr);
  EXPECT_EQ(editfind(txt("/ab"), 0)->elem.numb, 0u);
  EXPECT_EQ(logstail(editlogs(), txt("/")), editfind(txt("/"), 7));
  EXPECT_EQ(treefault(editlogs()), "");
}

TEST_F(JournalTree, ErasingTheOnlyRecordEmptiesTheJournal) {
  // Dropping the base record leaves the tree null, and logsadds still accepts a record into that
  // empty journal.
  logsdrop(editbase());
  EXPECT_EQ(editlogs(), nullptr);
  add("/a", 0);
  EXPECT_NE(editlogs(), nullptr);
}

}  // namespace
