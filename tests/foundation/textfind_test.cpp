/*
 * Checks textfind and textrepl with row tables, where each row gives the inputs and the expected
 * index or text, and a failing row is named in the stream message. The start passed to textfind
 * may run from 0 up to the text's length. Starts of -1 and 4 on a three-byte text must each abort,
 * and the two aborts must come from different assertion lines in textfind.cpp.
 */
#include "foundation/textfind.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

TEST(TextFind, FindFromAStart) {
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
  // Row {2, "abcabc", "bc"} gives 4 because the match at 1 lies before the start. A start equal to
  // the length, 3 for "abc", is accepted, but from there only the empty needle matches.
  for (const Row& r : rows) {
    EXPECT_EQ(textfind(r.s, txt(r.a), txt(r.needle)), r.found) << r.s << " " << r.a << " / " << r.needle;
  }
  std::string below = abortline([] { textfind(-1, txt("abc"), txt("a")); }, "foundation/textfind.cpp");
  std::string above = abortline([] { textfind(4, txt("abc"), txt("a")); }, "foundation/textfind.cpp");
  EXPECT_NE(below, above);
}

TEST(TextFind, Replace) {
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
  // Matches are taken left to right and scanning resumes after each one, so "aaa" with "aa" yields
  // "ba". An empty pattern matches at every position, including the end.
  for (const Row& r : rows) EXPECT_EQ(str(textrepl(txt(r.t), txt(r.pattern), txt(r.replacement))), r.result) << r.t;
}

}  // namespace
