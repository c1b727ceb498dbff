// Buffers of files: the names of new buffers, making and closing buffers
// with their journal records, and C-w, ESC c and ESC n, saving failures
// included: a beep, the reason on the message line, the buffer still
// changed and the file as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "editor/files/buffiles.h"
#include "editor/journal/journal.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/msgline.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"
#include "tests/support/child.h"
#include "tests/support/sandbox.h"

namespace {

TEST(BufFiles, NewNamesInBase36) {
  struct Name {
    int64_t v;
    const char* name;
  } names[] = {
      {0, "/tmp/quon.new.000000"},
      {35, "/tmp/quon.new.00000Y"},
      {36, "/tmp/quon.new.000010"},
      {(int64_t{1} << 31) - 1, "/tmp/quon.new.YIK0YJ"},
  };
  for (const Name& n : names) EXPECT_EQ(str(namemake(n.v)), n.name) << n.v;
}

TEST(BufFiles, NameBitsFromTwoCounters) {
  auto draw = [] {
    int64_t v = 0;
    for (int i = 0; i < 31; ++i) v |= int64_t{namebit()} << i;
    return str(namemake(v));
  };
  for (uint64_t start : {0u, 1u, 2u}) {  // a counter below 2 starts at 2
    namerand = NameRand{start, 2, 1, 2, 2};
    EXPECT_EQ(draw(), "/tmp/quon.new.55RIVR") << start;
    EXPECT_EQ(namerand.count, 14u);
    EXPECT_EQ(namerand.second, 9u);
    EXPECT_EQ(namerand.pair, 2u);
    EXPECT_EQ(namerand.digits, 1u);
    EXPECT_EQ(namerand.digits2, 1u);
    EXPECT_EQ(draw(), "/tmp/quon.new.5454RG");
    EXPECT_EQ(draw(), "/tmp/quon.new.OGSZ8B");
  }
}

// The file names of the journal's records, in order.
std::string logfiles() {
  std::string s;
  for (EditRecord* x = treefrst(editlogs()); x; x = treesucc(x)) s += str(x->elem.file) + ":" + std::to_string(x->elem.numb) + " ";
  return s;
}

TEST(BufFiles, MakeAndCloseWithTheJournal) {
  TermTap tap;
  cmdsfresh("/b", "", 40, 6);
  filemake(txt("."));
  filemake(txt("/a"));
  keysfeed("xy");  // records 1 and 3 of /b
  EXPECT_EQ(logfiles(), ".:0 /a:0 /b:0 /b:1 /b:3 ");
  // A name with a buffer, or with records, is a broken invariant.
  abortline([] { filemake(txt("/a")); }, "buffiles.cpp");
  keysfeed(esc('c'));
  EXPECT_EQ(logfiles(), ".:0 /a:0 ");
  EXPECT_EQ(str(filename()), ".");
  EXPECT_EQ(str(mesgtext()), "Escape-O opens an existing file. Escape-W writes to a new file.");
  tap.take();
  keysfeed(esc('c'));  // the start buffer is never closed
  EXPECT_EQ(tap.take(), "\a");
  // Closing a buffer that is not current keeps the current one.
  fileshut(txt("/a"));
  EXPECT_EQ(str(filename()), ".");
  EXPECT_EQ(logfiles(), ".:0 ");
  fileshut(txt("."));
  EXPECT_EQ(tap.take(), "\a");
}

TEST(BufFiles, CloseBeepsWithOneBuffer) {
  TermTap tap;
  cmdsfresh("/only", "text", 40, 6);
  keysfeed(esc('c'));
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(str(filename()), "/only");
}

TEST(BufFiles, SaveWritesAndMarksUnchanged) {
  ScratchDir dir;
  std::string file = dir.put("f", "old");
  TermTap tap;
  cmdsfresh(file, "old", 40, 6);
  keysfeed(ctrl('W'));
  EXPECT_EQ(tap.take(), "\a");  // unchanged
  keysfeed("\x05!");
  tap.take();
  keysfeed(ctrl('W'));
  EXPECT_EQ(filebytes(file), "old!");
  EXPECT_TRUE(bufssame(bufsthis()));
  EXPECT_EQ(tap.take().find('\a'), std::string::npos);
  // The start buffer is marked unchanged and written nowhere.
  cmdsfresh(".", "", 40, 6);
  keysfeed("abc\x17");
  EXPECT_TRUE(bufssame(bufsthis()));
  tap.take();
  keysfeed(ctrl('W'));
  EXPECT_EQ(tap.take(), "\a");
}

// In a child, so that the names drawn in a /tmp of its own meet no one's.
void inprivtmp(const std::function<void()>& body) {
  ChildEnd end = runchild([&] {
    std::string why;
    if (!privtmp(why)) return childsay("skip: " + why);
    body();
  });
  if (end.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << end.out;
  EXPECT_EQ(end.err, "");
  EXPECT_EQ(end.out, "done") << "status " << end.status;
}

// The outcome of one step in a child: "ok", or what went wrong.
void check(bool ok, const std::string& what) {
  if (!ok) childsay(what + "; ");
}

TEST(BufFiles, NewBufferUnderAFreeName) {
  inprivtmp([] {
    TermTap tap;
    cmdsfresh(".", "", 40, 6);
    namerand = NameRand{2, 2, 1, 2, 2};
    // The first name is a dangling link, the second the name of a buffer.
    check(symlink("/tmp/nowhere", "/tmp/quon.new.55RIVR") == 0, "symlink");
    filemake(txt("/tmp/quon.new.5454RG"));
    keysfeed(esc('n'));
    check(str(filename()) == "/tmp/quon.new.OGSZ8B", "name " + str(filename()));
    check(str(mesgtext()) == "/tmp/quon.new.OGSZ8B", "message " + str(mesgtext()));
    check(access("/tmp/quon.new.OGSZ8B", F_OK) != 0, "written before the save");
    tap.take();
    keysfeed(ctrl('W'));
    check(tap.take() == "\a", "no beep for an unchanged new buffer");
    check(access("/tmp/quon.new.OGSZ8B", F_OK) != 0, "written unchanged");
    keysfeed("z\x17");
    check(filebytes("/tmp/quon.new.OGSZ8B") == "z", "not created");
    struct stat st;
    check(stat("/tmp/quon.new.OGSZ8B", &st) == 0 && (st.st_mode & 0777) == (0666 & ~static_cast<unsigned>(umask(0))),
          "mode not the umask's");
    // Saved again, it is an ordinary file: written in place.
    keysfeed("y\x17");
    check(filebytes("/tmp/quon.new.OGSZ8B") == "zy", "second save");
    childsay("done");
  });
}

// A save that fails: the bell, the reason, the buffer still changed.
struct SaveFail {
  const char* what;
  std::function<void(const std::string&)> spoil;  // done to the file's path after it was opened
  int err;
};

TEST(BufFiles, SaveFailuresKeepTheBufferChanged) {
  SaveFail fails[] = {
      {"directory in the file's place",
       [](const std::string& p) {
         unlink(p.c_str());
         mkdir(p.c_str(), 0755);
       },
       EISDIR},
      {"a full device in the file's place",
       [](const std::string& p) {
         unlink(p.c_str());
         symlink("/dev/full", p.c_str());
       },
       ENOSPC},
      {"its directory gone",
       [](const std::string& p) {
         unlink(p.c_str());
         rmdir(p.substr(0, p.rfind('/')).c_str());
       },
       ENOENT},
  };
  for (const SaveFail& f : fails) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
    std::string file = dir.put("d/f", "old");
    TermTap tap;
    cmdsfresh(file, "old", 80, 6);
    keysfeed("new ");
    f.spoil(file);
    tap.take();
    keysfeed(ctrl('W'));
    EXPECT_EQ(tap.take().substr(0, 1), "\a") << f.what;
    EXPECT_EQ(str(mesgtext()), "Cannot write " + file + ": " + std::strerror(f.err)) << f.what;
    EXPECT_FALSE(bufssame(bufsthis())) << f.what;
    EXPECT_EQ(bufnow(), "new old") << f.what;
  }
}

TEST(BufFiles, SaveOfAReadOnlyFileFails) {
  ScratchDir dir;
  std::string file = dir.put("ro", "old");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  ChildEnd end = runchild([&] {
    if (!dropuser()) return childsay("cannot drop root");
    cmdsfresh(file, "old", 80, 6);
    TermTap tap;
    keysfeed("x");
    tap.take();
    keysfeed(ctrl('W'));
    childsay(tap.take().substr(0, 1) + str(mesgtext()) + (bufssame(bufsthis()) ? " same" : " changed"));
  });
  EXPECT_EQ(end.out, "\aCannot write " + file + ": " + std::strerror(EACCES) + " changed");
  EXPECT_EQ(filebytes(file), "old");
}

TEST(BufFiles, SaveOnAFullDiskFailsBeforeTheFileChanges) {
  ScratchDir dir;
  std::string mount = dir.at("fs");
  ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
  std::string old(64 * 1024, 'o');
  ChildEnd end = runchild([&] {
    std::string why;
    if (!smallfs(mount, "256k", why)) return childsay("skip: " + why);
    std::string file = mount + "/f";
    std::string filler(192 * 1024, 'f');
    if (!(std::ofstream(file) << old) || !(std::ofstream(mount + "/filler") << filler)) return childsay("set-up");
    cmdsfresh(file, old, 80, 6);
    TermTap tap;
    keysfeed("\x1bt9999x");
    tap.take();
    keysfeed(ctrl('W'));
    childsay(tap.take().substr(0, 1) + str(mesgtext()) + (filebytes(file) == old ? " intact" : " spoiled"));
  });
  if (end.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << end.out;
  EXPECT_EQ(end.out, "\aCannot write " + mount + "/f: " + std::strerror(ENOSPC) + " intact");
}

// A small file system with a file f of 64 KiB and the rest taken by a
// filler; false when it cannot be made.
bool fullfs(const std::string& mount, const std::string& old) {
  std::string why;
  if (!smallfs(mount, "256k", why)) {
    childsay("skip: " + why);
    return false;
  }
  std::string filler(192 * 1024, 'f');
  if (!(std::ofstream(mount + "/f") << old) || !(std::ofstream(mount + "/filler") << filler)) {
    childsay("set-up");
    return false;
  }
  return true;
}

// Once a failed save is followed by one that succeeds, the message line
// shows the file's name as it does when the file is opened, not the
// failure that is over.
TEST(BufFiles, ASaveThatSucceedsShowsTheNameAgain) {
  ScratchDir dir;
  std::string mount = dir.at("fs");
  ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
  std::string old(64 * 1024, 'o');
  ChildEnd full = runchild([&] {
    if (!fullfs(mount, old)) return;
    std::string file = mount + "/f";
    cmdsfresh(file, old, 80, 6);
    TermTap tap;
    keysfeed("\x1bt9999x\x17");
    check(str(mesgtext()) == "Cannot write " + file + ": " + std::strerror(ENOSPC), "message " + str(mesgtext()));
    unlink((mount + "/filler").c_str());
    tap.take();
    keysfeed(ctrl('W'));
    check(tap.take().find('\a') == std::string::npos, "a beep");
    check(bufssame(bufsthis()), "not saved");
    check(str(mesgtext()) == file, "message " + str(mesgtext()));
    childsay("done");
  });
  if (full.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << full.out;
  EXPECT_EQ(full.out, "done");
  inprivtmp([] {
    TermTap tap;
    cmdsfresh(".", "", 80, 6);
    keysfeed("\x1bnx");
    std::string name = str(filename());
    { std::ofstream(name) << "theirs"; }
    keysfeed(ctrl('W'));
    check(str(mesgtext()) == "Cannot write " + name + ": " + std::strerror(EEXIST), "message " + str(mesgtext()));
    unlink(name.c_str());
    keysfeed(ctrl('W'));
    check(filebytes(name) == "x", "not saved");
    check(str(mesgtext()) == name, "message " + str(mesgtext()));
    childsay("done");
  });
}

// Save-as to a new path on a full file system: the chooser stays with the
// path, and no empty file is left where the attempt created one.
TEST(BufFiles, AFailedSaveAsLeavesNoNewFile) {
  ScratchDir dir;
  std::string mount = dir.at("fs");
  ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
  std::string old(64 * 1024, 'o');
  ChildEnd end = runchild([&] {
    if (!fullfs(mount, old)) return;
    std::string file = mount + "/f";
    cmdsfresh(file, old, 80, 6);
    TermTap tap;
    keysfeed("\x1bwnew.txt");
    check(str(mesgtext()) == mount + "/new.txt", "prompt " + str(mesgtext()));
    tap.take();
    keysfeed("\n");
    check(tap.take() == "\a", "no beep");
    check(str(mesgtext()) == mount + "/new.txt", "prompt " + str(mesgtext()));
    check(str(filename()) == file, "moved to " + str(filename()));
    check(access((mount + "/new.txt").c_str(), F_OK) != 0, "new.txt left behind");
    check(filebytes(file) == old, "old file spoiled");
    childsay("done");
  });
  if (end.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << end.out;
  EXPECT_EQ(end.out, "done");
}

TEST(BufFiles, NewNameThatAppearedMeanwhileIsNotWrittenThrough) {
  inprivtmp([] {
    TermTap tap;
    cmdsfresh(".", "", 80, 6);
    keysfeed("\x1bnx");
    std::string name = str(filename());
    // Someone else puts a link to their file under the predictable name.
    check(symlink("/tmp/victim", name.c_str()) == 0, "symlink");
    { std::ofstream("/tmp/victim") << "theirs"; }
    tap.take();
    keysfeed(ctrl('W'));
    check(tap.take().substr(0, 1) == "\a", "no beep");
    check(str(mesgtext()) == "Cannot write " + name + ": " + std::strerror(EEXIST), "message " + str(mesgtext()));
    check(!bufssame(bufsthis()), "buffer marked saved");
    check(filebytes("/tmp/victim") == "theirs", "written through the link");
    childsay("done");
  });
}

}  // namespace
