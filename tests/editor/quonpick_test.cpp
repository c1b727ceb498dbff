// The choosers in build/quon in a real terminal: the Open chooser walked
// over a fixture directory, the buffer chooser paged and scrolled on a small
// window, and Save-as to a table of targets with every file checked byte
// for byte afterwards, the open buffers read back through the buffer
// chooser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/pathorder.h"
#include "tests/editor/quonkit.h"
#include "tests/support/ptyterm.h"
#include "tests/support/sandbox.h"
#include "tests/support/textstr.h"

namespace {

// Waits until rows 1 to the last are exactly want (missing rows blank).
bool chooseris(PtyTerm& term, const std::vector<std::string>& want) {
  return ptywait(term, [&](const std::vector<std::string>& rows) {
    for (size_t r = 1; r < rows.size(); ++r)
      if (rows[r] != (r - 1 < want.size() ? want[r - 1] : "")) return false;
    return !rows.empty();
  });
}

// Rings the bell: more bells than before within the time limit.
bool beeps(PtyTerm& term, const std::string& keys) {
  int seen = ptybells(term);
  ptykeys(term, keys);
  return ptyrang(term, seen);
}

std::string reversed(const std::string& path) { return str(namefirst(txt(path))); }

// The buffer chooser's rows for these buffer names.
std::vector<std::string> tabsrows(const std::vector<std::string>& names) {
  std::vector<std::string> rows;
  for (const std::string& n : names) rows.push_back(reversed(n));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void mkdirs(const ScratchDir& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) ASSERT_EQ(mkdir(dir.at(n).c_str(), 0755), 0) << n;
}

TEST(QuonPick, OpenChooser) {
  ScratchDir dir;
  const std::string& d = dir.path;
  mkdirs(dir, {"w", "w/src", "w/src/deep", "many"});
  dir.put("w/a.txt", "alpha\n");
  dir.put("w/b", "bee\n");
  dir.put("w/src/inner.txt", "inner\n");
  ASSERT_EQ(mkfifo(dir.at("w/fifo").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.put("w/locked", "secret\n").c_str(), 0), 0);
  int fd = open(dir.at("w/big").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, (int64_t{1} << 30) + 1), 0);  // more than a buffer holds
  close(fd);
  for (int i = 0; i < 60; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "many/f%02d", i);
    dir.put(name, "");
  }
  // As a user who cannot read the locked file.
  PtyRun run = quon(d, {"w/a.txt"}, 40, 6);
  asnobody(run);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  ASSERT_TRUE(topis(term, "File " + d + "/w/a.txt")) << screen(term);

  // The directory of the current file; the FIFO is not listed.
  const std::vector<std::string> wrows = {"./      big", "../     locked", "src/", "a.txt", "b"};
  ptykeys(term, "\x1bo");
  ASSERT_TRUE(topis(term, "Open " + d + "/w/")) << screen(term);
  EXPECT_TRUE(chooseris(term, wrows)) << screen(term);
  // Completion, Enter into a directory.
  ptykeys(term, "s\t");
  EXPECT_TRUE(topis(term, "Open " + d + "/w/src")) << screen(term);
  ptykeys(term, "\n");
  EXPECT_TRUE(topis(term, "Open " + d + "/w/src/")) << screen(term);
  EXPECT_TRUE(chooseris(term, {"./", "../", "deep/", "inner.txt"})) << screen(term);
  // Out again over the "/": the parent listed, the directory left selected,
  // so C-n selects the entry after it.
  ptykeys(term, "\x7f");
  EXPECT_TRUE(topis(term, "Open " + d + "/w/src")) << screen(term);
  EXPECT_TRUE(chooseris(term, wrows)) << screen(term);
  // "x" continues no entry: refused, so DEL takes the "c".
  ptykeys(term, "x\x7f");
  EXPECT_TRUE(topis(term, "Open " + d + "/w/sr")) << screen(term);
  ptykeys(term, "c\x0e");
  EXPECT_TRUE(topis(term, "Open " + d + "/w/a.txt")) << screen(term);
  // Enter on an open buffer's path switches to it without reading the file.
  dir.put("w/a.txt", "changed\n");
  ptykeys(term, "\n");
  EXPECT_TRUE(topis(term, "File " + d + "/w/a.txt")) << screen(term);
  EXPECT_TRUE(rowsare(term, {"alpha,"})) << screen(term);

  // Enter on a file opens it in a new buffer.
  ptykeys(term, "\x1bo");
  ASSERT_TRUE(topis(term, "Open " + d + "/w/")) << screen(term);
  ptykeys(term, "b\n");
  EXPECT_TRUE(topis(term, "File " + d + "/w/b")) << screen(term);
  EXPECT_TRUE(rowsare(term, {"bee,"})) << screen(term);

  // A file it cannot read, and one larger than a buffer holds: a bell,
  // nothing opened, the chooser still open.
  ptykeys(term, "\x1bo");
  ASSERT_TRUE(topis(term, "Open " + d + "/w/")) << screen(term);
  ptykeys(term, "lo\t");
  ASSERT_TRUE(topis(term, "Open " + d + "/w/locked")) << screen(term);
  EXPECT_TRUE(beeps(term, "\n"));
  ptykeys(term, "\x7f\x7f\x7f\x7f\x7f\x7f" "bi\t");
  ASSERT_TRUE(topis(term, "Open " + d + "/w/big")) << screen(term);
  EXPECT_TRUE(beeps(term, "\n"));
  EXPECT_TRUE(topis(term, "Open " + d + "/w/big")) << screen(term);

  // C-r: the root, without a parent entry; DEL there rings the bell.
  ptykeys(term, "\x12");
  ASSERT_TRUE(topis(term, "Open /")) << screen(term);
  EXPECT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) {
    return rows.size() > 2 && rows[1].rfind("./", 0) == 0 && rows[2].rfind("../", 0) != 0;
  })) << screen(term);
  EXPECT_TRUE(beeps(term, "\x7f"));
  // C-x: the home directory; C-w: the current directory.
  struct stat st;
  std::string home = QUON_HOME;
  if (home.empty() || home.back() != '/') home += '/';
  if (stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) home = "/";
  ptykeys(term, "\x18");
  EXPECT_TRUE(topis(term, "Open " + home)) << screen(term);
  ptykeys(term, "\x17");
  EXPECT_TRUE(topis(term, "Open " + d + "/")) << screen(term);
  EXPECT_TRUE(chooseris(term, {"./", "../", "many/", "w/"})) << screen(term);

  // Sixty files: ten columns of two pages of five rows.
  ptykeys(term, "m\t/");
  ASSERT_TRUE(topis(term, "Open " + d + "/many/")) << screen(term);
  EXPECT_TRUE(chooseris(term, {"./  f08 f18 f28 f38 f48 f58", "../ f09 f19 f29 f39 f49 f59", "f00 f10 f20 f30 f40 f50",
                               "f01 f11 f21 f31 f41 f51", "f02 f12 f22 f32 f42 f52"}))
      << screen(term);
  struct Move {
    const char* keys;
    std::string shown;  // the prompt afterwards
  } moves[] = {
      {"\x10", d + "/many/f59"},  // C-p on the first entry: the last
      {"\x0e", d + "/many/"},     // C-n on the last: the first
      {"\x0e", d},                // "../"
      {"\x06", d + "/many/f09"},  {"\x02", d},
      {"\x06\x06", d + "/many/f19"},
      {"\x04", d + "/many/f24"},  // the second page of every column
      {"\x15", d + "/many/f19"},  {"\x1b[A", d + "/many/f18"}, {"\x1b[B", d + "/many/f19"},
      {"\x1b[C", d + "/many/f29"}, {"\x1b[D", d + "/many/f19"},
      {"\x02\x02\x10\x10", d + "/many/f59"},
      {"\x04", d + "/many/f54"},  // a page down past the end goes back a column
  };
  for (const Move& m : moves) {
    ptykeys(term, m.keys);
    EXPECT_TRUE(topis(term, "Open " + m.shown)) << testing::PrintToString(std::string(m.keys)) << "\n" << screen(term);
    if (m.shown == d + "/many/f24") {
      EXPECT_TRUE(chooseris(term, {"f03 f13 f23 f33 f43 f53", "f04 f14 f24 f34 f44 f54", "f05 f15 f25 f35 f45 f55",
                                   "f06 f16 f26 f36 f46 f56", "f07 f17 f27 f37 f47 f57"}))
          << screen(term);
    }
  }
  // C-g leaves; the buffers are those of a.txt and b alone.
  ptykeys(term, "\x07");
  EXPECT_TRUE(topis(term, "File " + d + "/w/b")) << screen(term);
  ptykeys(term, "\t");
  EXPECT_TRUE(chooseris(term, tabsrows({".", d + "/w/a.txt", d + "/w/b"}))) << screen(term);
  ptykeys(term, "\x07");
  endsbyctrlc(term);
}

TEST(QuonPick, BufferChooserPagesAndScrolls) {
  ScratchDir dir;
  const std::string& d = dir.path;
  std::vector<std::string> names = {"one", "two", "three", "four", "five"};
  for (const std::string& n : names) dir.put(n, n);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(d, names, 16, 4)));
  ASSERT_TRUE(rowsare(term, {"five"})) << screen(term);
  std::vector<std::string> all = {"."};
  for (const std::string& n : names) all.push_back(d + "/" + n);
  std::vector<std::string> rows = tabsrows(all);  // ".", five, four, one, three, two
  auto shown = [&](size_t from, size_t left) {
    std::vector<std::string> want;
    for (size_t i = from; i < from + 3 && i < rows.size(); ++i) want.push_back(rows[i].substr(std::min(left, rows[i].size()), 16));
    return want;
  };
  ptykeys(term, "\t");
  EXPECT_TRUE(chooseris(term, shown(0, 0))) << screen(term);
  // Three entries to a page: the fourth C-n is the second page's prompt row.
  ptykeys(term, "\x0e\x0e\x0e\x0e");
  EXPECT_TRUE(chooseris(term, shown(3, 0))) << screen(term);
  ptykeys(term, "\x06\x06");
  EXPECT_TRUE(chooseris(term, shown(3, 2))) << screen(term);
  ptykeys(term, "\x02");
  EXPECT_TRUE(chooseris(term, shown(3, 1))) << screen(term);
  // Enter on an entry row.
  ptykeys(term, "\x0e\n");
  EXPECT_TRUE(rowsare(term, {"one"})) << screen(term);
  // Narrowing: "x" continues no name; TAB completes "th" to the whole entry.
  ptykeys(term, "\ttx");
  EXPECT_TRUE(topis(term, "Tabs t")) << screen(term);
  ptykeys(term, "h\t");
  // The prompt scrolled so that its end shows.
  EXPECT_TRUE(topis(term, "Tabs " + rows[4].substr(rows[4].size() - 10))) << screen(term);
  ptykeys(term, "\n");
  EXPECT_TRUE(rowsare(term, {"three"})) << screen(term);
  endsbyctrlc(term);
}

// The regular files below dir, by path relative to it, with their bytes.
std::map<std::string, std::string> filesin(const std::string& dir, const std::string& rel = "") {
  std::map<std::string, std::string> out;
  for (const char* name : {"a.txt", "b.txt", "old.txt", "new.txt", "x", "x.txt", "nothing"}) {
    struct stat st;
    std::string path = dir + "/" + rel + name;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out[rel + name] = filebytes(path);
  }
  if (rel.empty())
    for (const char* sub : {"ro/", "sub/"}) out.merge(filesin(dir, sub));
  return out;
}

// One save: the files opened, the keys before ESC w, the path typed after
// C-r (which starts it at "/"), and what must hold afterwards.
struct SaveCase {
  const char* what;
  std::vector<std::string> args;
  std::string before;
  std::string typed;   // relative to the scratch directory unless it begins with "/"
  bool nobody;
  bool saved;          // left the chooser; else a bell, the chooser still open
  std::string current; // the current buffer afterwards, relative
  std::map<std::string, std::string> changed;  // files whose bytes differ from the fixture's
  std::vector<std::string> buffers;            // relative names, "." the start buffer
  std::string after;                           // keys typed once it saved
  std::string text;                            // the first row of the current buffer then
};

TEST(QuonPick, SaveAs) {
  // Into b.txt's buffer and back, leaving a typed byte in each journal.
  const std::string edits = "\tb\t\nY\ta\t\nX";
  SaveCase cases[] = {
      {"a new path", {"a.txt"}, "X", "new.txt", false, true, "new.txt", {{"new.txt", "Xalpha\n"}}, {".", "new.txt"}, "", "Xalpha,"},
      {"an existing file without a buffer", {"a.txt"}, "X", "old.txt", false, true, "old.txt",
       {{"old.txt", "Xalpha\n"}}, {".", "old.txt"}, "", "Xalpha,"},
      // Its old journal is gone: undo finds nothing to undo and the text stays.
      {"a path that has a buffer", {"b.txt", "a.txt"}, edits, "b.txt", false, true, "b.txt", {{"b.txt", "Xalpha\n"}},
       {".", "b.txt"}, "\x1f", "Xalpha,"},
      {"the current name: nothing written", {"a.txt"}, "X", "a.txt", false, true, "a.txt", {}, {".", "a.txt"}, "",
       "Xalpha,"},
      // The start buffer stays open with its text.
      {"from the start buffer", {}, "S", "new.txt", false, true, "new.txt", {{"new.txt", "S"}}, {".", "new.txt"},
       "\t.\n", "S"},
      {"a path with /./ and /../", {"a.txt"}, "X", "sub/.././new.txt", false, true, "new.txt", {{"new.txt", "Xalpha\n"}},
       {".", "new.txt"}, "", "Xalpha,"},
      {"an unwritable directory", {"a.txt"}, "X", "ro/x.txt", true, false, "a.txt", {}, {".", "a.txt"}, "", ""},
      {"a FIFO", {"a.txt"}, "X", "fifo", false, false, "a.txt", {}, {".", "a.txt"}, "", ""},
      {"a device", {"a.txt"}, "X", "/dev/null", false, false, "a.txt", {}, {".", "a.txt"}, "", ""},
      {"a dangling link: never followed", {"a.txt"}, "X", "dead", false, false, "a.txt", {}, {".", "a.txt"}, "", ""},
      {"above the root", {"a.txt"}, "X", "/../x", false, false, "a.txt", {}, {".", "a.txt"}, "", ""},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string& d = dir.path;
    mkdirs(dir, {"ro", "sub"});
    dir.put("a.txt", "alpha\n");
    dir.put("b.txt", "beta\n");
    dir.put("old.txt", "old\n");
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nothing", dir.at("dead").c_str()), 0);
    std::map<std::string, std::string> files = filesin(d);
    for (const auto& [name, bytes] : c.changed) files[name] = bytes;
    auto full = [&](const std::string& rel) { return rel == "." ? rel : d + "/" + rel; };

    PtyRun run = quon(d, c.args, 80, 8);
    if (c.nobody) asnobody(run);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, run));
    ASSERT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) { return !rows.empty() && rows[0].size() > 4; }));
    ptykeys(term, c.before);
    ASSERT_TRUE(rowsare(term, {c.args.empty() ? "S" : "Xalpha,"})) << screen(term);
    ptykeys(term, "\x1bw");
    ASSERT_TRUE(ptyshows(term, "Save /")) << screen(term);
    std::string typed = c.typed[0] == '/' ? c.typed : d + "/" + c.typed;
    ptykeys(term, "\x12" + typed.substr(1));
    ASSERT_TRUE(topis(term, "Save " + typed)) << screen(term);
    if (c.saved) {
      ptykeys(term, "\n");
      ASSERT_TRUE(topis(term, "File " + full(c.current))) << screen(term);
      if (c.after == "\x1f")
        EXPECT_TRUE(beeps(term, c.after));  // nothing to undo
      else
        ptykeys(term, c.after);
      EXPECT_TRUE(rowsare(term, {c.text})) << screen(term);
    } else {
      EXPECT_TRUE(beeps(term, "\n"));
      EXPECT_TRUE(topis(term, "Save " + typed)) << screen(term);
      ptykeys(term, "\x07");
      EXPECT_TRUE(topis(term, "File " + full(c.current))) << screen(term);
      EXPECT_TRUE(rowsare(term, {"Xalpha,"})) << screen(term);
    }
    EXPECT_EQ(filesin(d), files);
    struct stat st;
    EXPECT_TRUE(lstat(dir.at("fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    std::vector<std::string> buffers;
    for (const std::string& b : c.buffers) buffers.push_back(full(b));
    ptykeys(term, "\t");
    EXPECT_TRUE(chooseris(term, tabsrows(buffers))) << screen(term);
    ptykeys(term, "\x07");
    endsbyctrlc(term);
  }
}

}  // namespace
