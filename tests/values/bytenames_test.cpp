/*
 * Tests the table that names each byte with a bracket tree and reads the name back to the byte,
 * along with the quote operations that find, read and append the elements of a bracketed text.
 * tablebytes rebuilds from the table's layout the byte each index stands for. The round-trip test
 * then checks that every index's name is numbtree of the index plus 145, that it reads back to the
 * same byte, that it stays within the length bounds, and that it is made of brackets only. Calls
 * on an empty text run in a child process and must abort in values/bytenames.cpp.
 */
#include "values/bytenames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/encoders.h"

using namespace valuekit;

namespace {

// The byte each index of the naming table stands for, written out from the
// classes of its runs. -1 for the two bracket entries, which name nothing.
std::vector<int> tablebytes() {
  // Entries left at -1 name nothing; only indices 246 and 247 are never filled.
  std::vector<int> b(256, -1);
  // 0..52, symbol codes: digits 151..160; the capitals in naming order;
  // "~" 127; "!", the at sign and "#$%^&*<>-|+/=" 128..142; "_" the blank.
  for (int i = 0; i < 10; ++i) b[i] = 151 + i;
  const int caps[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11, 12, 13, 14, 15, 16, 17, 18, 21, 19, 20, 22, 23, 26, 24, 25};
  for (int i = 0; i < 26; ++i) b[10 + i] = caps[i];
  b[36] = 127;
  for (int i = 0; i < 15; ++i) b[37 + i] = 128 + i;
  b[52] = 32;
  const std::string collation =
      "_abcdefghijklmnopqrustvwzxy0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY~!@#$%^&*<>-|+/=\\.`'\":;?(){},[]";
  // Only the first 92 of the 94 collation characters are used here, so the trailing "[" and "]"
  // get no index in this run.
  for (int i = 0; i < 92; ++i) b[53 + i] = static_cast<unsigned char>(collation[i]);
  // Here all 94 characters are used, each shifted up by 128.
  for (int i = 0; i < 94; ++i) b[145 + i] = static_cast<unsigned char>(collation[i]) + 128;
  const int brackets[] = {31, 255, 27, 28, 29, 30, 10};
  for (int i = 0; i < 7; ++i) b[239 + i] = brackets[i];
  for (int i = 0; i < 8; ++i) b[248 + i] = 143 + i;
  return b;
}

TEST(ByteNames, EveryByteAndItsNameRoundTrip) {
  std::vector<int> table = tablebytes();
  std::set<int> seen;
  std::set<std::string> names;
  for (int i = 0; i < 256; ++i) {
    if (table[i] < 0) continue;
    // No byte may appear at two indices; together with the count of 254 this means each named byte
    // appears exactly once.
    EXPECT_TRUE(seen.insert(table[i]).second) << i;
    std::string name = str(bytename(static_cast<unsigned char>(table[i])));
    // Index i is named by tree number i + 145, so the names occupy tree numbers 145 to 400.
    EXPECT_EQ(name, str(numbtree(i + 145))) << "index " << i;
    EXPECT_EQ(namebyte(txt(name)), table[i]);
    EXPECT_GE(static_cast<int64_t>(name.size()), nameleast);
    EXPECT_LE(static_cast<int64_t>(name.size()), namemost);
    EXPECT_EQ(name.find_first_not_of("[]"), std::string::npos);
    names.insert(name);
  }
  // 256 indices minus the two empty ones leaves 254 bytes, none of them a bracket.
  EXPECT_EQ(seen.size(), 254u);
  EXPECT_EQ(seen.count('['), 0u);
  EXPECT_EQ(seen.count(']'), 0u);
  EXPECT_EQ(names.size(), 254u);
  int entries = 0;
  for (TextMapNode* n = treefrst(bytenames()); n; n = treesucc(n)) ++entries;
  // The map holds 508 entries, twice the 254 named bytes.
  EXPECT_EQ(entries, 508);
}

TEST(ByteNames, NamedExamples) {
  EXPECT_EQ(str(bytename(151)), "[[][[]][[]]]");
  EXPECT_EQ(str(bytename(' ')), "[[][[][]][[]]]");
  EXPECT_EQ(str(bytename('a')), "[[[]][[][]][[]]]");
  EXPECT_EQ(str(bytename('\n')), "[[[[][]][[]]][[]][[]][]]");
  // These lines tie bytes to indices in the table: space at 52, newline at 245, 0 at 19, 255 at
  // 240, "_" at 53 and 223 at 145.
  EXPECT_EQ(str(bytename(' ')), str(numbtree(52 + 145)));
  EXPECT_EQ(str(bytename('\n')), str(numbtree(245 + 145)));
  EXPECT_EQ(str(bytename(0)), str(numbtree(19 + 145)));
  EXPECT_EQ(str(bytename(255)), str(numbtree(240 + 145)));
  EXPECT_EQ(str(bytename('_')), str(numbtree(53 + 145)));
  EXPECT_EQ(str(bytename(223)), str(numbtree(145 + 145)));
  // The bare brackets and the empty tree are not keys, and namebyte answers -1 for any text that
  // is not a name.
  EXPECT_EQ(mapfind(bytenames(), txt("[")), nullptr);
  EXPECT_EQ(mapfind(bytenames(), txt("]")), nullptr);
  EXPECT_EQ(mapfind(bytenames(), txt("[]")), nullptr);
  EXPECT_EQ(namebyte(txt("[]")), -1);
  EXPECT_EQ(namebyte(txt("a")), -1);
}

// quotestart gives the index where the last element begins, counting a bracketed element as one;
// quotelast returns a single-byte element as that byte's name and a bracketed element as it is
// written.
TEST(ByteNames, ElementOperations) {
  EXPECT_EQ(quotestart(txt("[ab]")), 2);
  EXPECT_EQ(quotestart(txt("[ab[cd]]")), 3);
  EXPECT_EQ(quotestart(txt("[[x[y]]]")), 1);
  EXPECT_EQ(str(quotelast(txt("[ab]"))), str(bytename('b')));
  EXPECT_EQ(str(quotelast(txt("[ab[cd]]"))), "[cd]");
  EXPECT_EQ(str(quotelast(txt(std::string("[a\0]", 4)))), str(bytename(0)));
  EXPECT_EQ(str(quotepush(txt("[ab]"), bytename('c'))), "[abc]");
  // A bracketed element goes in as it is written, so pushing "[]" onto "[]" gives "[[]]".
  EXPECT_EQ(str(quotepush(txt("[ab]"), txt("[cd]"))), "[ab[cd]]");
  EXPECT_EQ(str(quotepush(txt("[]"), txt("[]"))), "[[]]");
  // A one-byte element goes in as its name: it is a key too.
  EXPECT_EQ(str(quotepush(txt("[]"), txt("c"))), "[" + str(bytename('c')) + "]");
}

TEST(ByteNames, StrayBracketsComeOutAsTheirWrittenForms) {
  // A "]" without its "[" and a "[" without its "]" are elements of one byte.
  EXPECT_EQ(quotestart(txt("[a]]")), 2);
  // The stray byte comes back in a bracketed written form rather than as its table name.
  EXPECT_EQ(str(quotelast(txt("[a]]"))), "[r]");
  EXPECT_EQ(quotestart(txt("[ab[]")), 3);
  EXPECT_EQ(str(quotelast(txt("[ab[]"))), "[q]");
  EXPECT_EQ(quotestart(txt("[]]")), 1);
  EXPECT_EQ(str(quotelast(txt("[[x]"))), str(bytename('x')));  // the "[" before x is stray
}

// Both "[]" and the unclosed "[" have no element, so quotelast must abort in a child process.
TEST(ByteNames, EmptyTextHasNoLastElement) {
  for (const char* t : {"[]", "["}) {
    ChildEnd end = runchild([t] { quotelast(textcstr(t)); });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/bytenames.cpp")) << end.err;
  }
}

}  // namespace
