/*
 * Exercises the text helpers of textutil: prefix and suffix tests, search, byte classes,
 * replacement, repetition, zero-filled texts, packing bytes into a number, number formatting, bit
 * widths and path reversal. Row tables drive most cases. txt and str convert between std::string
 * and Text, so embedded zero bytes survive the round trip. Misuse is checked through failline,
 * which requires a single assertion line from textutil.cpp. Comparing two returned lines tells
 * whether two misuses trip the same check or different ones.
 */
#include "foundation/textutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


// Runs body in a child and returns its standard error, which must be one
// assertion line from textutil.cpp.
std::string failline(const std::function<void()>& body) {
  // Running the body in a child keeps its abort from ending the test process; the parent only
  // inspects how the child ended and what it wrote.
  ChildEnd end = runchild(body);
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/textutil.cpp")) << end.err;
  return end.err;
}

TEST(TextUtil, PrefixAndSuffix) {
  struct Row {
    std::string a, b;
    bool starts, ends;
  } rows[] = {
      {"abc", "", true, true},   {"", "", true, true},        {"", "a", false, false},
      {"abc", "ab", true, false}, {"abc", "bc", false, true}, {"abc", "abc", true, true},
      {"ab", "abc", false, false}, {std::string("a\0b", 3), std::string("a\0", 2), true, false},
      {"\x80x", "\x80", true, false},
  };
  // The empty affix counts as both a prefix and a suffix of every text, including the empty one.
  // The row with an embedded zero byte shows that the comparison is bounded by lengths, not by
  // terminators.
  for (const Row& r : rows) {
    EXPECT_EQ(textstarts(txt(r.a), txt(r.b)), r.starts) << r.a << " / " << r.b;
    EXPECT_EQ(textends(txt(r.a), txt(r.b)), r.ends) << r.a << " / " << r.b;
  }
}

TEST(TextUtil, FindFromAStart) {
  struct Row {
    int64_t s;
    std::string a, needle;
    int64_t found;
  } rows[] = {
      {0, "abcabc", "bc", 1}, {2, "abcabc", "bc", 4}, {5, "abcabc", "bc", -1},
      {0, "abc", "", 0},      {3, "abc", "", 3},      {3, "abc", "c", -1},
      {0, "ab", "abc", -1},   {0, "", "", 0},         {0, "", "a", -1},
      {1, "aaaa", "aa", 1},   {0, std::string("x\0y", 3), std::string("\0y", 2), 1},
  };
  // Row {1, "aaaa", "aa"} gives 1: the earliest match at or after the start wins, even though it
  // overlaps the next match.
  for (const Row& r : rows) {
    EXPECT_EQ(textfind(r.s, txt(r.a), txt(r.needle)), r.found) << r.s << " " << r.a << " / " << r.needle;
  }
  std::string below = failline([] { textfind(-1, txt("abc"), txt("a")); });
  std::string above = failline([] { textfind(4, txt("abc"), txt("a")); });
  EXPECT_NE(below, above);
}

TEST(TextUtil, ByteTests) {
  // lastbyte yields the byte as an unsigned value, so 0xff reads as 255 rather than -1; an empty
  // text aborts.
  EXPECT_EQ(lastbyte(txt("ab")), 'b');
  EXPECT_EQ(lastbyte(txt("\xff")), 255);
  failline([] { lastbyte(Text()); });

  struct Row {
    unsigned char byte;
    int count;
  } rows[] = {{0, 0}, {127, 0}, {128, 1}, {191, 1}, {192, 2}, {223, 2}, {224, 3},
              {239, 3}, {240, 4}, {247, 4}, {248, 5}, {252, 6}, {254, 7}, {255, 69}};
  // The count depends on the single byte at the index: 0 through 127 give 0, 128 through 191 give
  // 1, 192 through 223 give 2, and the table steps on from there.
  for (const Row& r : rows) EXPECT_EQ(utfcount(txt(std::string(1, static_cast<char>(r.byte))), 0), r.count) << int(r.byte);
  // An index at or past the length answers -1 instead of aborting, while a negative index aborts.
  // At index 1 of "a\xc3" only that byte is read, so the missing continuation byte does not
  // matter.
  EXPECT_EQ(utfcount(txt("ab"), 2), -1);
  EXPECT_EQ(utfcount(txt("ab"), 9), -1);
  EXPECT_EQ(utfcount(txt("a\xc3"), 1), 2);
  failline([] { utfcount(txt("ab"), -1); });

  // escptest accepts exactly two bytes: the escape byte followed by r, g or y. A lone escape, an
  // uppercase letter, a third byte or a missing escape all fail, and escpcheck aborts on such
  // input.
  for (const char* yes : {"\x1br", "\x1bg", "\x1by"}) EXPECT_TRUE(escptest(txt(yes))) << yes;
  for (const char* no : {"\x1b", "\x1bR", "\x1bry", "r", "\x1b\x1b", ""}) EXPECT_FALSE(escptest(txt(no))) << no;
  escpcheck(txt("\x1bg"));
  failline([] { escpcheck(txt("\x1bx")); });

  // localtest accepts one lowercase ASCII letter and nothing else; "{" and "`" sit just past each
  // end of a..z.
  EXPECT_TRUE(localtest(txt("a")));
  EXPECT_TRUE(localtest(txt("z")));
  for (const char* no : {"", "A", "_", "ab", "{", "`"}) EXPECT_FALSE(localtest(txt(no))) << no;
}

TEST(TextUtil, OperatorBytesAreExactlyTheTwentyTwo) {
  const std::string oper = "\n #%&'*+,-./:;<=>?\\^|@";
  ASSERT_EQ(oper.size(), 22u);
  // Every byte value from 0 to 255 is tried, so any extra or missing operator byte fails here.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(operchar(static_cast<unsigned char>(c)), oper.find(static_cast<char>(c)) != std::string::npos) << c;
  }
}

TEST(TextUtil, WordBytes) {
  // wordbyte returns normally for a lowercase letter, underscore or space, and aborts for 'A' and
  // for 200.
  for (unsigned char c : std::string("az_ ")) wordbyte(c);
  std::string upper = failline([] { wordbyte('A'); });
  std::string high = failline([] { wordbyte(200); });
  EXPECT_EQ(upper, high);  // one check covers every refused byte
}

TEST(TextUtil, Replace) {
  struct Row {
    std::string t, pattern, replacement, result;
  } rows[] = {
      {"aaa", "aa", "b", "ba"},          // no overlap
      {"xy", "", "-", "-x-y-"},          // before every byte and at the end
      {"", "", "-", "-"},
      {"", "a", "-", ""},
      {"abcabc", "b", "", "acac"},
      {"abc", "abc", "xyz", "xyz"},
      {"abc", "abcd", "x", "abc"},
      {"aXbXc", "X", "XX", "aXXbXXc"},  // the replacement is not scanned again
      {"C:\\a\\b", "\\", "/", "C:/a/b"},
      {std::string("a\0b\0", 4), std::string("\0", 1), "0", "a0b0"},
  };
  for (const Row& r : rows) EXPECT_EQ(str(textrepl(txt(r.t), txt(r.pattern), txt(r.replacement))), r.result) << r.t;
}

TEST(TextUtil, RepeatAndZeros) {
  struct Row {
    std::string t;
    int64_t n;
  } rows[] = {{"ab", 0}, {"ab", 1}, {"ab", 2}, {"ab", 3}, {"xyz", 7}, {"q", 64}, {"q", 65}, {"", 5}};
  // The expected text is built by plain concatenation. 64 and 65 copies sit either side of a power
  // of two, and the empty text repeated stays empty.
  for (const Row& r : rows) {
    std::string want;
    for (int64_t i = 0; i < r.n; ++i) want += r.t;
    EXPECT_EQ(str(textreps(txt(r.t), r.n)), want) << r.t << " x " << r.n;
  }
  Text one = txt("shared");
  // Repeating once returns a Text on the very same record, not a new buffer.
  Text same = textreps(one, 1);
  EXPECT_EQ(same.rec, one.rec);
  failline([] { textreps(txt("a"), -1); });

  for (int64_t n : {0, 1, 2, 3, 8, 1000}) {
    // zerotext(n) gives n zero bytes and also keeps a zero at index n, one past the last byte, so
    // even n = 0 has that terminator.
    Text z = zerotext(n);
    EXPECT_EQ(str(z), std::string(static_cast<size_t>(n), '\0'));
    EXPECT_EQ(textdata(z)[n], 0);
  }
  failline([] { zerotext(-1); });
}

TEST(TextUtil, BytesAsANumber) {
  // Bytes pack with the first byte lowest, so "\x01\x02" is 0x0201. Only the first eight bytes
  // count, which is why the ninth byte of the nine-byte case is absent from its expected value.
  EXPECT_EQ(bytesint(Text()), 0u);
  EXPECT_EQ(bytesint(txt("\x01")), 1u);
  EXPECT_EQ(bytesint(txt("\x01\x02")), 0x0201u);
  EXPECT_EQ(bytesint(txt("\x01\x02\x03\x04\x05\x06\x07\x08\x09")), 0x0807060504030201u);
  EXPECT_EQ(bytesint(txt("\xff\xff\xff\xff\xff\xff\xff\xff")), UINT64_MAX);
}

TEST(TextUtil, Formatting) {
  // Both signed minimums must print their full magnitude.
  EXPECT_EQ(str(inttext(0)), "0");
  EXPECT_EQ(str(inttext(-42)), "-42");
  EXPECT_EQ(str(inttext(INT32_MIN)), "-2147483648");
  EXPECT_EQ(str(longtext(INT64_MAX)), "9223372036854775807");
  EXPECT_EQ(str(longtext(INT64_MIN)), "-9223372036854775808");
  char want[99];
  int x = 0;
  // The expected pointer text comes from snprintf with %p, so it follows the C library's format.
  std::snprintf(want, sizeof want, "%p", static_cast<void*>(&x));
  EXPECT_EQ(str(ptrtext(&x)), want);
}

TEST(TextUtil, BitWidth) {
  struct Row {
    int64_t n;
    int width;
  } rows[] = {{0, 0}, {1, 1}, {-1, 1}, {2, 2}, {3, 2}, {-2, 2}, {-3, 2}, {8, 4}, {255, 8},
              {256, 9}, {INT64_MAX, 63}, {INT64_MIN, 64}, {INT64_MIN + 1, 63}};
  // The width is the bit length of the magnitude: 3 and -3 need 2 bits and 256 needs 9. INT64_MIN,
  // with magnitude 2^63, needs 64, while INT64_MIN + 1 needs 63.
  for (const Row& r : rows) EXPECT_EQ(bitwide(r.n), r.width) << r.n;
}

TEST(TextUtil, PathsByLastComponent) {
  struct Row {
    std::string path, reversed;
  } rows[] = {
      {"/a/b/c", "c/b/a"}, {"/a", "a"}, {"/", ""}, {"/a/b/", "/b/a"}, {"//a", "a/"},
      {"/home/user/notes.txt", "notes.txt/user/home"}, {"/a//b", "b//a"},
  };
  // namefirst drops the leading slash and lists the components last first; rootfirst reverses that
  // and restores the slash, so each row is checked both ways. A trailing slash gives an empty
  // first component, which turns "/a/b/" into "/b/a".
  for (const Row& r : rows) {
    EXPECT_EQ(str(namefirst(txt(r.path))), r.reversed) << r.path;
    EXPECT_EQ(str(rootfirst(txt(r.reversed))), r.path) << r.reversed;
  }
  EXPECT_EQ(str(namefirst(txt("."))), ".");
  EXPECT_EQ(str(rootfirst(txt("."))), ".");
  // An empty reversed path rebuilds the root alone, and a single name becomes a one-component
  // absolute path.
  EXPECT_EQ(str(rootfirst(txt(""))), "/");
  EXPECT_EQ(str(rootfirst(txt("a"))), "/a");
  // A last component of "." stays "." (as a whole path of "." does).
  EXPECT_EQ(str(rootfirst(txt("x/."))), "./x");
  // An empty path and a relative path are refused by different checks.
  std::string empty = failline([] { namefirst(Text()); });
  std::string relative = failline([] { namefirst(txt("a/b")); });
  EXPECT_NE(empty, relative);
}

TEST(TextUtil, DeepPathsNeedNoRecursion) {
  std::string path, reversed;
  // With 200000 components, a walk that recursed once per component would need that many stack
  // frames.
  for (int i = 0; i < 200000; ++i) path += "/d";
  Text back = namefirst(txt(path));
  // Only the leading slash is dropped, so the reversed text is exactly one byte shorter.
  ASSERT_EQ(textleng(back), static_cast<int64_t>(path.size()) - 1);
  EXPECT_EQ(str(rootfirst(back)), path);
}

}  // namespace
