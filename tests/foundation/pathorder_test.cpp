/*
 * Checks that namefirst turns an absolute path into its components in reverse order, joined by
 * "/", and that rootfirst turns that form back into the path. The table runs both ways, so each
 * row checks a round trip. Edge cases cover ".", the empty text and a bare name. Empty and
 * relative input must each abort at its own assertion line. A 200000-component path shows that
 * deep paths are handled.
 */
#include "foundation/pathorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

TEST(PathOrder, PathsByLastComponent) {
  struct Row {
    std::string path, reversed;
  } rows[] = {
      {"/a/b/c", "c/b/a"}, {"/a", "a"}, {"/", ""}, {"/a/b/", "/b/a"}, {"//a", "a/"},
      {"/home/user/notes.txt", "notes.txt/user/home"}, {"/a//b", "b//a"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(str(namefirst(txt(r.path))), r.reversed) << r.path;
    EXPECT_EQ(str(rootfirst(txt(r.reversed))), r.path) << r.reversed;
  }
  // A whole path of "." passes through both functions unchanged. rootfirst of the empty text gives
  // "/", and of a single name it puts "/" in front.
  EXPECT_EQ(str(namefirst(txt("."))), ".");
  EXPECT_EQ(str(rootfirst(txt("."))), ".");
  EXPECT_EQ(str(rootfirst(txt(""))), "/");
  EXPECT_EQ(str(rootfirst(txt("a"))), "/a");
  // A last component of "." stays "." (as a whole path of "." does).
  EXPECT_EQ(str(rootfirst(txt("x/."))), "./x");
  // abortline returns the assertion line of each abort, so comparing them shows that an empty text
  // and a relative path fail on different checks in pathorder.cpp.
  std::string empty = abortline([] { namefirst(Text()); }, "foundation/pathorder.cpp");
  std::string relative = abortline([] { namefirst(txt("a/b")); }, "foundation/pathorder.cpp");
  EXPECT_NE(empty, relative);
}

TEST(PathOrder, DeepPathsNeedNoRecursion) {
  std::string path, reversed;
  for (int i = 0; i < 200000; ++i) path += "/d";
  Text back = namefirst(txt(path));
  // The reversed form drops only the leading slash: 200000 "/d" pairs make 400000 bytes, and the
  // reversed form has 399999.
  ASSERT_EQ(textleng(back), static_cast<int64_t>(path.size()) - 1);
  EXPECT_EQ(str(rootfirst(back)), path);
}

}  // namespace
