// The choosers in a headless editor: the order and content of the
// directory listings over a fixture directory, the column layout, the
// selection keys, the Save chooser's path of the selection, backing out of
// a directory, and the buffer chooser's positions, typing, completion and
// Enter. The terminal tests (quonpick_test.cpp) run them in the real
// program.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/choosers/bufpick.h"
#include "editor/choosers/choosers.h"
#include "editor/choosers/listings.h"
#include "editor/choosers/saveas.h"
#include "editor/files/buffiles.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/frame.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"
#include "tests/support/sandbox.h"

namespace {

std::vector<std::string> listnow() {
  std::vector<std::string> out;
  for (int64_t i = 0; i < picklist().size; ++i) out.push_back(str(listitem(picklist(), i)));
  return out;
}

void listset(const std::vector<std::string>& entries, int64_t wide) {
  picklist() = TextVector();
  for (const std::string& e : entries) listpush(picklist(), txt(e));
  pickwide = wide;
  pickspot = 0;
}

TEST(Choosers, FileOrder) {
  std::vector<std::string> names = {"b", "src/", "a.txt", "../", "./", "a-b/", "a/", "A", "ab", "a", "..x/", ".h"};
  listset(names, 0);
  listsort(picklist(), fileless);
  // A directory's "/" does not take part: "a" is a prefix of "a-b".
  EXPECT_EQ(listnow(), (std::vector<std::string>{"./", "../", "..x/", "a/", "a-b/", "src/", ".h", "A", "a", "a.txt", "ab",
                                                 "b"}));
  for (const std::string& a : names) EXPECT_FALSE(fileless(txt(a), txt(a))) << a;
  EXPECT_TRUE(fileless(txt("z/"), txt("a")));
  EXPECT_FALSE(fileless(txt("a"), txt("z/")));
}

TEST(Choosers, ListingsOfADirectory) {
  ScratchDir dir;
  std::string w = dir.at("w");
  ASSERT_EQ(mkdir(w.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((w + "/src").c_str(), 0755), 0);
  dir.put("w/a.txt", "a");
  dir.put("w/b", "b");
  ASSERT_EQ(mkfifo((w + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("src", (w + "/lsrc").c_str()), 0);      // a directory, as opening it finds it
  ASSERT_EQ(symlink("a.txt", (w + "/la").c_str()), 0);      // a file alike
  ASSERT_EQ(symlink("nothing", (w + "/dead").c_str()), 0);  // nothing: left out
  TermTap quiet;
  cmdsfresh("/f", "", 80, 25);

  openlist(txt(w + "/src/.."));
  EXPECT_EQ(str(seektext()), w + "/");
  EXPECT_EQ(listnow(), (std::vector<std::string>{"./", "../", "lsrc/", "src/", "a.txt", "b", "la"}));
  EXPECT_EQ(pickwide, 5);
  savelist(txt(w + "/"));
  EXPECT_EQ(str(seektext()), w + "/");
  EXPECT_EQ(listnow(), (std::vector<std::string>{".", "..", "lsrc", "src"}));
  EXPECT_EQ(pickwide, 4);

  // A directory without subdirectories: ".." sets the width.
  savelist(txt(w + "/src"));
  EXPECT_EQ(listnow(), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(pickwide, 2);
  // A directory that cannot be read lists itself and its parent.
  openlist(txt(w + "/none"));
  EXPECT_EQ(listnow(), (std::vector<std::string>{"./", "../"}));
  EXPECT_EQ(pickwide, 3);
  savelist(txt(w + "/none/"));
  EXPECT_EQ(listnow(), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(pickwide, 2);

  // The root has no parent entry; a path above it lists the root.
  for (const char* root : {"/", "/..", "/../../"}) {
    openlist(txt(root));
    EXPECT_EQ(str(seektext()), "/") << root;
    EXPECT_EQ(listnow()[0], "./");
    EXPECT_TRUE(listnow().size() < 2 || listnow()[1] != "../") << root;
    savelist(txt(root));
    EXPECT_EQ(str(seektext()), "/") << root;
    EXPECT_TRUE(listnow().size() < 2 || listnow()[1] != "..") << root;
  }
}

TEST(Choosers, ColumnLayout) {
  struct Case {
    int64_t cols, rows, n, w;
    PickGrid want;
  } cases[] = {
      {80, 25, 30, 10, {24, 24, 7, 11}},  // only columns 0 and 1 hold entries
      {80, 25, 3, 10, {24, 24, 3, 35}},   // three columns spread over the screen
      {20, 4, 20, 5, {3, 9, 3, 7}},       // three pages to a column
      {10, 4, 5, 30, {3, 6, 1, 31}},      // wider than the screen: one column
      {80, 25, 2, 2, {24, 24, 2, 78}},    // "." and "..": the second column ends at the edge
  };
  for (const Case& c : cases) {
    termcols = c.cols;
    termrows = c.rows;
    PickGrid g = pickgrid(c.n, c.w);
    EXPECT_EQ(g.rows, c.want.rows) << c.n;
    EXPECT_EQ(g.band, c.want.band) << c.n;
    EXPECT_EQ(g.cols, c.want.cols) << c.n;
    EXPECT_EQ(g.wide, c.want.wide) << c.n;
  }
}

TEST(Choosers, SelectionKeys) {
  cmdsfresh("/f", "", 20, 4);
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("e" + std::to_string(i));
  struct Step {
    int64_t from;
    const char* key;
    int64_t to;
  } steps[] = {
      {0, "\x10", 19},   {19, "\x0e", 0},    {0, "\x1b[A", 19}, {19, "\x1b[B", 0},  // wrapping at both ends
      {4, "\x06", 13},   {13, "\x06", 13},   {13, "\x02", 4},   {4, "\x02", 4},     {4, "\x1b[C", 13}, {13, "\x1b[D", 4},
      {4, "\x04", 7},    {7, "\x04", 10},    {19, "\x04", 13},  // past the end: back a column
      {4, "\x15", 1},    {1, "\x15", 1},
      {25, "\x0e", 0},  // an index past the list is taken back into it first
  };
  for (const Step& s : steps) {
    listset(many, 5);
    pickspot = s.from;
    EXPECT_TRUE(pickmove(txt(s.key)));
    EXPECT_EQ(pickspot, s.to) << s.from << " " << testing::PrintToString(std::string(s.key));
  }
  EXPECT_FALSE(pickmove(txt("x")));
  // One column: a page down past the end stops on the last entry.
  termcols = 10;
  listset({"a", "b", "c", "d", "e"}, 30);
  pickspot = 3;
  pickmove(txt("\x04"));
  EXPECT_EQ(pickspot, 4);
}

TEST(Choosers, SavePathOfTheSelection) {
  cmdsfresh("/f", "", 20, 6);
  struct Case {
    const char* dir;
    const char* entry;
    const char* path;
  } cases[] = {
      {"/a/b/", ".", "/a/b/"}, {"/a/b/", "..", "/a"}, {"/a/b/", "c", "/a/b/c"},
      {"/a/", "..", ""},  // Enter turns it into the root
      {"/", ".", "/"},         {"/a/", "d/", "/a/d"},
  };
  for (const Case& c : cases) {
    listset({"x", c.entry}, 2);
    pickspot = 1;
    seektext() = txt(c.dir);
    EXPECT_EQ(str(pickpath()), c.path) << c.dir << c.entry;
  }
}

TEST(Choosers, BackingOutOfADirectory) {
  ScratchDir dir;
  std::string w = dir.at("w");
  ASSERT_EQ(mkdir(w.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((w + "/src").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((w + "/sub").c_str(), 0755), 0);
  dir.put("w/a", "a");
  TermTap quiet;
  cmdsfresh("/f", "", 20, 6);
  pickback(txt(w + "/sub/"), openlist, true);
  EXPECT_EQ(str(seektext()), w + "/");
  EXPECT_EQ(str(listitem(picklist(), pickspot)), "sub/");
  pickback(txt(w + "/src/"), savelist, false);
  EXPECT_EQ(str(listitem(picklist(), pickspot)), "src");
  // A name the parent does not hold (any more) selects the first entry.
  pickback(txt(w + "/gone/"), openlist, true);
  EXPECT_EQ(pickspot, 0);
}

// A headless editor with the start buffer current and buffers of these
// names besides.
void tabsfresh(const std::vector<std::string>& names, int64_t cols, int64_t rows) {
  cmdsfresh(".", "", cols, rows);
  for (const std::string& name : names) filemake(txt(name));
}

TEST(Choosers, BufferChooserExample) {
  TermTap quiet;
  tabsfresh({"/w/a.txt", "/v/a.c"}, 40, 8);
  keysfeed("\t");
  EXPECT_EQ(listnow(), (std::vector<std::string>{".", "a.c/v", "a.txt/w"}));
  EXPECT_EQ(pickwide, 8);
  keysfeed("\x0e\x0e");
  keysfeed("a.t");
  EXPECT_EQ(pickspot, 0);
  EXPECT_EQ(str(mesgtext()), "a.t");
  keysfeed("q");  // no entry continues it
  EXPECT_EQ(str(mesgtext()), "a.t");
  keysfeed("\t");
  EXPECT_EQ(str(mesgtext()), "a.txt/w");
  keysfeed("\n");
  EXPECT_EQ(str(filename()), "/w/a.txt");
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(str(mesgtext()), "/w/a.txt");

  struct Case {
    const char* keys;
    const char* prompt;  // afterwards, the chooser still open
  } cases[] = {
      {"a\t", "a."},      // the common beginning of a.c/v and a.txt/w
      {"\t", ""},         // "." shares no first byte with the others
      {"a\n", "a.c/v"},   // names no buffer: completed to the first entry
      {"ab\x7f", ""},     // "b" refused, then the "a" goes
      {"zz/", ""},
  };
  for (const Case& c : cases) {
    keysfeed("\x07\t");
    keysfeed(c.keys);
    EXPECT_EQ(str(mesgtext()), c.prompt) << c.keys;
    EXPECT_EQ(str(keysheld()), "\t") << c.keys;
  }
  // Enter on an entry row: the second entry.
  keysfeed("\x07\t\x0e\x0e\n");
  EXPECT_EQ(str(filename()), "/v/a.c");
  // DEL on an empty prompt rings the bell.
  TermTap tap;
  keysfeed("\t\x7f");
  EXPECT_NE(tap.take().find('\x07'), std::string::npos);
  keysfeed(ctrl('G'));
}

TEST(Choosers, BufferChooserPositions) {
  TermTap quiet;
  struct Count {
    int64_t rows, n, positions;
  } counts[] = {{4, 1, 2}, {4, 3, 4}, {4, 4, 6}, {4, 7, 10}, {2, 3, 6}};
  for (const Count& c : counts) {
    std::vector<std::string> names;
    for (int64_t i = 1; i < c.n; ++i) names.push_back("/n" + std::to_string(i));
    tabsfresh(names, 20, c.rows);
    keysfeed("\t");
    EXPECT_EQ(tabscount(), c.positions) << c.rows << " " << c.n;
    // C-n goes round every position and back to the prompt row.
    for (int64_t p = 1; p <= c.positions; ++p) {
      keysfeed(ctrl('N'));
      EXPECT_EQ(pickspot, p % c.positions);
    }
    keysfeed(ctrl('P'));
    EXPECT_EQ(pickspot, c.positions - 1);
    keysfeed(ctrl('G'));
  }
  // C-h goes back to the prompt row of the page; a typed byte to the first.
  tabsfresh({"/a", "/b", "/c"}, 20, 4);
  keysfeed("\t\x0e\x0e\x0e\x0e\x0e");
  EXPECT_EQ(pickspot, 5);
  keysfeed(ctrl('H'));
  EXPECT_EQ(pickspot, 4);
  keysfeed("\x0e" "c");
  EXPECT_EQ(pickspot, 0);
  EXPECT_EQ(str(mesgtext()), "c");
  keysfeed(ctrl('G'));
}

TEST(Choosers, BufferChooserAfterTheScreenGrew) {
  TermTap quiet;
  tabsfresh({"/a", "/b", "/c"}, 20, 3);
  keysfeed("\t\x10");  // the last position: entry 3 on the second page
  EXPECT_EQ(pickspot, 5);
  termrows = 6;  // now row 5 of the first page, past the four entries
  framrenew();
  TermTap tap;
  keysfeed("\n");
  EXPECT_NE(tap.take().find('\x07'), std::string::npos);
  EXPECT_EQ(str(keysheld()), "\t");
  EXPECT_EQ(str(filename()), ".");
  keysfeed("\x10\n");  // back to the last entry, which opens
  EXPECT_EQ(str(filename()), "/c");
}

TEST(Choosers, BufferChooserScrollsSideways) {
  TermTap quiet;
  tabsfresh({"/dir/name"}, 7, 4);  // pickwide 9: two bytes of scroll
  keysfeed("\t");
  for (int64_t want : {1, 2, 2}) {
    keysfeed(ctrl('F'));
    EXPECT_EQ(tabsleft, want);
  }
  keysfeed("\x02\x02\x02");
  EXPECT_EQ(tabsleft, 0);
  keysfeed(ctrl('G'));
  tabsfresh({"/d/n"}, 20, 4);
  keysfeed("\t\x06");
  EXPECT_EQ(tabsleft, 0);
  keysfeed(ctrl('G'));
}

}  // namespace
