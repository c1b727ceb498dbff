// The editor itself, build/quon, in a real terminal: started on files as a
// user starts it, keys typed, the screen read back, files checked after
// saving, the terminal kept through programs that change it, stops and
// windows too small to draw in, and the terminal as it was once it ends,
// also when start-up refuses an argument.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/fault.h"
#include "editor/commands/quips.h"
#include "platform/crand.h"
#include "tests/editor/quonkit.h"
#include "tests/support/child.h"
#include "tests/support/ptyterm.h"
#include "tests/support/sandbox.h"

namespace {

const std::string hint = "Escape-O_opens_an_existing_file._Escape-W_writes_to_a_new_file.";

TEST(Quon, EditUndoSaveThroughALink) {
  ScratchDir dir;
  std::string file = dir.put("notes.txt", "abc\n0123456789ABCDEFGHIJ0123456789\nend\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(link(file.c_str(), dir.at("hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("notes.txt", dir.at("link.txt").c_str()), 0);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"link.txt"})));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ASSERT_TRUE(rowsare(term, {"abc,", "0123456789ABCDEFGHIJ", "0123456789,", "end,"})) << screen(term);

  // Insert, overwrite, then one byte in input mode 1 and one in mode 2.
  ptykeys(term, "Z\x18Y\x18\x1br" "a\x1bgj\x1by");
  ASSERT_TRUE(rowsare(term, {"ZYaJbc,", "0123456789ABCDEFGHIJ", "0123456789,", "end,"})) << screen(term);
  // Down twice, to the same column of the long line's second row.
  ptykeys(term, "\x0e\x0e!");
  ASSERT_TRUE(rowsare(term, {"ZYaJbc,", "0123456789ABCDEFGHIJ", "0123!456789,", "end,"})) << screen(term);
  // Two kills take the rest of the row and the newline; pasted at the end.
  ptykeys(term, "\x0b\x0b\x05\x06");
  ptykeys(term, std::string(1, '\0'));
  ASSERT_TRUE(rowsare(term, {"ZYaJbc,", "0123456789ABCDEFGHIJ", "0123!end,", "456789,"})) << screen(term);
  ptykeys(term, "\x1f");
  ASSERT_TRUE(rowsare(term, {"ZYaJbc,", "0123456789ABCDEFGHIJ", "0123!end,"})) << screen(term);
  ptykeys(term, "\x12");
  ASSERT_TRUE(rowsare(term, {"ZYaJbc,", "0123456789ABCDEFGHIJ", "0123!end,", "456789,"})) << screen(term);

  ptykeys(term, "\x17");
  std::string want = std::string("ZY\xe1\0bc\n", 7) + "0123456789ABCDEFGHIJ0123!end\n456789\n";
  for (int tries = 0; tries < 500 && filebytes(file) != want; ++tries) usleep(20000);
  EXPECT_EQ(filebytes(file), want);
  EXPECT_EQ(filebytes(dir.at("hard.txt")), want);
  struct stat st, ln;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  ASSERT_EQ(lstat(dir.at("link.txt").c_str(), &ln), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_TRUE(S_ISLNK(ln.st_mode));

  // Too small to draw, then back: the same screen again.
  ptysize(term, 5, 12);  // room for the whole message
  ASSERT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) { return !rows.empty() && rows[0] == "Quon"; }))
      << screen(term);
  ptysize(term, 20, 8);
  EXPECT_TRUE(rowsare(term, {"ZYaJbc,", "0123456789ABCDEFGHIJ", "0123!end,", "456789,"})) << screen(term);
  endsbyctrlc(term);
}

TEST(Quon, NewFileIsCreatedOnItsFirstSave) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {}, 80, 6)));
  ASSERT_TRUE(ptyshows(term, "Quon " + hint)) << screen(term);
  ptykeys(term, "\x1bn");
  ASSERT_TRUE(ptyshows(term, "File /tmp/quon.new.")) << screen(term);
  std::string row = ptyscreen(term)[0];
  std::string name = row.substr(5);
  ASSERT_EQ(name.size(), 20u) << row;
  int bells = ptybells(term);
  ptykeys(term, "\x17");
  EXPECT_TRUE(ptyrang(term, bells)) << "no beep for an unchanged new buffer";
  EXPECT_NE(access(name.c_str(), F_OK), 0) << "written unchanged";
  ptykeys(term, "q\x17");
  for (int tries = 0; tries < 500 && filebytes(name) != "q"; ++tries) usleep(20000);
  EXPECT_EQ(filebytes(name), "q");
  unlink(name.c_str());
  // ESC c closes it: the start buffer again.
  ptykeys(term, "\x1b" "c");
  EXPECT_TRUE(ptyshows(term, "Quon " + hint)) << screen(term);
  endsbyctrlc(term);
}

// One start-up that must fail: its arguments, how it is run, and what it
// must say with which status.
struct StartFail {
  const char* what;
  std::vector<std::string> args;
  bool cwdgone;  // started in a directory removed since
  bool asnobody;
  bool heldless;  // under limits that leave no room for a file of 2^30 bytes
  std::string message;
  int status;
};

TEST(Quon, StartUpFailuresLeaveTheTerminalAlone) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.at("p").c_str(), 0644), 0);
  std::string locked = dir.put("locked", "x");
  ASSERT_EQ(chmod(locked.c_str(), 0200), 0);
  std::string big = dir.sized("big", (int64_t{1} << 30) + 1);
  std::string huge = dir.sized("huge", int64_t{1} << 30);
  ASSERT_FALSE(big.empty() || huge.empty());
  std::string gone = dir.at("gone");
  const std::string& d = dir.path;
  StartFail fails[] = {
      {"missing", {"none"}, false, false, false, "Cannot open file: " + d + "/none\n", 1},
      {"directory", {"d"}, false, false, false, "Cannot open file: " + d + "/d\n", 1},
      {"FIFO", {"p"}, false, false, false, "Cannot open file: " + d + "/p\n", 1},
      {"unreadable", {locked}, false, true, false, "Cannot open file: " + locked + "\n", 1},
      {"over 2^30 bytes", {"big"}, false, false, false, "Cannot open file: " + big + "\n", 1},
      {"too big to hold", {"huge"}, false, false, true, "Cannot open file: " + huge + "\n", 1},
      {"empty argument", {""}, false, false, false, "Cannot normalize file: \n", 1},
      {"final slash", {"d/"}, false, false, false, "Cannot normalize file: d/\n", 1},
      {"above the root", {"/../x"}, false, false, false, "Cannot normalize file: /../x\n", 1},
      {"a later argument", {"d/../locked", "none"}, false, false, false, "Cannot open file: " + d + "/none\n", 1},
      {"deleted working directory", {"f"}, true, false, false, "Cannot get current directory\n", 1},
  };
  for (const StartFail& f : fails) {
    SCOPED_TRACE(f.what);
    // Its exact output, standard input not a terminal.
    ChildEnd end = runchild([&] {
      if (chdir(d.c_str()) != 0) std::_Exit(120);
      if (f.cwdgone && (mkdir(gone.c_str(), 0755) != 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0))
        std::_Exit(121);
      if (f.asnobody && !dropuser()) std::_Exit(123);
      if (f.heldless) heldless(d);
      std::vector<char*> argv = {const_cast<char*>("quon")};
      for (const std::string& a : f.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QUON_BINARY, argv.data());
      std::_Exit(127);
    });
    EXPECT_EQ(end.out, f.message);
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(end.status, f.status);
    // In a terminal: the same status, the modes untouched.
    PtyRun run = quon(d, f.args, 80, 6);
    if (f.cwdgone) run.before = "mkdir '" + gone + "' && cd '" + gone + "' && rmdir '" + gone + "'";
    if (f.asnobody) asnobody(run);
    if (f.heldless) heldless(run, d);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, run));
    PtyEnd pend = ptyend(term);
    ASSERT_TRUE(pend.ended);
    EXPECT_EQ(pend.status, f.status);
    EXPECT_EQ(pend.after, pend.before);
    std::string shown = f.message.substr(0, f.message.size() - 1);
    bool found = false;
    for (const std::string& row : ptyscreen(term, true)) found |= row == shown;
    EXPECT_TRUE(found) << screen(term);
  }
}

// The signal mask of a process from /proc: the line that begins with key.
uint64_t procsigs(int pid, const std::string& key) {
  std::string status = filebytes("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find("\n" + key + ":");
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + key.size() + 2), nullptr, 16);
}

TEST(Quon, AClosedPipeIsAnErrorNotTheEnd) {
  // Its message goes nowhere, and it still ends with status 1.
  ChildEnd end = runchild([] {
    int fds[2];
    if (pipe(fds) != 0) std::_Exit(120);
    close(fds[0]);
    dup2(fds[1], 1);
    execl(QUON_BINARY, "quon", "/nonexistent/file", static_cast<char*>(nullptr));
    std::_Exit(127);
  });
  EXPECT_EQ(end.status, 1);
  // While it runs SIGPIPE and SIGXFSZ are caught, not ignored: programs it
  // starts get the default back.
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {}, 80, 6)));
  ASSERT_TRUE(ptyshows(term, "Quon ")) << screen(term);
  int pid = ptypid(term);
  ASSERT_GT(pid, 0);
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    uint64_t bit = uint64_t{1} << (sig - 1);
    EXPECT_NE(procsigs(pid, "SigCgt") & bit, 0u) << sig;
    EXPECT_EQ(procsigs(pid, "SigIgn") & bit, 0u) << sig;
  }
  endsbyctrlc(term);
}

// A save past the process's file-size limit fails as one on a full disk
// does: a beep and the reason, the editor running on and the file as it was.
TEST(Quon, SavingPastTheFileSizeLimitFails) {
  ScratchDir dir;
  std::string file = dir.put("t", "old\n");
  PtyRun run = quon(dir.path, {"t"}, 80, 6);
  run.before += "\nulimit -f 8";  // 4 or 8 KiB, by the shell's block size
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  int bells = ptybells(term);
  ptykeys(term, "\x1bt9999x\x17");
  // The message line shows blanks as "_".
  EXPECT_TRUE(topis(term, "File Cannot_write_" + file + ":_File_too_large")) << screen(term);
  EXPECT_TRUE(ptyrang(term, bells));
  EXPECT_EQ(filebytes(file), "old\n");
  endsbyctrlc(term);
}

// A save that finds the disk full, where no space can be reserved (ext2),
// where the reservation fails (ext4) and where the overwrite itself would
// need new blocks (btrfs), by Ctrl+W and by ESC w over another existing
// file: a beep (with the reason for Ctrl+W; the Save chooser stays open),
// and the file as it was, its size, and the disk's free space too, also
// once the editor ends.
TEST(Quon, AFailedSaveOnAFullDiskKeepsTheOldFile) {
  struct Save {
    const char* fs;
    bool saveas;
  } saves[] = {{"ext2", false}, {"ext4", false}, {"ext4", true}, {"btrfs", false}};
  std::string old = std::string(4066, 'o') + "\n", other = std::string(80, 'x') + "\n";
  bool ran = false;
  std::string whys;
  for (const Save& s : saves) {
    SCOPED_TRACE(std::string(s.fs) + (s.saveas ? ", ESC w" : ", Ctrl+W"));
    ScratchDir dir;
    std::string mount = dir.at("fs");
    ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
    ChildEnd end = runchild([&] {
      std::string why;
      if (!typedfs(mount, s.fs, why)) return childsay("skip: " + why);
      std::string file = mount + "/t", target = s.saveas ? mount + "/u" : file;
      if (!(std::ofstream(file) << old) || !(std::ofstream(mount + "/u") << other)) return childsay("set-up");
      if (!diskfill(mount, 0)) return childsay("set-up");
      std::string was = filebytes(target);
      int64_t free = freebytes(mount);
      auto kept = [&] { return filebytes(target) == was && freebytes(mount) == free ? " kept" : " spoiled"; };
      PtyTerm term;
      if (!ptyopen(term, quon(mount, {"t"}, 100, 6)) || !ptyshows(term, "File ")) return childsay("no editor");
      int bells = ptybells(term);
      ptykeys(term, "\x1bt20000w");
      if (s.saveas) {
        ptykeys(term, "\x1bw");
        if (!ptyshows(term, "Save /")) return childsay(screen(term));
        ptykeys(term, "\x12" + target.substr(1) + "\n");
        if (!topis(term, "Save " + target)) childsay(screen(term));
      } else {
        ptykeys(term, "\x17");
        if (!topis(term, "File Cannot_write_" + file + ":_No_space_left_on_device")) childsay(screen(term));
      }
      childsay(std::string(ptyrang(term, bells) ? "rang" : "silent") + kept());
      ptykeys(term, s.saveas ? "\x07\x03" : "\x03");
      PtyEnd quit = ptyend(term);
      childsay(" " + std::to_string(quit.status) + kept());
    });
    if (end.out.rfind("skip: ", 0) == 0) {
      whys += std::string(s.fs) + ": " + end.out + "; ";
      continue;
    }
    ran = true;
    EXPECT_EQ(end.out, "rang kept 130 kept") << end.err;
  }
  if (!ran) GTEST_SKIP() << whys;
}

// A file too big to hold under the process's limits, chosen in the Open
// chooser: refused with a beep as an unreadable file is, the chooser still
// open, and the buffers as they were.
TEST(Quon, AFileTooBigToHoldIsRefusedByTheOpenChooser) {
  ScratchDir dir;
  dir.put("t", "old\n");
  std::string huge = dir.sized("huge", int64_t{1} << 30);
  ASSERT_FALSE(huge.empty());
  PtyRun run = quon(dir.path, {"t"}, 80, 6);
  heldless(run, dir.path);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "new");
  ASSERT_TRUE(rowsare(term, {"newold,"})) << screen(term);
  ptykeys(term, "\x1bohuge");
  ASSERT_TRUE(topis(term, "Open " + huge)) << screen(term);
  int bells = ptybells(term);
  ptykeys(term, "\n");
  EXPECT_TRUE(ptyrang(term, bells));
  EXPECT_TRUE(topis(term, "Open " + huge)) << screen(term);
  ptykeys(term, "\x07");
  EXPECT_TRUE(topis(term, "File " + dir.at("t"))) << screen(term);
  EXPECT_TRUE(rowsare(term, {"newold,"})) << screen(term);
  endsbyctrlc(term);
}

TEST(Quon, TheLastArgumentIsShownAndANameTwiceIsOneBuffer) {
  ScratchDir dir;
  dir.put("a", "first");
  dir.put("b", "second");
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"a", "b", "./a"}, 60, 6)));
  ASSERT_TRUE(ptyshows(term, "File " + dir.path + "/a")) << screen(term);
  EXPECT_TRUE(rowsare(term, {"first"}));
  // Closing it shows the start buffer; b is still open (ESC c beeps no more).
  ptykeys(term, "\x1b" "c");
  ASSERT_TRUE(ptyshows(term, "Quon ")) << screen(term);
  endsbyctrlc(term);
}

// What a new message shows on a narrow window: its end, so that the file's
// name after a long path and the reason after "Cannot write <path>:" are
// read at once; Ctrl+H shows its start, a second Ctrl+H beeps, Ctrl+T
// scrolls on by one byte.
TEST(Quon, ANewMessageOpensAtItsEnd) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.at("dir1").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.at("dir1/dir2").c_str(), 0755), 0);
  const std::string deep = dir.put("dir1/dir2/f.txt", "text\n"), flat = dir.put("t", "old\n");
  struct Seen {
    const char* what;
    std::vector<std::string> args;
    std::string before, keys;  // shell commands before the editor; keys typed once it shows
    std::string mode, message;
  } seen[] = {
      {"a file opened by a long path", {deep}, "", "", "File", deep},
      // 4 or 8 KiB, by the shell's block size.
      {"a save the file-size limit refuses", {"t"}, "ulimit -f 8", "\x1bt9999x\x17", "File",
       "Cannot write " + flat + ": File too large"},
      {"the start buffer's hint", {}, "", "", "Quon", "Escape-O opens an existing file. Escape-W writes to a new file."},
  };
  const size_t room = 15;  // 20 columns less the mode word and the swatch
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.what);
    // The message row from byte at, as the screen shows it.
    auto from = [&](size_t at) {
      std::string shown = s.message.substr(at, room);
      for (char& c : shown) c = c == ' ' ? '_' : c;
      return s.mode + " " + shown;
    };
    PtyRun run = quon(dir.path, s.args, 20, 8);
    if (!s.before.empty()) run.before += "\n" + s.before;
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, run));
    ASSERT_TRUE(ptyshows(term, s.mode + " ")) << screen(term);
    ptykeys(term, s.keys);
    // Opened at its end: its last byte in the second-to-last column.
    ASSERT_GT(s.message.size(), room);
    EXPECT_TRUE(topis(term, from(s.message.size() - (room - 1)))) << screen(term);
    ptykeys(term, "\x08");
    EXPECT_TRUE(topis(term, from(0))) << screen(term);
    int bells = ptybells(term);
    ptykeys(term, "\x08");
    EXPECT_TRUE(ptyrang(term, bells));
    ptykeys(term, "\x14");
    EXPECT_TRUE(topis(term, from(1))) << screen(term);
    endsbyctrlc(term);
  }
}

// ---- The search, replace and prompted commands --------------------------

// Polls until the terminal cursor stands at column x of row y.
bool cursorat(PtyTerm& term, int x, int y) {
  for (int tries = 0; tries < 1000; ++tries, usleep(20000)) {
    int cx = -1, cy = -1;
    if (ptycursor(term, cx, cy) && cx == x && cy == y) return true;
  }
  return false;
}

// Starts the editor on one file holding text; false when it did not show.
bool openon(PtyTerm& term, ScratchDir& dir, const std::string& text, int cols = 20, int rows = 8) {
  dir.put("t", text);
  return ptyopen(term, quon(dir.path, {"t"}, cols, rows)) && ptyshows(term, "File ");
}

// Saves with C-w and waits until the file holds want.
bool savedas(PtyTerm& term, const std::string& file, const std::string& want) {
  ptykeys(term, "\x17");
  for (int tries = 0; tries < 500 && filebytes(file) != want; ++tries) usleep(20000);
  return filebytes(file) == want;
}

TEST(Quon, FindSearchesAsThePatternGrows) {
  ScratchDir dir;
  PtyTerm term;
  std::string text = "xaby\n";
  for (int i = 0; i < 20; ++i) text += "row\n";
  text += "zaby\n";
  ASSERT_TRUE(openon(term, dir, text));
  ptykeys(term, "\x1bs");
  ASSERT_TRUE(ptyshows(term, "Find")) << screen(term);
  ptykeys(term, "ab");
  ASSERT_TRUE(ptyshows(term, "Find ab")) << screen(term);
  EXPECT_TRUE(cursorat(term, 3, 1));
  // A failing pattern beeps once; typing on neither searches nor beeps,
  // and only the DEL of its own last byte lets the next byte search again.
  int bells = ptybells(term);
  ptykeys(term, "q");
  EXPECT_TRUE(ptyrang(term, bells));
  ptykeys(term, "r\x7f\x7f");
  ASSERT_TRUE(topis(term, "Find ab")) << screen(term);
  EXPECT_TRUE(cursorat(term, 3, 1));
  // C-d: the first match below the screen; C-u: the first above it.
  ptykeys(term, "\x04");
  EXPECT_TRUE(ptyshows(term, "zaby")) << screen(term);
  ptykeys(term, "\x15");
  EXPECT_TRUE(ptyshows(term, "xaby")) << screen(term);
  EXPECT_TRUE(cursorat(term, 3, 1));
  // Past the last match the search wraps round to the first, with a bell.
  ptykeys(term, "\x14");
  ASSERT_TRUE(ptyshows(term, "zaby")) << screen(term);
  bells = ptybells(term);
  ptykeys(term, "\x14");
  EXPECT_TRUE(ptyrang(term, bells));
  EXPECT_TRUE(ptyshows(term, "xaby")) << screen(term);
  // TAB goes back to the start and stays; C-g goes back and leaves.
  ptykeys(term, "\x14\t");
  EXPECT_TRUE(cursorat(term, 0, 1));
  EXPECT_TRUE(topis(term, "Find ab")) << screen(term);
  ptykeys(term, "\x14\x07");
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  EXPECT_TRUE(cursorat(term, 0, 1));
  endsbyctrlc(term);
}

TEST(Quon, ReplaceWithAndWithoutAMark) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(openon(term, dir, "ab\nab\nab\nxab ab\n"));
  std::string file = dir.at("t");
  // A region of two lines, a pattern typed with Enter, an empty replacement.
  ptykeys(term, "\x1bj\x0e\x0e\x1bx");
  ASSERT_TRUE(ptyshows(term, "Swap")) << screen(term);
  ptykeys(term, "b\n\t");
  ASSERT_TRUE(ptyshows(term, "With")) << screen(term);
  ptykeys(term, "\t");
  EXPECT_TRUE(rowsare(term, {"aaab,", "xab_ab,"})) << screen(term);
  EXPECT_TRUE(cursorat(term, 0, 1));
  // Without a mark: from the cursor to the end.
  ptykeys(term, "\x0e\x06\x1bx" "ab\tQ\t");
  EXPECT_TRUE(rowsare(term, {"aaab,", "xQ_Q,"})) << screen(term);
  // C-g at the With prompt changes nothing and clears the mark: the kill
  // after it takes the rest of the line, not a region.
  ptykeys(term, "\x01\x1bj\x06\x06\x1bx" "Q\tR\x07\x0b");
  EXPECT_TRUE(rowsare(term, {"aaab,", "xQ,"})) << screen(term);
  // A 64th byte is refused with the bell: the prompt keeps 63, as the paste
  // of it shows.
  int bells = ptybells(term);
  ptykeys(term, "\x1bx" + std::string(64, 'q'));
  EXPECT_TRUE(ptyrang(term, bells));
  ptykeys(term, "\x1b" "a\x07");
  ptykeys(term, std::string(1, '\0'));
  EXPECT_TRUE(savedas(term, file, "aaab\nxQ" + std::string(63, 'q') + "\n"));
  endsbyctrlc(term);
}

TEST(Quon, MarkShapesTheRegionForTheRegionCommands) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(openon(term, dir, "one two\nab cd ab\nthree\n"));
  std::string file = dir.at("t");
  // TAB twice: back where it was; a modified arrow keeps the mark.
  ptykeys(term, "\x1bj\x06\x06\x1b[1;5C\t");
  ASSERT_TRUE(ptyshows(term, "Mark")) << screen(term);
  EXPECT_TRUE(cursorat(term, 0, 1));
  ptykeys(term, "\t");
  EXPECT_TRUE(cursorat(term, 3, 1));
  ptykeys(term, "\x0b");  // C-k kills exactly the region
  EXPECT_TRUE(rowsare(term, {"_two,", "ab_cd_ab,", "three,"})) << screen(term);
  EXPECT_TRUE(ptyshows(term, "File")) << screen(term);
  // Typed characters search; ESC t goes on to the next match, round the end.
  ptykeys(term, "\x1bj" "ab");
  EXPECT_TRUE(cursorat(term, 2, 2));
  ptykeys(term, "\x1bt");
  EXPECT_TRUE(cursorat(term, 8, 2));
  ptykeys(term, "\x1bt");
  EXPECT_TRUE(cursorat(term, 2, 2));
  ptykeys(term, "\x07");
  // ESC i and ESC x act on the region: the mark lives on into them.
  ptykeys(term, "\x1b" "b\n\x1bj\x0e\x0e\x1bi#");
  EXPECT_TRUE(rowsare(term, {"#_two,", "#ab_cd_ab,", "three,"})) << screen(term);
  ptykeys(term, "\x1b" "b\n\x1bj\x0e\x1bx" "#\t>\t");
  EXPECT_TRUE(rowsare(term, {">_two,", "#ab_cd_ab,", "three,"})) << screen(term);
  EXPECT_TRUE(savedas(term, file, "> two\n#ab cd ab\nthree\n"));
  endsbyctrlc(term);
}

TEST(Quon, ByteLineAndMeta) {
  ScratchDir dir;
  PtyTerm term;
  std::string text(100, 'x');
  text[3] = text[40] = text[70] = text[99] = '\n';
  ASSERT_TRUE(openon(term, dir, text, 40, 8));
  std::string file = dir.at("t");
  ptykeys(term, "\x1b" "b" + std::string(12, '~'));
  ASSERT_TRUE(ptyshows(term, "Byte " + std::string(12, '~'))) << screen(term);
  ptykeys(term, "\n");
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  EXPECT_TRUE(cursorat(term, 0, 5));  // the end, after the last newline
  ptykeys(term, "\x1b" "bl\n\x1bm");
  ASSERT_TRUE(ptyshows(term, "Meta byte:____l/___a9")) << screen(term);
  ptykeys(term, "\n");
  EXPECT_TRUE(ptyshows(term, "Meta byte:____l/___a9_line:2/5")) << screen(term);
  ptykeys(term, "\x1bm\t");
  EXPECT_TRUE(ptyshows(term, "Meta byte:____l/___a9_line:2")) << screen(term);
  // Line 0 beeps and leaves, the cursor where it was; a line past the last
  // is the end.
  int bells = ptybells(term);
  ptykeys(term, "\x07\x1bl0\n");
  EXPECT_TRUE(ptyrang(term, bells));
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  EXPECT_TRUE(cursorat(term, 8, 2));
  ptykeys(term, "\x1bl3\n");
  EXPECT_TRUE(cursorat(term, 0, 3));
  ptykeys(term, "\x1bl9\n");
  EXPECT_TRUE(cursorat(term, 0, 5));
  // ESC m and a letter: its control key; a space only leaves.
  ptykeys(term, "\x1bl2\n\x1bmk\x1bm ");
  std::string want = text.substr(0, 4) + text.substr(40);
  EXPECT_TRUE(savedas(term, file, want));
  endsbyctrlc(term);
}

TEST(Quon, DentIndentsUnindentsAndRefuses) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(openon(term, dir, "ab\n\ncd\nef", 40, 8));
  ptykeys(term, "\x1bi");
  ASSERT_TRUE(ptyshows(term, "Dent Press_indent_key_or_return.")) << screen(term);
  ptykeys(term, " ");
  EXPECT_TRUE(rowsare(term, {"_ab,", ",", "_cd,", "ef"})) << screen(term);
  ptykeys(term, "\x1bi\n");
  EXPECT_TRUE(rowsare(term, {"ab,", ",", "cd,", "ef"})) << screen(term);
  // The refusals ring and keep waiting: an unindent of a line without a
  // blank, a region inside one line; the third, past the length limit, is
  // the in-process limit test's.
  int bells = ptybells(term);
  ptykeys(term, "\x1bi\n");
  EXPECT_TRUE(ptyrang(term, bells));
  ptykeys(term, "\x07\x1b" "b\n\x1bj\x06\x1bi");
  ASSERT_TRUE(ptyshows(term, "Dent")) << screen(term);
  bells = ptybells(term);
  ptykeys(term, "x");
  EXPECT_TRUE(ptyrang(term, bells));
  EXPECT_TRUE(ptyshows(term, "Dent")) << screen(term);
  ptykeys(term, "\x07\x01\x1bi>");
  EXPECT_TRUE(rowsare(term, {">ab,", ",", ">cd,", "ef"})) << screen(term);
  ptykeys(term, "\x1f");  // one undo takes the whole indent back
  EXPECT_TRUE(rowsare(term, {"ab,", ",", "cd,", "ef"})) << screen(term);
  endsbyctrlc(term);
}

TEST(Quon, QuipCopiedAndPasted) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(openon(term, dir, "", 80, 8));
  // The generator is seeded with 0 at start and nothing drew from it since.
  plat::srand(0);
  std::string quip = quiptext(plat::rand() % quipsize);
  ptykeys(term, "\x1bq");
  ASSERT_TRUE(ptyshows(term, "Quip")) << screen(term);
  ptykeys(term, "\x1b" "a");
  ptykeys(term, std::string(1, '\0'));
  EXPECT_TRUE(savedas(term, dir.at("t"), quip));
  endsbyctrlc(term);
}

// ---- Eval and Vows -----------------------------------------------------

// What build/evaltext prints for the program, without its newline.
std::string evalprint(const std::string& program) {
  ScratchDir dir;
  std::string file = dir.put("program", program);
  ChildEnd end = runchild([&] {
    execl(QUON_EVALTEXT, "evaltext", file.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_FALSE(end.out.empty());
  return end.out.substr(0, end.out.size() - 1);
}

// Printable text as the screen shows it: blanks as "_", newlines as ",".
std::string glyphs(std::string s) {
  for (char& c : s) c = c == ' ' ? '_' : c == '\n' ? ',' : c;
  return s;
}

// Waits until the message row reads the mode word and the message.
bool mesgis(PtyTerm& term, const std::string& mode, const std::string& mesg) {
  return topis(term, mode + " " + glyphs(mesg));
}

// Polls until test holds; false after the time limit.
bool until(const std::function<bool()>& test, double seconds = 20) {
  for (auto t0 = std::chrono::steady_clock::now(); !test(); usleep(20000))
    if (std::chrono::steady_clock::now() - t0 > std::chrono::duration<double>(seconds)) return false;
  return true;
}

// Waits for the screen an evaluation shows while it runs: "Eval" alone.
bool evalruns(PtyTerm& term) {
  return ptywait(term, [](const std::vector<std::string>& rows) { return !rows.empty() && rows[0] == "Eval"; });
}

// ESC e on programs typed into the start buffer: the message row shows
// exactly what build/evaltext prints, the cursor moves to a fault's
// position and stays for a fault without one or with one beyond the text,
// and the screen shows the buffer again with no "!" left of the fill. Each
// program is then killed.
TEST(Quon, EvalShowsWhatEvaltextPrints) {
  ScratchDir dir;
  PtyTerm term;
  const int cols = 140;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {}, cols, 6)));
  ASSERT_TRUE(ptyshows(term, "Quon ")) << screen(term);
  for (std::string program :
       {"1+2*3", "twice 21,twice\\x\\x+x", "ab,cdefg\\x x", "1+2,f\\x\\x", "1+(2", "foo", "road([ ]*90+[(])", ""}) {
    SCOPED_TRACE(program);
    std::string want = evalprint(program);
    ptykeys(term, program + "\x1b" "e");
    ASSERT_TRUE(mesgis(term, "Eval", want)) << screen(term);
    ASSERT_TRUE(rowsare(term, {glyphs(program)})) << screen(term);
    int x = -1, y = -1;
    ASSERT_TRUE(ptycursor(term, x, y));
    Fault said = faultread(textmake(want.data(), static_cast<int64_t>(want.size())));
    // A position beyond the text (road's, in the text it loaded) is none.
    int64_t spot = symbcode(said), size = static_cast<int64_t>(program.size());
    EXPECT_EQ(x, spot < 0 || spot > size ? size : spot);
    EXPECT_EQ(y, 1);
    for (const std::string& row : ptyscreen(term)) EXPECT_EQ(row.find('!'), std::string::npos) << screen(term);
    // Any other key leaves, then runs: the line goes.
    ptykeys(term, "\x01\x0b");
    ASSERT_TRUE(rowsare(term, {})) << screen(term);
  }

  // A long result: its end shows first (the last cell kept blank), C-h
  // shows its start, C-t moves one byte on; ESC e again evaluates again;
  // ESC a and Ctrl+Space paste it.
  std::string program = "[" + std::string(90, 'a') + "]+[" + std::string(90, 'b') + "]";
  std::string want = evalprint(program);
  ASSERT_EQ(want.size(), 182u);
  const size_t room = cols - 5;
  ptykeys(term, program + "\x1b" "e");
  ASSERT_TRUE(mesgis(term, "Eval", want.substr(want.size() - (room - 1)))) << screen(term);
  ptykeys(term, "\x08");
  ASSERT_TRUE(mesgis(term, "Eval", want.substr(0, room))) << screen(term);
  ptykeys(term, "\x14");
  ASSERT_TRUE(mesgis(term, "Eval", want.substr(1, room))) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(mesgis(term, "Eval", want.substr(want.size() - (room - 1)))) << screen(term);
  ptykeys(term, "\x1b" "a");
  ptykeys(term, std::string(1, '\0'));
  ASSERT_TRUE(ptyshows(term, "Quon " + hint)) << screen(term);
  ASSERT_TRUE(ptywait(term, [&](const std::vector<std::string>& rows) {
    std::string all;
    for (size_t r = 1; r + 1 < rows.size(); ++r) all += rows[r];
    return all == glyphs(program + want);
  })) << screen(term);
  endsbyctrlc(term);
}

// Under AddressSanitizer the memory is the checker's, which keeps what is
// freed for a while, to catch reads of it: no resident size is read there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryours = false;
#else
constexpr bool memoryours = true;
#endif

// A process's resident bytes, from /proc.
uint64_t resident(int pid) {
  std::string status = filebytes("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find("\nVmRSS:");
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + 8)) << 10;
}

// A long result's text (a list of 3,000,000 numbers prints as 32 MB) gives
// its memory back once something else takes its place on the message line,
// the way the evaluation gave back what it grew: after Ctrl+G, and after an
// ordinary key that leaves the result and runs.
TEST(Quon, ALongResultsMemoryGoesWithIt) {
  ScratchDir dir;
  const std::string depth = memoryours ? "3000000" : "100000";
  dir.put("upto", "upto " + depth + ", upto\\n\\n=0?K;J n (upto(n-1))\n");
  const uint64_t text = uint64_t{30} << 20;  // the result's text, at least
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"upto"}, 80, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  int pid = ptypid(term);
  ASSERT_GT(pid, 0);
  struct Leave {
    const char *name, *key;
  } leaves[] = {{"Ctrl+G", "\x07"}, {"Ctrl+A, which leaves and runs", "\x01"}};
  for (const Leave& leave : leaves) {
    SCOPED_TRACE(leave.name);
    ptykeys(term, "\x1b" "e");
    ASSERT_TRUE(ptywait(
        term, [](const std::vector<std::string>& rows) { return !rows.empty() && rows[0].rfind("Eval ))", 0) == 0; },
        300))
        << screen(term);
    uint64_t shown = resident(pid);
    ptykeys(term, leave.key);
    ASSERT_TRUE(ptyshows(term, "File " + dir.at("upto"))) << screen(term);
    uint64_t after = resident(pid);
    if (memoryours) {
      EXPECT_LE(after + text / 2, shown) << (shown >> 20) << " MB resident while shown, " << (after >> 20) << " MB after";
    }
  }
  endsbyctrlc(term);
}

// A program that never ends, in constant memory: Ctrl+C stops it, not the
// editor; the buffer is intact and saves; Ctrl+C at the top level then ends
// the editor as always.
TEST(Quon, CtrlCStopsTheProgramNotTheEditor) {
  ScratchDir dir;
  const std::string program = "loop [\xc3\xa9\x01]\n,loop\\x\\loop x\n";
  std::string file = dir.put("loop", program);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"loop"}, 60, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(evalruns(term)) << screen(term);
  usleep(300000);
  ASSERT_TRUE(ptyshows(term, "Eval")) << screen(term);
  ptykeys(term, "\x03");
  ASSERT_TRUE(mesgis(term, "Eval", "Interrupted.")) << screen(term);
  ASSERT_TRUE(rowsare(term, {"loop_[C)A],", ",loop\\x\\loop_x,"})) << screen(term);
  ptykeys(term, "x");
  EXPECT_TRUE(savedas(term, file, "x" + program));
  endsbyctrlc(term);
}

// A program whose time goes to single long built-ins (each step squares a
// number of millions of digits): Ctrl+C half a second in stops it within a
// moment, and a second Ctrl+C pressed with the first does not end the
// editor, whose buffer is intact and saves.
TEST(Quon, CtrlCStopsALongBuiltIn) {
  ScratchDir dir;
  const std::string program = "(sq 3), sq\\n\\ sq (n*n)\n";
  std::string file = dir.put("sq", program);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"sq"}, 60, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(evalruns(term)) << screen(term);
  usleep(500000);
  ptykeys(term, "\x03\x03");
  auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(mesgis(term, "Eval", "Interrupted.")) << screen(term);
  std::printf("Eval Interrupted. %.3f s after Ctrl+C\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
  ptykeys(term, "x");
  EXPECT_TRUE(savedas(term, file, "x" + program));
  endsbyctrlc(term);
}

// The state letter of a process from /proc (S sleeping, T stopped, ...);
// 0 when it cannot be read.
char procstate(int pid) {
  std::string stat = filebytes("/proc/" + std::to_string(pid) + "/stat");
  size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : 0;
}

// Whether the process sleeps in the kernel, as in a call that waits.
bool sleeping(int pid) { return procstate(pid) == 'S'; }

// The process whose parent is pid, or 0.
int childof(int pid) {
  // Processes come and go while the list is read: one that has gone reads
  // as nothing (filebytes does not throw where a stream read would).
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = filebytes(entry.path() / "stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    std::istringstream fields(stat.substr(paren + 2));
    char state;
    int parent = 0;
    fields >> state >> parent;
    if (parent == pid) return std::atoi(name.c_str());
  }
  return 0;
}

// The editor on the file t as the job of a shell with job control, in a
// process group of its own: once the editor stops, the shell runs onstop
// (which writes the file "stopped") and waits for a line before fg.
PtyRun shelljob(const std::string& dir, const std::string& onstop, int cols = 20, int rows = 8) {
  PtyRun run = quon(dir, {"-c", "set -m; \"$0\" t; " + onstop + "; read line; fg", QUON_BINARY}, cols, rows);
  run.program = "sh";
  return run;
}

// Sends the shell's job the signal and waits until the shell has noted the
// stop: what it wrote to "stopped", or "" when no stop was noted.
std::string jobstop(PtyTerm& term, ScratchDir& dir, int signal) {
  int editor = childof(ptypid(term));
  if (editor <= 0) return "";
  kill(editor, signal);
  std::string noted;
  bool done = until([&] { return (noted = filebytes(dir.at("stopped"))).find('\n') != std::string::npos; });
  return done ? noted : "";
}

// Whether a sleep command waits below pid: its child, or that child's.
bool sleepsbelow(int pid) {
  int at = pid;
  for (int depth = 0; depth < 2; ++depth) {
    if ((at = childof(at)) == 0) return false;
    if (filebytes("/proc/" + std::to_string(at) + "/comm") == "sleep\n") return sleeping(at);
  }
  return false;
}

// Programs that call a waiting call again and again, each call answering
// -1 when a signal interrupts it: accept on a socket nobody connects to (on
// a port the system picks), read of a named pipe nobody writes to (opened
// for reading and writing, so the open itself does not wait). Once the
// program waits in the call, one Ctrl+C ends the evaluation with
// "Interrupted." as the call returns, instead of the program calling it
// again; the buffer is intact and saves, and the editor goes on. The same
// for a command that system waits for, which the key reaches rather than
// the editor, in a loop or alone; SIGINT sent to the editor alone (kill)
// reaches the command too. A command that takes Ctrl+C for its own use and
// exits is no stop: its status is the answer. The same for commands when
// the editor was started with SIGCHLD ignored.
TEST(Quon, CtrlCStopsALoopAroundAWaitingCall) {
  ScratchDir dir;
  std::string pipe = dir.at("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string sleeps = "go 0, go\\n\\go (system (cape[sleep 100]))\n";
  struct Row {
    const char* how;
    std::string program;
    bool command = false;  // it waits in a command that system runs
    bool bykill = false;   // SIGINT sent to the editor, not typed
    std::string shown = "Interrupted.";
    bool childless = false;  // the editor started with SIGCHLD ignored
  } rows[] = {
      {"accept",
       "go sock 1, go\\s\\n\\n=99?0;go s (accept s 0 0),\n"
       "sock\\x{socket 2 1 0}a{calloc 1 16}u{refm a 2}v{refm (a+2) (htons 0)}\n"
       "w{refn (a+4) (htonl 2130706433)}r{bind x a 16}l{listen x 5}x\n"},
      {"read", "go (fileno (fopen (cape[" + pipe + "]) (cape[r+]))) (calloc 1 8) 0,\n"
               "go\\f\\b\\n\\n=1?0;go f b (read f b 1)\n"},
      {"system", sleeps, true},
      {"system, kill -INT", sleeps, true, true},
      {"system once", "system (cape[sleep 100])\n", true},
      {"system, a command that takes Ctrl+C", "system (cape[trap 'exit 5' INT; sleep 100])\n", true, false, "5"},
      {"system, SIGCHLD ignored", sleeps, true, false, "Interrupted.", true},
      {"system, a command that takes Ctrl+C, SIGCHLD ignored", "system (cape[trap 'exit 5' INT; sleep 100])\n", true,
       false, "5", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    std::string file = dir.put("program", r.program);
    PtyRun run = quon(dir.path, {"program"}, 100, 8);
    if (r.childless) childless(run);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, run));
    ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
    ptykeys(term, "\x1b" "e");
    ASSERT_TRUE(evalruns(term)) << screen(term);
    int pid = ptypid(term);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(until([&] { return sleeping(pid) && (!r.command || sleepsbelow(pid)); }));
    if (r.bykill) {
      kill(pid, SIGINT);
    } else {
      ptykeys(term, "\x03");
    }
    ASSERT_TRUE(mesgis(term, "Eval", r.shown)) << screen(term);
    ptykeys(term, "x");
    EXPECT_TRUE(savedas(term, file, "x" + r.program));
    endsbyctrlc(term);
  }
}

// A command's exit status is the answer of system also when the editor was
// started with SIGCHLD ignored, where the system would reap the command
// itself and tell nobody of its end.
TEST(Quon, ACommandsStatusComesBackWithSigchldIgnored) {
  ScratchDir dir;
  dir.put("program", "system (cape[exit 3])\n");
  PtyRun run = quon(dir.path, {"program"}, 60, 6);
  childless(run);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  EXPECT_TRUE(mesgis(term, "Eval", "3")) << screen(term);
  endsbyctrlc(term);
}

// n bytes from a fixed generator (splitmix64): the same on every run, and
// no two neighbouring stretches alike.
std::string fixedbytes(size_t n) {
  std::string bytes(n, '\0');
  uint64_t state = 0;
  for (size_t at = 0; at < n; at += 8) {
    uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    z ^= z >> 31;
    std::memcpy(&bytes[at], &z, std::min<size_t>(8, n - at));
  }
  return bytes;
}

// Whether the file at path holds exactly the parts one after the other:
// read a block at a time, with no copy of a text of hundreds of megabytes
// (fresh memory comes slowly on some machines).
using TextParts = std::vector<std::string_view>;
bool fileholds(const std::string& path, const TextParts& parts) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> block(1 << 20);
  size_t part = 0, at = 0;  // where in the parts the next byte read belongs
  bool same = true;
  while (same) {
    ssize_t n = read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      while (part < parts.size() && at == parts[part].size()) part++, at = 0;
      same = n == 0 && part == parts.size();
      break;
    }
    for (size_t k = 0; same && k < static_cast<size_t>(n);) {
      while (part < parts.size() && at == parts[part].size()) part++, at = 0;
      if (part == parts.size()) {
        same = false;
        break;
      }
      size_t len = std::min(parts[part].size() - at, static_cast<size_t>(n) - k);
      same = std::memcmp(block.data() + k, parts[part].data() + at, len) == 0;
      k += len;
      at += len;
    }
  }
  close(fd);
  return same;
}

// What the file at path holds: "new" (the parts), "old", or neither and
// how long it is.
std::string whichtext(const std::string& path, const std::string& old, const TextParts& fresh) {
  if (fileholds(path, fresh)) return "new";
  if (fileholds(path, {old})) return "old";
  struct stat st;
  return "neither, " + (stat(path.c_str(), &st) == 0 ? std::to_string(st.st_size) + " bytes long" : "unreadable");
}

// A signal that ends the editor, sent while a save writes over a file of
// 100 MB, once the file's first bytes have changed: Ctrl+C typed, SIGTERM
// and SIGHUP (the terminal closing) sent by kill, for a new text shorter
// (Delete at the start) and longer (a character typed at each end) than
// the old, saved by Ctrl+W and by ESC w over another file that holds the
// old text. The signal waits for the save: the file is then the whole new
// text, and the editor ends with the signal's status, the terminal
// restored.
TEST(Quon, ASignalDuringASaveWaitsUntilTheFileIsWhole) {
  const std::string old = fixedbytes(100000000);
  struct Row {
    const char* how;
    int sig;
    bool longer;  // a character typed at each end, else Delete at the start
    bool saveas = false;  // ESC w over u, else Ctrl+W
  } rows[] = {
      {"Ctrl+C, shorter", SIGINT, false},
      {"Ctrl+C, longer", SIGINT, true},
      {"SIGTERM, shorter", SIGTERM, false},
      {"SIGTERM, longer", SIGTERM, true},
      {"SIGHUP, shorter", SIGHUP, false},
      {"SIGHUP, longer", SIGHUP, true},
      {"ESC w, SIGTERM, shorter", SIGTERM, false, true},
      {"ESC w, Ctrl+C, shorter", SIGINT, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    ScratchDir dir;
    std::string file = dir.put("t", old), target = r.saveas ? dir.put("u", old) : file;
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, quon(dir.path, {"t"}, 60, 6)));
    ASSERT_TRUE(ptyshows(term, "File ", 120)) << screen(term);
    int pid = ptypid(term);
    ASSERT_GT(pid, 0);
    // Both ends of the longer text are new: whatever the save writes
    // last, a file cut short of it is neither text.
    ptykeys(term, r.longer ? "x\x1b" "b" + std::string(12, '~') + "\ny" : "\x1b[3~");
    if (r.saveas) {
      ptykeys(term, "\x1bw");
      ASSERT_TRUE(ptyshows(term, "Save /")) << screen(term);
      ptykeys(term, "\x12" + target.substr(1));
      ASSERT_TRUE(ptyshows(term, target.substr(1))) << screen(term);
    }
    // The first bytes as they were; the save has begun once they change.
    int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    char was[64], now[64];
    ASSERT_EQ(pread(fd, was, sizeof was, 0), static_cast<ssize_t>(sizeof was));
    ptykeys(term, r.saveas ? "\n" : "\x17");
    auto t0 = std::chrono::steady_clock::now();
    bool begun = false;
    while (!(begun = pread(fd, now, sizeof now, 0) == sizeof now && std::memcmp(was, now, sizeof now) != 0) &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(120))
      usleep(100);
    close(fd);
    ASSERT_TRUE(begun) << screen(term);
    // The editor is stopped while the save is under way (the stop takes
    // effect once the write call in progress has returned) and continued
    // once the signal waits for it: the signal comes during the save,
    // however long the key takes through the terminal.
    kill(pid, SIGSTOP);
    ASSERT_TRUE(until([&] { return procstate(pid) == 'T'; }));
    if (r.sig == SIGINT) {
      ptykeys(term, "\x03");
    } else {
      kill(pid, r.sig);
    }
    uint64_t bit = uint64_t{1} << (r.sig - 1);
    ASSERT_TRUE(until([&] { return ((procsigs(pid, "SigPnd") | procsigs(pid, "ShdPnd")) & bit) != 0; }));
    kill(pid, SIGCONT);
    PtyEnd end = ptyend(term, 120);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.status, 128 + r.sig);
    EXPECT_EQ(end.after, end.before) << "terminal modes not restored";
    TextParts fresh = r.longer ? TextParts{"x", old, "y"} : TextParts{std::string_view(old).substr(1)};
    EXPECT_EQ(whichtext(target, old, fresh), "new");
    if (r.saveas) {
      EXPECT_EQ(whichtext(file, old, fresh), "old");
    }
  }
}

// Ends a program waiting to read a byte from the named pipe gate: the
// program opens its end as soon as it runs, the test's end opens once it
// has, and the one byte written ends the wait.
bool opengate(const std::string& gate) {
  int fd = -1;
  if (!until([&] { return (fd = open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; })) return false;
  bool wrote = write(fd, "z", 1) == 1;
  close(fd);
  return wrote;
}

// Keys typed while an evaluation runs wait, and run afterwards in the
// order typed: the first leaves the result screen. The program waits on a
// pipe that the test opens only once every key waits in the terminal, so
// the keys are typed during the evaluation however fast the machine is.
TEST(Quon, KeysTypedDuringAnEvaluationRunAfterIt) {
  ScratchDir dir;
  std::string gate = dir.at("gate");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  const std::string program = "fgetc (fopen (cape[" + gate + "]) (cape[r]))";
  dir.put("wait", program);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"wait"}, 100, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(evalruns(term)) << screen(term);
  const std::string keys = "abc\x02X";
  ptykeys(term, keys);
  ASSERT_TRUE(until([&] { return ptyqueued(term) >= static_cast<int>(keys.size()); })) << ptyqueued(term);
  EXPECT_EQ(ptyscreen(term)[0], "Eval");
  ASSERT_TRUE(opengate(gate));
  ASSERT_TRUE(rowsare(term, {glyphs("abXc" + program)})) << screen(term);
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  endsbyctrlc(term);
}

// A program that changes the terminal's modes or leaves the alternate
// screen, through a command it runs or through its own output, leaves the
// editor its keyboard: once the result shows, the modes are the editor's
// again and the alternate screen is on, and keys typed act as keys (no
// echo, no wait for Enter, Left moves).
TEST(Quon, ProgramsThatChangeTheTerminalLeaveTheKeyboard) {
  struct Row {
    const char* how;
    std::string program;
  } rows[] = {
      {"stty sane", "system (cape[stty sane])"},
      {"a command leaves the alternate screen", "system (cape[printf '\\033\\133?1049l'])"},
      {"its own output leaves the alternate screen", "J (putchar 27) (J (putchar 91) (puts (cape[?1049l])))"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    ScratchDir dir;
    dir.put("prog", r.program);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, quon(dir.path, {"prog"}, 60, 6)));
    ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
    ptykeys(term, "\x1b" "e");
    ASSERT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) {
      return !rows.empty() && rows[0].rfind("Eval ", 0) == 0;
    })) << screen(term);
    struct termios modes;
    ASSERT_TRUE(ptymodes(term, modes));
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(modes.c_iflag & ICRNL, 0u);
    EXPECT_TRUE(ptyaltscreen(term));
    ptykeys(term, "xyz\x1b[DQ");
    EXPECT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) {
      return rows.size() > 1 && rows[1].rfind("xyQz", 0) == 0;
    })) << screen(term);
    endsbyctrlc(term);
  }
}

// A command that changes the modes has them only while it runs: keys typed
// while the program goes on after it wait in the editor's modes (Enter
// stays Enter, nothing is echoed) and act as typed once it ends.
TEST(Quon, ACommandsModesEndWithTheCommand) {
  ScratchDir dir;
  std::string gate = dir.at("gate");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  const std::string program =
      "J (system (cape[stty sane; touch ran])) (fgetc (fopen (cape[" + gate + "]) (cape[r])))";
  dir.put("prog", program);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"prog"}, 140, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(until([&] { return filebytes(dir.at("ran")) == ""; }));
  ASSERT_TRUE(until([&] {
    struct termios modes;
    return ptymodes(term, modes) && (modes.c_lflag & (ICANON | ECHO)) == 0 && (modes.c_iflag & ICRNL) == 0;
  }));
  const std::string keys = "x\ry";
  ptykeys(term, keys);
  ASSERT_TRUE(until([&] { return ptyqueued(term) >= static_cast<int>(keys.size()); })) << ptyqueued(term);
  EXPECT_EQ(ptyscreen(term)[0], "Eval");
  ASSERT_TRUE(opengate(gate));
  EXPECT_TRUE(rowsare(term, {"x,", glyphs("y" + program)})) << screen(term);
  endsbyctrlc(term);
}

// ESC v: a bracket fault shows its text and puts the cursor on it, and the
// command stays; mended, ESC v reorders at once, the whole text even from
// Mark mode; C-_ takes the reorder back in one step and C-r makes it again,
// byte for byte as saved.
TEST(Quon, VowsChecksThenReorders) {
  ScratchDir dir;
  const std::string text = "main,zeta\\x\\(x,alpha\\y\\y,42,beta\\z\\z";
  std::string file = dir.put("defs", text);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"defs"}, 100, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1bv");
  std::string fault = "['[\"Dangling left-parenthesis at [____l].][\"match][\"____l][\"][\"]]";
  ASSERT_TRUE(mesgis(term, "Vows", fault)) << screen(term);
  int x = -1, y = -1;
  ASSERT_TRUE(ptycursor(term, x, y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 1);
  // Any key leaves and runs: C-f onto the "x", then the missing bracket.
  ptykeys(term, "\x06\x06)");
  ASSERT_TRUE(rowsare(term, {"main,zeta\\x\\(x),alpha\\y\\y,42,beta\\z\\z"})) << screen(term);
  const std::string mended = "main,zeta\\x\\(x),alpha\\y\\y,42,beta\\z\\z";
  const std::string sorted = "main,alpha\\y\\y,42,beta\\z\\z,zeta\\x\\(x)";
  // A marked region is ignored: the whole text is reordered.
  ptykeys(term, "\x1bj\x02\x02\x1bv");
  ASSERT_TRUE(rowsare(term, {glyphs(sorted)})) << screen(term);
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  EXPECT_TRUE(savedas(term, file, sorted));
  ptykeys(term, "\x1f");
  ASSERT_TRUE(rowsare(term, {mended})) << screen(term);
  EXPECT_TRUE(savedas(term, file, mended));
  ptykeys(term, "\x12");
  ASSERT_TRUE(rowsare(term, {sorted})) << screen(term);
  EXPECT_TRUE(savedas(term, file, sorted));
  endsbyctrlc(term);
}


#if !defined(__SANITIZE_ADDRESS__)
// True when the file holds head and then zero bytes up to size in all.
bool zerosafter(const std::string& path, const std::string& head, int64_t size) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  int64_t at = 0;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    for (std::streamsize k = 0; k < in.gcount(); ++k, ++at) {
      char want = at < static_cast<int64_t>(head.size()) ? head[static_cast<size_t>(at)] : '\0';
      if (chunk[static_cast<size_t>(k)] != want) return false;
    }
  }
  return at == size;
}

// A command that needs a second copy of a big buffer, and what it says when
// it cannot have one.
struct MemsRow {
  const char* what;
  std::string keys;
  std::string mesg;
};
#endif

// Under an address-space limit that holds a big buffer once but not twice,
// every command that makes a copy of the whole text fails as a command: a
// beep and its message, the editor running on, the buffer's text, cursor
// and undo history as they were, nothing written. Ctrl+W writes the file
// all the same and says so; the buffer then counts as changed until a save
// can take its text as the new original, so undone back to the old text it
// is written again. The other buffer's unsaved text is saved at the end.
TEST(Quon, CommandsWithoutMemoryForACopyFailAsCommands) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer an address-space limit cannot hold its shadow memory";
#else
  ScratchDir dir;
  const int64_t size = int64_t{200} << 20;
  std::string big = dir.sized("big", size);
  ASSERT_FALSE(big.empty());
  std::string small = dir.put("small", "old\n");
  PtyRun run = quon(dir.path, {"big", "small"}, 160, 6);
  // The buffer and 100 MB besides: half of a second copy.
  run.before += "\nulimit -v " + std::to_string((size + (int64_t{100} << 20)) / 1024);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  ASSERT_TRUE(mesgis(term, "File", small)) << screen(term);
  ptykeys(term, "new ");
  ASSERT_TRUE(rowsare(term, {"new_old,"})) << screen(term);
  ptykeys(term, "\tb\t\n");
  ASSERT_TRUE(mesgis(term, "File", big)) << screen(term);
  ptykeys(term, "ABC");
  auto firstrow = [&](const std::function<bool(const std::string&)>& test) {
    return ptywait(term, [&](const std::vector<std::string>& rows) { return rows.size() > 1 && test(rows[1]); });
  };
  auto intact = [&] {
    return firstrow([](const std::string& row) { return row.rfind("ABC", 0) == 0; }) && cursorat(term, 3, 1);
  };
  ASSERT_TRUE(intact()) << screen(term);

  const std::string copy = dir.at("copy");
  const MemsRow rows[] = {
      {"Eval", "\x1b" "e", "Not enough memory to run the program"},
      {"Vows", "\x1bv", "Not enough memory to sort the definitions"},
      {"Save-as", "\x1bw" "copy\n", "Not enough memory to save " + copy},
      {"copy to the cut text", "\x1bz", "Not enough memory to copy the text"},
      // From the start, every "A" (one) by "xy": a new text of the whole.
      {"Replace", "\x01\x1bx" "A\txy\t\x05", "Not enough memory to replace"},
  };
  for (const MemsRow& r : rows) {
    SCOPED_TRACE(r.what);
    int bells = ptybells(term);
    ptykeys(term, r.keys);
    ASSERT_TRUE(mesgis(term, "File", r.mesg)) << screen(term);
    EXPECT_TRUE(ptyrang(term, bells));
    // Back to the top and past the typed bytes: the text and where the
    // cursor stood.
    ptykeys(term, "\x01\x06\x06\x06");
    EXPECT_TRUE(intact()) << screen(term);
  }
  EXPECT_NE(access(copy.c_str(), F_OK), 0) << "save-as wrote";

  // The file is written; the buffer cannot take the text as its original.
  int bells = ptybells(term);
  ptykeys(term, "\x17");
  ASSERT_TRUE(mesgis(term, "File", "Saved " + big + "; not enough memory to mark it unchanged")) << screen(term);
  EXPECT_TRUE(ptyrang(term, bells));
  EXPECT_TRUE(zerosafter(big, "ABC", size + 3));
  // Three undos take exactly the three typed bytes back: no record of a
  // refused edit is left. The text is its old original again, which the
  // file no longer holds: Ctrl+W writes it, and now that the text is one
  // run over its original it becomes the original without a copy.
  ptykeys(term, "\x1f\x1f\x1f");
  ASSERT_TRUE(firstrow([](const std::string& row) { return !row.empty() && row.find_first_of("ABC") != 0; }))
      << screen(term);
  ptykeys(term, "\x17");
  ASSERT_TRUE(mesgis(term, "File", big)) << screen(term);
  EXPECT_TRUE(until([&] { return zerosafter(big, "", size); }));
  bells = ptybells(term);
  ptykeys(term, "\x17");
  EXPECT_TRUE(ptyrang(term, bells)) << "unchanged after that save";

  ptykeys(term, "\ts\t\n");
  ASSERT_TRUE(mesgis(term, "File", small)) << screen(term);
  EXPECT_TRUE(savedas(term, small, "new old\n"));
  endsbyctrlc(term);
#endif
}


// The same programs as a region marked with ESC j inside other text: ESC e
// from Mark mode runs only the region, the message as build/evaltext prints
// for the region at its offset (blanks in front give it that), a fault's
// cursor counted from the buffer's start; the mark is gone afterwards.
// ESC v from Mark mode ignores the region (Mark mode clears the mark) and
// reorders the whole text.
TEST(Quon, EvalRunsTheMarkedRegion) {
  ScratchDir dir;
  const std::string before = "junk ((\n", after = "\n)) more,";
  const int cols = 140;
  for (std::string program : {"1+2*3", "ab,cdefg\\x x", "1+2,f\\x\\x", "1+(2", "road([ ]*90+[(])", ""}) {
    SCOPED_TRACE(program);
    dir.put("region", before + program + after);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, quon(dir.path, {"region"}, cols, 6)));
    ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
    ptykeys(term, std::string(before.size(), '\x06') + "\x1bj" + std::string(program.size(), '\x06') + "\x1b" "e");
    std::string want = evalprint(std::string(before.size(), ' ') + program);
    ASSERT_TRUE(mesgis(term, "Eval", want)) << screen(term);
    EXPECT_TRUE(rowsare(term, {"junk_((,", glyphs(program) + ",", "))_more,"})) << screen(term);
    int x = -1, y = -1;
    ASSERT_TRUE(ptycursor(term, x, y));
    int64_t spot = symbcode(faultread(textmake(want.data(), static_cast<int64_t>(want.size()))));
    int64_t from = static_cast<int64_t>(before.size()), to = from + static_cast<int64_t>(program.size());
    int64_t at = spot < 0 || spot > to + static_cast<int64_t>(after.size()) ? to : spot;
    EXPECT_EQ(y, at < from ? 1 : 2);
    EXPECT_EQ(x, at < from ? at : at - from);
    // ESC e again: no mark, the whole text.
    ptykeys(term, "\x1b" "e");
    ASSERT_TRUE(mesgis(term, "Eval", evalprint(before + program + after))) << screen(term);
    endsbyctrlc(term);
  }
}

// A program that closes the standard streams and descriptors 0 to 2, and
// tries the editor's own descriptors as streams and as sockets, does not
// take the editor down: the
// result shows, keys still arrive, the screen still draws, the file saves,
// and Ctrl+C ends the editor with its terminal restored.
TEST(Quon, ProgramsClosingDescriptorsLeaveTheEditor) {
  ScratchDir dir;
  std::string closes = "fclose stdout";
  for (const char* more : {"fclose stderr", "fclose (fdopen 0 [r])", "fclose (fdopen 1 [w])", "fclose (fdopen 2 [w])"})
    closes = "V (" + std::string(more) + ") (" + closes + ")";
  for (int fd = 3; fd < 10; ++fd) closes = "V (fclose (fdopen " + std::to_string(fd) + " [r])) (" + closes + ")";
  for (int fd = 0; fd < 10; ++fd) closes = "V (closesocket " + std::to_string(fd) + ") (" + closes + ")";
  std::string file = dir.put("closes", closes);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, quon(dir.path, {"closes"}, 200, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(ptyshows(term, "Eval ")) << screen(term);
  ASSERT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) { return rows.size() > 1 && rows[0].size() > 5; }))
      << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(ptyshows(term, "Eval ")) << screen(term);
  ptykeys(term, "z");
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  EXPECT_TRUE(savedas(term, file, "z" + closes));
  endsbyctrlc(term);
}

// ---- Stops ---------------------------------------------------------------

// The editor's screen drawn again whole: what was written over it is gone.
bool redrawn(PtyTerm& term) {
  return ptywait(term, [](const std::vector<std::string>& rows) {
    bool file = false;
    for (const std::string& row : rows) {
      if (row.find("JUNK") != std::string::npos) return false;
      file |= row.find("File ") != std::string::npos;
    }
    return file;
  });
}

// A stop from outside, under a shell with job control as a user's is: the
// terminal is the shell's while the editor is stopped (its modes, its own
// screen), and fg gives the editor its keyboard and whole screen again,
// whatever the shell set meanwhile. A stop that cannot be caught leaves the
// terminal as it was, and the continue still takes it over again.
TEST(Quon, AStopGivesTheTerminalBackAndFgTakesItAgain) {
  struct Row {
    const char* how;
    int signal;
    bool restored;  // the shell finds its own modes when the editor stops
  } rows[] = {{"SIGTSTP", SIGTSTP, true}, {"SIGSTOP", SIGSTOP, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    ScratchDir dir;
    dir.put("t", "abc\n");
    // Once the editor stops, the shell notes the modes and sets its own, as
    // an interactive shell does.
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, shelljob(dir.path, "stty -g > stopped; stty sane")));
    ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
    std::string stopped = jobstop(term, dir, r.signal);
    ASSERT_NE(stopped, "");
    EXPECT_EQ(ptyaltscreen(term), !r.restored);
    // What another program writes meanwhile goes once the editor draws
    // its screen again, which it does after it has its modes back.
    ASSERT_TRUE(ptyprint(term, "\x1b[3;1HJUNK"));
    ASSERT_TRUE(ptyshows(term, "JUNK")) << screen(term);
    ptykeys(term, "\n");
    ASSERT_TRUE(redrawn(term)) << screen(term);
    EXPECT_TRUE(ptyaltscreen(term));
    EXPECT_TRUE(rowsare(term, {"abc,"})) << screen(term);
    struct termios modes;
    ASSERT_TRUE(ptymodes(term, modes));
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(modes.c_iflag & ICRNL, 0u);
    ptykeys(term, "xyz\x1b[DQ");
    EXPECT_TRUE(rowsare(term, {"xyQzabc,"})) << screen(term);
    ptykeys(term, "\x03");
    PtyEnd end = ptyend(term);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.status, 130);
    EXPECT_EQ(end.after, end.before) << "terminal modes not restored";
    if (r.restored) {
      EXPECT_EQ(stopped, end.before + "\n");
    }
  }
}

// A stop from outside while a program runs, then fg: the terminal comes
// back with the evaluation's screen drawn again (the buffer, "Eval" alone
// on the message line) while the program still runs, and Ctrl+C then ends
// the program as always.
TEST(Quon, FgDuringAnEvaluationShowsItsScreen) {
  ScratchDir dir;
  const std::string program = "loop 0\n,loop\\x\\loop x\n";
  dir.put("t", program);
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, shelljob(dir.path, "echo > stopped", 40, 6)));
  ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
  ptykeys(term, "\x1b" "e");
  ASSERT_TRUE(evalruns(term)) << screen(term);
  ASSERT_NE(jobstop(term, dir, SIGTSTP), "");
  ASSERT_FALSE(ptyaltscreen(term));
  ptykeys(term, "\n");
  ASSERT_TRUE(rowsare(term, {"loop_0,", ",loop\\x\\loop_x,"})) << screen(term);
  EXPECT_TRUE(topis(term, "Eval")) << screen(term);
  EXPECT_TRUE(ptyaltscreen(term));
  ptykeys(term, "\x03");
  ASSERT_TRUE(mesgis(term, "Eval", "Interrupted.")) << screen(term);
  ASSERT_TRUE(rowsare(term, {"loop_0,", ",loop\\x\\loop_x,"})) << screen(term);
  ptykeys(term, "\x03");
  EXPECT_TRUE(ptyend(term).ended);
}

// The rows a text shows in at a width of cols: each ends after a newline
// or at cols cells.
std::vector<std::string> wrapped(const std::string& text, int cols) {
  std::vector<std::string> rows(1);
  for (char c : text) {
    if (static_cast<int>(rows.back().size()) == cols) rows.emplace_back();
    rows.back() += glyphs(std::string(1, c));
    if (c == '\n') rows.emplace_back();
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The screen of a window too small to draw in, cols by rows: the wait said
// from its start, as far as the window holds it.
std::vector<std::string> waitscreen(int cols, int rows) {
  const std::string says = "Quon waits for a window of at least 7,2";
  std::vector<std::string> want;
  for (size_t at = 0; static_cast<int>(want.size()) < rows; at += static_cast<size_t>(cols)) {
    std::string row = at < says.size() ? says.substr(at, static_cast<size_t>(cols)) : "";
    while (!row.empty() && row.back() == ' ') row.pop_back();
    want.push_back(row);
  }
  return want;
}

// A stop, the window resized meanwhile, then fg: the screen comes back at
// the new size at once, also while a program runs (the buffer and "Eval"
// alone, drawn before the program ends, or the wait of a window too small
// to draw in), and the editor's own redraw once it ends agrees.
TEST(Quon, FgAfterAResizeWhileStoppedDrawsAtTheNewSize) {
  // The first line wraps at 40 columns, not at 80.
  const std::string program = std::string(50, ' ') + "loop 0\n,loop\\x\\loop x\n";
  struct Row {
    const char* how;
    bool eval;
    int cols, rows, tocols, torows;
  } rows[] = {
      {"during an Eval, smaller", true, 80, 24, 40, 10},
      {"during an Eval, larger", true, 40, 10, 80, 24},
      {"during an Eval, too small", true, 80, 24, 6, 10},
      {"smaller", false, 80, 24, 40, 10},
      {"larger", false, 40, 10, 80, 24},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    ScratchDir dir;
    dir.put("t", program);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, shelljob(dir.path, "echo > stopped", r.cols, r.rows)));
    ASSERT_TRUE(ptyshows(term, "File ")) << screen(term);
    if (r.eval) {
      ptykeys(term, "\x1b" "e");
      ASSERT_TRUE(evalruns(term)) << screen(term);
    }
    ASSERT_NE(jobstop(term, dir, SIGTSTP), "");
    ptysize(term, r.tocols, r.torows);
    ptykeys(term, "\n");
    if (r.tocols < 7) {
      std::vector<std::string> want = waitscreen(r.tocols, r.torows);
      ASSERT_TRUE(ptywait(term, [&](const std::vector<std::string>& shown) { return shown == want; })) << screen(term);
      // A window large enough again shows what the evaluation came to.
      ptykeys(term, "\x03");
      ptysize(term, r.cols, r.rows);
      ASSERT_TRUE(mesgis(term, "Eval", "Interrupted.")) << screen(term);
    } else if (r.eval) {
      ASSERT_TRUE(rowsare(term, wrapped(program, r.tocols))) << screen(term);
      EXPECT_TRUE(topis(term, "Eval")) << screen(term);
      ptykeys(term, "\x03");
      ASSERT_TRUE(mesgis(term, "Eval", "Interrupted.")) << screen(term);
      EXPECT_TRUE(rowsare(term, wrapped(program, r.tocols))) << screen(term);
    } else {
      EXPECT_TRUE(rowsare(term, wrapped(program, r.tocols))) << screen(term);
      EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
    }
    ptykeys(term, "\x03");
    EXPECT_TRUE(ptyend(term).ended);
  }
}

// Where no shell could continue it (a process group whose shell has gone,
// as the pane's is here), the system drops the stop: the editor goes on
// with its keyboard and screen.
TEST(Quon, AStopTheSystemDropsLeavesTheEditorAsItWas) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(openon(term, dir, "abc\n"));
  ASSERT_TRUE(ptyprint(term, "\x1b[3;1HJUNK"));
  ASSERT_TRUE(ptyshows(term, "JUNK")) << screen(term);
  ptykill(term, SIGTSTP);
  ASSERT_TRUE(redrawn(term)) << screen(term);
  ptykeys(term, "xyz\x1b[DQ");
  EXPECT_TRUE(rowsare(term, {"xyQzabc,"})) << screen(term);
  EXPECT_TRUE(ptyaltscreen(term));
  struct termios modes;
  ASSERT_TRUE(ptymodes(term, modes));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  endsbyctrlc(term);
}

// ---- The window ----------------------------------------------------------

// Each size too small to draw in clears the screen and says, from its
// start and as far as the window holds, that the editor waits; no rest of
// an earlier size stays. A large enough window has the editor back.
TEST(Quon, ATooSmallWindowSaysSoAtEverySize) {
  ScratchDir dir;
  PtyTerm term;
  ASSERT_TRUE(openon(term, dir, "abc\n", 80, 24));
  for (auto [cols, rows] : {std::pair{5, 2}, {6, 10}, {40, 1}, {5, 2}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    std::vector<std::string> want = waitscreen(cols, rows);
    ptysize(term, cols, rows);
    EXPECT_TRUE(ptywait(term, [&](const std::vector<std::string>& shown) { return shown == want; })) << screen(term);
  }
  ptysize(term, 20, 8);
  EXPECT_TRUE(rowsare(term, {"abc,"})) << screen(term);
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  endsbyctrlc(term);
}

// ---- A big file's first screen -------------------------------------------

// Lines "line " and seven digits, numbered from 0.
std::string numbered(int n) {
  std::string text;
  char line[16];
  for (int i = 0; i < n; ++i) text.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "line %07d\n", i)));
  return text;
}

// The first count text rows of a screen cols wide laid out from the
// text's start: a row ends after cols bytes or after a newline.
std::vector<std::string> firstrows(const std::string& text, size_t cols, size_t count) {
  std::vector<std::string> rows(1);
  for (size_t i = 0; i < text.size() && rows.size() <= count; ++i) {
    rows.back() += glyphs(text.substr(i, 1));
    if (text[i] == '\n' || rows.back().size() == cols) rows.emplace_back();
  }
  rows.resize(std::min(rows.size(), count));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The text's last line as its row shows it (a line narrower than a row).
std::string lastline(const std::string& text) { return glyphs(text.substr(text.rfind('\n', text.size() - 2) + 1)); }

// Polls until some row is exactly want.
bool rowshown(PtyTerm& term, const std::string& want) {
  return ptywait(term, [&](const std::vector<std::string>& rows) {
    return std::find(rows.begin(), rows.end(), want) != rows.end();
  });
}

// A big file shows its first screen from its head, and the rest is read
// before any key is handled: the screen is the one of the whole text, the
// whole text is there to see and to save, and keys typed before the editor
// began to read act on the whole text, in order. The head is 256 KiB: rows
// for a first line longer than that, a file just over it and a small file.
TEST(Quon, ABigFileOpensWholeAfterItsFirstScreen) {
  const std::string over = numbered(30000).substr(0, (256 << 10) + 1);
  struct Row {
    const char* what;
    std::string text;
    bool early;  // the keys typed as soon as the editor starts
  } rows[] = {
      {"several MB", numbered(400000), false},
      {"several MB, the keys typed at once", numbered(400000), true},
      {"a first line longer than the head", std::string(300000, 'a') + "\n" + numbered(1000), false},
      {"just over the head", over, false},
      {"small", "one\ntwo\n", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScratchDir dir;
    std::string file = dir.put("t", r.text);
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, quon(dir.path, {"t"}, 40, 8)));
    // A byte at the start and the text's end shown; then the text saved.
    // (Typed early, before the terminal is raw, Ctrl+W would erase.)
    const std::string keys = "Q\x1b" "f";
    if (r.early) ptykeys(term, keys);
    if (!r.early) {
      ASSERT_TRUE(rowsare(term, firstrows(r.text, 40, 7))) << screen(term);
      ptykeys(term, keys);
    }
    EXPECT_TRUE(rowshown(term, lastline(r.text))) << screen(term);
    ptykeys(term, "\x17");
    EXPECT_TRUE(until([&] { return filebytes(file).size() == r.text.size() + 1; })) << screen(term);
    EXPECT_TRUE(filebytes(file) == "Q" + r.text);
    EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
    endsbyctrlc(term);
  }
}

// The first screen of a big file does not wait for the rest: strace holds
// the second read of the file (the head was the first) far longer than
// the test waits for the screen. Keys typed meanwhile wait in the
// terminal, and Ctrl+C ends the editor with the terminal given back: the
// same Ctrl+C ends strace, which lets the held read go on and passes the
// signal on. A shell that outlives them both keeps the terminal open for
// the modes to be read once the editor has gone.
TEST(Quon, ABigFilesFirstScreenComesBeforeTheRestIsRead) {
  const std::string strace = "/usr/bin/strace";
  if (access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "no strace";
  ScratchDir dir;
  const std::string text = numbered(400000);
  std::string file = dir.put("t", text);
  PtyRun run = quon(dir.path, {}, 40, 8);
  run.args = {"-c", "trap : INT; \"$@\"; exec sleep 600", "sh", strace, "-I1", "-o", "/dev/null", "-P", file, "-e",
              "trace=read", "-e", "inject=read:delay_enter=3600s:when=2", run.program, "t"};
  run.program = "sh";
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  ASSERT_TRUE(rowsare(term, firstrows(text, 40, 7))) << screen(term);
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  int tracer = childof(ptypid(term)), editor = tracer > 0 ? childof(tracer) : 0;
  ASSERT_GT(editor, 0);
  ptykeys(term, "Q");
  EXPECT_TRUE(until([&] { return ptyqueued(term) >= 1; })) << ptyqueued(term);
  ptykeys(term, "\x03");
  ASSERT_TRUE(pidgone(editor));
  struct termios modes;
  ASSERT_TRUE(ptymodes(term, modes));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
  EXPECT_FALSE(ptyaltscreen(term));
  EXPECT_EQ(filebytes(file), text);
}

// A big file whose rest cannot be read (strace fails the second read of it
// with EIO, the first screen drawn from the head) is refused as any file
// that cannot be read whole: the terminal given back, then the message and
// status 1, which strace passes on as its own.
TEST(Quon, ABigFileWhoseRestFailsIsRefusedAfterItsFirstScreen) {
  const std::string strace = "/usr/bin/strace";
  if (access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "no strace";
  ScratchDir dir;
  std::string file = dir.put("t", numbered(400000));
  PtyRun run = quon(dir.path, {"t"}, 40, 8);
  run.args.insert(run.args.begin(), {"-o", "/dev/null", "-P", file, "-e", "trace=read", "-e",
                                     "inject=read:error=EIO:when=2", run.program});
  run.program = strace;
  PtyTerm term;
  ASSERT_TRUE(ptyopen(term, run));
  PtyEnd end = ptyend(term);
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.after, end.before) << "terminal modes not restored";
  EXPECT_FALSE(ptyaltscreen(term));
  bool found = false;
  for (const std::string& row : ptyscreen(term, true)) found |= row == "Cannot open file: " + file;
  EXPECT_TRUE(found) << screen(term);
}

}  // namespace
