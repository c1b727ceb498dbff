// Paths: the prefix expansion, the folding of "." and ".." segments, the
// directory and file forms, and the chooser's prompt form, with the current
// directory '/w/' and the home directory '/h/'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/files/paths.h"
#include "editor/model/editstate.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

struct PathCase {
  std::string in, out;
};

class Paths : public ::testing::Test {
 protected:
  // Each test starts from the same directories, so relative inputs resolve under /w/ and a leading
  // "~/" under /h/.
  void SetUp() override {
    workpath() = txt("/w/");
    homepath() = txt("/h/");
  }
};

// Runs fn on every case with EXPECT_EQ, so one wrong case does not stop the rest; the message
// names the function and the input.
void expect(Text (*fn)(Text), const std::vector<PathCase>& cases, const char* name) {
  for (const PathCase& c : cases) EXPECT_EQ(str(fn(txt(c.in))), c.out) << name << " of '" << c.in << "'";
}

TEST_F(Paths, DirectoryForm) {
  // For example, "~/src/../doc" becomes "/h/doc/": "~/" gives /h/, ".." drops src, and a final
  // slash is added. Climbing above the root gives an empty text, and "~" counts only as a leading
  // "~/".
  expect(pathtidy,
         {{"", "/w/"},
          {"~/src/../doc", "/h/doc/"},
          {"/", "/"},
          {"/..", ""},
          {"/a//b/", "/a//b/"},
          {"/a//", "/a//"},
          {"x/./y/", "/w/x/y/"},
          {"/a/b", "/a/b/"},
          {"/a/b/..", "/a/"},
          {"/a/..", "/"},
          {"/.../.x", "/.../.x/"},
          {"~", "/w/~/"},
          {"a/~/b", "/w/a/~/b/"}},
         "pathtidy");
}

TEST_F(Paths, FileForm) {
  // Unlike the directory form, no final slash is added; "../a" climbs from /w/ to /, while
  // "../../a" goes above it and gives empty. A backslash is an ordinary byte.
  expect(pathfull,
         {{"a.txt", "/w/a.txt"},
          {"/a/./b", "/a/b"},
          {"/a/..", ""},
          {"/.", ""},
          {"/../x", ""},
          {"~", "/w/~"},
          {"~/x", "/h/x"},
          {"../a", "/a"},
          {"../../a", ""},
          {"a\\b", "/w/a\\b"},
          {"//a", "//a"}},
         "pathfull");
}

TEST_F(Paths, EitherForm) {
  // A final slash in the input picks the directory form, and no final slash picks the file form.
  expect(pathhome, {{"", "/w/"}, {"~/", "/h/"}, {"d/", "/w/d/"}, {"d", "/w/d"}, {"/..", ""}}, "pathhome");
}

TEST_F(Paths, PromptForm) {
  expect(pathfold,
         {{"/w/./", "/w/"},
          {"/w/.", "/w"},
          {"/w/../", "/"},
          {"/w/d/../e/", "/w/e"},
          {"/w/a.txt", "/w/a.txt"},
          {"/", "/"},
          {"/..", ""}},
         "pathfold");
}

TEST_F(Paths, DirectoryPartAndTrim) {
  expect(pathhead, {{"/a/b.txt", "/a/"}, {"/b.txt", "/"}, {"x/y", "/w/x/"}, {"/a/b/../c", "/a/"}}, "pathhead");
  // Keeps everything up to and including the last slash; with no slash the result is empty.
  expect(pathtrim, {{"/a/b/cd", "/a/b/"}, {"/a/", "/a/"}, {"abc", ""}, {"", ""}}, "pathtrim");
}

TEST_F(Paths, LookUpAgainstTheChooserList) {
  TextVector list;
  for (const char* item : {"a", "b/", "ac"}) listpush(list, txt(item));
  // pathlook is true only when no entry begins with the part after the last slash. An empty part
  // begins every entry, and an empty list gives true.
  EXPECT_FALSE(pathlook(txt("/w/"), list));
  EXPECT_TRUE(pathlook(txt("/w/ab"), list));
  listpush(list, txt("abc"));
  EXPECT_FALSE(pathlook(txt("/w/ab"), list));
  EXPECT_FALSE(pathlook(txt("/w/a"), list));  // an equal entry begins it too
  TextVector none;
  EXPECT_TRUE(pathlook(txt("/x"), none));
}

TEST_F(Paths, CallersKeepTheLimits) {
  // Start-up tests an empty argument and a final "/" before it asks.
  abortline([] { pathfull(txt("")); }, "paths.cpp");
  // abortline expects each call to abort with a message naming paths.cpp.
  abortline([] { pathfull(txt("/a/")); }, "paths.cpp");
  abortline([] { pathhead(txt("/.")); }, "paths.cpp");
}

}  // namespace
