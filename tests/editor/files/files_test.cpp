// Files: the kind tests, whole-file reads that never take an error for the
// end of the file, and the checked writer that keeps links and modes and
// reports every failure before or instead of spoiling the old content.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "editor/files/files.h"
#include "editor/model/piecetree.h"
#include "editor/model/textbuf.h"
#include "platform/crtproc.h"
#include "tests/support/child.h"
#include "tests/support/sandbox.h"
#include "tests/support/textstr.h"

namespace {

std::string bytesof(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(i % 7 == 3 ? '\r' : i % 11 == 5 ? '\0' : 'a' + i % 26);
  return s;
}

TEST(Files, KindsAfterLinks) {
  ScratchDir dir;
  std::string file = dir.put("f", "x");
  ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.at("p").c_str(), 0644), 0);
  ASSERT_EQ(symlink(file.c_str(), dir.at("lf").c_str()), 0);
  ASSERT_EQ(symlink(dir.at("d").c_str(), dir.at("ld").c_str()), 0);
  ASSERT_EQ(symlink(dir.at("none").c_str(), dir.at("dangling").c_str()), 0);
  struct Kind {
    std::string path;
    bool file, dir;
  } kinds[] = {
      {file, true, false},           {dir.at("d"), false, true},     {dir.at("p"), false, false},
      {dir.at("lf"), true, false},   {dir.at("ld"), false, true},    {dir.at("dangling"), false, false},
      {dir.at("none"), false, false}, {"/dev/null", false, false},   {"", false, false},
  };
  for (const Kind& k : kinds) {
    EXPECT_EQ(filetest(txt(k.path)), k.file) << k.path;
    EXPECT_EQ(dirstest(txt(k.path)), k.dir) << k.path;
  }
}

TEST(Files, ReadsWholeFilesByteForByte) {
  ScratchDir dir;
  // Up to the size from which the text's memory is had at once, and past
  // it by more than a page.
  for (int n : {0, 1, 4095, 4096, 4097, 8191, 100000, (8 << 20) - 1, 8 << 20, (8 << 20) + 4097}) {
    std::string want = bytesof(n);
    Text got = txt("untouched");
    ASSERT_TRUE(fileread(txt(dir.put("f" + std::to_string(n), want)), got)) << n;
    EXPECT_EQ(str(got), want) << n;
  }
}

// Files whose size the system does not know ahead (those of /proc say 0):
// read on to their end, however many bytes come beyond the size found.
TEST(Files, ReadsFilesOfNoKnownSize) {
  Text version;
  ASSERT_TRUE(fileread(txt("/proc/version"), version));
  EXPECT_EQ(str(version), filebytes("/proc/version"));
  // A process's environment, tens of KiB of it.
  std::string env = "BIG=" + bytesof(40000);
  for (char& c : env) c = c == '\0' ? '.' : c;
  char* envp[] = {env.data(), nullptr};
  char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("60"), nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    execve("/bin/sleep", argv, envp);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string path = "/proc/" + std::to_string(pid) + "/environ";
  Text got;
  bool read = false;
  // Until the exec has put the new environment in place.
  for (int tries = 0; tries < 1000 && !(read && str(got) == env + '\0'); ++tries, usleep(10000))
    read = fileread(txt(path), got);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(read);
  EXPECT_TRUE(str(got) == env + '\0') << textleng(got) << " bytes";
}

// A file read in two steps, its head first, then the rest: the bytes the
// head read stay as read, and whatever the file is when the rest is read
// (grown, shrunk, rewritten) comes as one read whole would take it.
TEST(Files, AFileReadInStepsTakesTheFileAsItIsForTheRest) {
  ScratchDir dir;
  struct Row {
    const char* what;
    int size;
    int64_t head;
    std::function<void(const std::string& path)> change;
    std::function<std::string(const std::string& old, int64_t have)> want;
  };
  auto append = [](int n) {
    return [n](const std::string& path) { std::ofstream(path, std::ios::app | std::ios::binary) << std::string(n, 'G'); };
  };
  auto cut = [](int n) { return [n](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), n), 0); }; };
  auto same = [](const std::string& old, int64_t) { return old; };
  const int big = (8 << 20) + 4097;  // a rest of more than 8 MB: its pages had at once
  Row rows[] = {
      {"unchanged", 100000, 4096, [](const std::string&) {}, same},
      {"unchanged, a rest whose pages are had at once", big, 5000, [](const std::string&) {}, same},
      {"a head longer than the file", 100000, 200000, [](const std::string&) {}, same},
      {"grown a little", 100000, 4096, append(5000),
       [](const std::string& old, int64_t) { return old + std::string(5000, 'G'); }},
      {"grown past twice its size", 100000, 4096, append(350000),
       [](const std::string& old, int64_t) { return old + std::string(350000, 'G'); }},
      {"grown, the head the whole file", 100000, 200000, append(7),
       [](const std::string& old, int64_t) { return old + std::string(7, 'G'); }},
      {"shrunk, not to the head", big, 4096, cut(60000),
       [](const std::string& old, int64_t) { return old.substr(0, 60000); }},
      {"shrunk into the head, which stays as read", 100000, 4096, cut(10),
       [](const std::string& old, int64_t have) { return old.substr(0, static_cast<size_t>(have)); }},
      {"the rest rewritten", 100000, 4096,
       [](const std::string& path) {
         int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         std::string z(100000 - 4096, 'Z');
         ASSERT_EQ(pwrite(fd, z.data(), z.size(), 4096), static_cast<ssize_t>(z.size()));
         close(fd);
       },
       [](const std::string& old, int64_t) { return old.substr(0, 4096) + std::string(100000 - 4096, 'Z'); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string old = bytesof(r.size);
    std::string path = dir.put("f", old);
    FileRead read;
    ASSERT_TRUE(readopen(txt(path), read));
    EXPECT_EQ(read.cap, r.size);
    ASSERT_TRUE(readpart(read, r.head));
    int64_t have = std::min<int64_t>(r.head, r.size);
    ASSERT_EQ(read.have, have);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(textdata(read.text)), static_cast<size_t>(have)),
              old.substr(0, static_cast<size_t>(have)));
    r.change(path);
    Text got = txt("untouched");
    ASSERT_TRUE(readrest(read, got));
    EXPECT_TRUE(str(got) == r.want(old, have)) << textleng(got) << " bytes";
    EXPECT_EQ(read.file.fd, -1) << "left open";
  }
}

TEST(Files, RefusesWhatItCannotReadWhole) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.at("p").c_str(), 0644), 0);
  // A sparse file one byte over what a buffer holds: refused unread.
  std::string big = dir.at("big");
  int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, spanmost + 1), 0);
  close(fd);
  // A regular file whose read fails at once (nothing is mapped at 0).
  for (std::string path : {dir.at("d"), dir.at("p"), big, dir.at("none"), std::string("/proc/self/mem")}) {
    Text got = txt("untouched");
    EXPECT_FALSE(fileread(txt(path), got)) << path;
    EXPECT_EQ(str(got), "untouched") << path;
  }
}

TEST(Files, RefusesAnUnreadableFile) {
  ScratchDir dir;
  std::string file = dir.put("secret", "x");
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);
  ChildEnd end = runchild([&] {
    if (!dropuser()) return childsay("cannot drop root");
    Text got;
    childsay(fileread(txt(file), got) ? "read" : "refused");
  });
  EXPECT_EQ(end.out, "refused");
}

TEST(Files, WritesInPlaceKeepingLinksAndMode) {
  ScratchDir dir;
  std::string file = dir.put("f", "a longer old content\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(link(file.c_str(), dir.at("hard").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), dir.at("soft").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  EXPECT_EQ(fileputs(txt(dir.at("soft")), txt("new\r\n"), FileMake::keep), 0);
  EXPECT_EQ(filebytes(file), "new\r\n");
  EXPECT_EQ(filebytes(dir.at("hard")), "new\r\n");
  struct stat after, link;
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  ASSERT_EQ(lstat(dir.at("soft").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);

  // Empty text: an empty file, not the old one.
  EXPECT_EQ(fileputs(txt(file), txt(""), FileMake::keep), 0);
  EXPECT_EQ(filebytes(file), "");
  std::string longer = bytesof(70000);
  EXPECT_EQ(fileputs(txt(file), txt(longer), FileMake::keep), 0);
  EXPECT_EQ(filebytes(file), longer);
}

TEST(Files, FreshFilesAreNewAndNeverReachedThroughALink) {
  ScratchDir dir;
  mode_t mask = umask(027);
  std::string file = dir.at("new");
  EXPECT_EQ(fileputs(txt(file), txt("n"), FileMake::fresh), 0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(filebytes(file), "n");
  // One that appeared meanwhile, or a link put under the name, is refused
  // and left alone.
  EXPECT_EQ(fileputs(txt(file), txt("m"), FileMake::fresh), EEXIST);
  EXPECT_EQ(filebytes(file), "n");
  std::string target = dir.put("target", "t");
  ASSERT_EQ(symlink(target.c_str(), dir.at("trap").c_str()), 0);
  EXPECT_EQ(fileputs(txt(dir.at("trap")), txt("m"), FileMake::fresh), EEXIST);
  EXPECT_EQ(filebytes(target), "t");
}

TEST(Files, WriteFailuresAreReported) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/full", dir.at("full").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.at("p").c_str(), 0644), 0);
  struct Fail {
    std::string path;
    int err;
  } fails[] = {
      {dir.at("d"), EISDIR},
      {dir.at("full"), ENOSPC},
      {dir.at("p"), ENXIO},  // a FIFO nobody reads: at once, not a hang
      {dir.at("none/f"), ENOENT},
  };
  for (const Fail& f : fails)
    EXPECT_EQ(fileputs(txt(f.path), txt("text"), FileMake::keep), f.err) << f.path << ": " << std::strerror(f.err);
}

TEST(Files, ReadOnlyFileStaysIntact) {
  ScratchDir dir;
  std::string file = dir.put("ro", "old");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  ChildEnd end = runchild([&] {
    if (!dropuser()) return childsay("cannot drop root");
    childsay(std::to_string(fileputs(txt(file), txt("new"), FileMake::keep)));
  });
  EXPECT_EQ(end.out, std::to_string(EACCES));
  EXPECT_EQ(filebytes(file), "old");
}

TEST(Files, FullDiskShowsBeforeTheOldContentChanges) {
  ScratchDir dir;
  std::string mount = dir.at("fs");
  ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
  ChildEnd end = runchild([&] {
    std::string why;
    if (!smallfs(mount, "256k", why)) return childsay("skip: " + why);
    std::string file = mount + "/f", old(64 * 1024, 'o');
    if (fileputs(txt(file), txt(old), FileMake::keep) != 0) return childsay("cannot write the old content");
    // The rest of the disk taken.
    if (!diskfill(mount, 0)) return childsay("set-up");
    int err = fileputs(txt(file), txt(std::string(160 * 1024, 'n')), FileMake::keep);
    childsay(std::to_string(err) + (filebytes(file) == old ? " intact" : " spoiled"));
  });
  if (end.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << end.out;
  EXPECT_EQ(end.out, std::to_string(ENOSPC) + " intact");
}

// What the stand-in reservation answers.
int roomanswer = 0;
int roomstand(int, int64_t, int64_t) { return roomanswer; }

// The reservation's answers as file systems give them: "not supported" and
// its kin leave the save to plain writes; a real failure (a full disk) ends
// it before the old content changes. Without a reservation, a file-size
// limit is still found before the first write.
TEST(Files, WritesAfterEveryAnswerOfTheReservation) {
  struct Room {
    int answer;
    bool limited;  // under a file-size limit the new content passes
    int err;
  } rooms[] = {
      {EOPNOTSUPP, false, 0}, {ENOSYS, false, 0},  {EINVAL, false, 0},
      {ENOSPC, false, ENOSPC}, {EIO, false, EIO}, {EOPNOTSUPP, true, EFBIG},
  };
  std::string old = bytesof(5000), grown = bytesof(100000);
  for (const Room& r : rooms) {
    SCOPED_TRACE(std::strerror(r.answer) + std::string(r.limited ? ", limited" : ""));
    ScratchDir dir;
    std::string file = dir.put("f", old);
    ChildEnd end = runchild([&] {
      plat::sigsmute();
      struct rlimit limit = {64 * 1024, 64 * 1024};
      if (r.limited && setrlimit(RLIMIT_FSIZE, &limit) != 0) return childsay("no limit");
      roomanswer = r.answer;
      fileroom = roomstand;
      childsay(std::to_string(fileputs(txt(file), txt(grown), FileMake::keep)));
    });
    EXPECT_EQ(end.out, std::to_string(r.err));
    EXPECT_TRUE(filebytes(file) == (r.err == 0 ? grown : old)) << (r.err == 0 ? "not written" : "spoiled");
  }
}

// A write that fails after the reservation answered yes (the stand-in
// answers 0 and reserves nothing, on a small tmpfs with two pages free)
// finds the old content overwritten in part; the file is still cut back to
// its old length, and the pages it grew into past it are given back.
TEST(Files, AWriteFailingAfterTheReservationCutsTheFileBack) {
  ScratchDir dir;
  std::string mount = dir.at("fs");
  ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
  ChildEnd end = runchild([&] {
    std::string why;
    if (!smallfs(mount, "256k", why)) return childsay("skip: " + why);
    std::string file = mount + "/f";
    if (!(std::ofstream(file, std::ios::binary) << bytesof(5000))) return childsay("set-up");
    if (!diskfill(mount, 8192)) return childsay("set-up");
    roomanswer = 0;
    fileroom = roomstand;
    int64_t free = freebytes(mount);
    int err = fileputs(txt(file), txt(bytesof(100000)), FileMake::keep);
    int64_t took = free - freebytes(mount);
    struct stat st;
    stat(file.c_str(), &st);
    childsay(std::to_string(err) + " " + std::to_string(st.st_size) + " took " + std::to_string(took));
  });
  if (end.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << end.out;
  EXPECT_EQ(end.out, std::to_string(ENOSPC) + " 5000 took 0");
}

// File systems that cannot reserve space ahead of a write (ramfs, ext2,
// vfat): the save goes on with plain writes, also when the file grows past
// its last block, where the C library's stand-in for the reservation reads
// from the file the save opened for writing only.
TEST(Files, WritesWhereNoSpaceCanBeReserved) {
  int skipped = 0;
  std::string whys;
  for (std::string type : {"ramfs", "ext2"}) {
    SCOPED_TRACE(type);
    ScratchDir dir;
    std::string mount = dir.at("fs");
    ASSERT_EQ(mkdir(mount.c_str(), 0755), 0);
    ChildEnd end = runchild([&] {
      std::string why;
      if (!typedfs(mount, type, why)) return childsay("skip: " + why);
      // Created, grown past its last block, cut shorter; a new file.
      for (int n : {5000, 100000, 3000}) {
        int err = fileputs(txt(mount + "/f"), txt(bytesof(n)), FileMake::keep);
        childsay(std::to_string(err) + (filebytes(mount + "/f") == bytesof(n) ? " " : " wrong "));
      }
      int err = fileputs(txt(mount + "/g"), txt(bytesof(70000)), FileMake::fresh);
      childsay(std::to_string(err) + (filebytes(mount + "/g") == bytesof(70000) ? "" : " wrong"));
    });
    if (end.out.rfind("skip: ", 0) == 0) {
      ++skipped;
      whys += type + ": " + end.out + "; ";
      continue;
    }
    EXPECT_EQ(end.out, "0 0 0 0") << "status " << end.status << ", " << end.err;
  }
  if (skipped == 2) GTEST_SKIP() << whys;
}

// What a save of text over the file did, on the disk mounted at mount:
// its answer, the file's bytes after it ("old", "new" or "spoiled"),
// whether it is the same file (inode, mode and links, and after a failure
// its size), and the free space the save took.
struct SaveSeen {
  int err;
  const char* bytes;
  bool same;
  int64_t took;
};

SaveSeen saveseen(const std::string& mount, const std::string& file, const std::string& text) {
  std::string old = filebytes(file);
  struct stat was, now;
  stat(file.c_str(), &was);
  int64_t free = freebytes(mount);
  int err = fileputs(txt(file), txt(text), FileMake::keep);
  int64_t took = free - freebytes(mount);
  stat(file.c_str(), &now);
  std::string bytes = filebytes(file);
  bool same = now.st_ino == was.st_ino && now.st_mode == was.st_mode && now.st_nlink == was.st_nlink &&
              (err == 0 || now.st_size == was.st_size);
  return SaveSeen{err, bytes == old ? "old" : bytes == text ? "new" : "spoiled", same, took};
}

// Runs body in a child over a file system of its own of the type fs
// ("stand-in": a small tmpfs, the reservation answering "not supported"),
// body given the path it is mounted at. The child says "skip: " and why
// when the file system cannot be had.
ChildEnd diskrun(const std::string& fs, const std::function<void(const std::string&)>& body) {
  ScratchDir dir;
  std::string mount = dir.at("fs");
  if (mkdir(mount.c_str(), 0755) != 0) return ChildEnd{"skip: no mount point", "", false, -1};
  return runchild([&] {
    std::string why;
    if (!(fs == "stand-in" ? smallfs(mount, "256k", why) : typedfs(mount, fs, why))) return childsay("skip: " + why);
    if (fs == "stand-in") {
      roomanswer = EOPNOTSUPP;
      fileroom = roomstand;
    }
    body(mount);
  });
}

// A save that finds the disk full leaves the old file as it was: its bytes,
// size, inode, mode and links; and the disk's free space, the blocks the
// failed attempt took given back. ext4 reserves the space first (and
// raises the file's size to what it got before it fails); where no space
// can be reserved (ext2, or the stand-in answering "not supported" on a
// small tmpfs) the writes that change no old byte find the full disk.
// btrfs puts every block it overwrites in a new place, and so does xfs
// with the blocks a file shares with a clone: there the old content's
// blocks are needed too, and are found before the first of them changes.
// Each runs on a full disk and on one with two pages free, where the first
// blocks the failing save asks for are had (not on xfs, whose copies take
// room in steps of its own choosing). A text longer than the file
// needs blocks past the old end, whose 5000 bytes end inside a block; a
// shorter one over a file with a hole needs blocks for the hole (ext2,
// which cannot punch them out again, may keep them); a shorter one over a
// file without holes needs none, unless its blocks are copied, and is
// saved in place.
TEST(Files, AFailedSaveKeepsTheOldFile) {
  const int64_t hole = 32768;
  std::string dense = bytesof(5000), sparse = std::string(8192, 's') + std::string(hole, '\0') + std::string(8192, 's');
  struct Save {
    const char* name;
    std::string text;
    int err;
  } saves[] = {
      {"dense", bytesof(100000), ENOSPC},
      {"sparse", bytesof(20000), ENOSPC},
      {"dense", bytesof(3000), 0},
  };
  struct Disk {
    std::string fs;
    int64_t spare;  // bytes left free
    bool cloned;    // the old files share their blocks with clones
  } disks[] = {{"ext4", 0, false},     {"ext4", 8192, false},  {"ext2", 0, false},
               {"ext2", 8192, false},    {"btrfs", 0, false},    {"btrfs", 8192, false},
               {"xfs", 0, true},         {"stand-in", 0, false}, {"stand-in", 8192, false}};
  bool ran = false;
  std::string whys;
  for (const Disk& d : disks) {
    SCOPED_TRACE(d.fs + ", " + std::to_string(d.spare) + " bytes free" + (d.cloned ? ", cloned" : ""));
    ChildEnd end = diskrun(d.fs, [&](const std::string& mount) {
      std::string at = mount + "/";
      int fd = open((at + "sparse").c_str(), O_WRONLY | O_CREAT, 0644);
      if (!(std::ofstream(at + "dense", std::ios::binary) << dense) || chmod((at + "dense").c_str(), 0640) != 0 ||
          link((at + "dense").c_str(), (at + "link").c_str()) != 0 || fd < 0 ||
          pwrite(fd, sparse.data(), 8192, 0) != 8192 || pwrite(fd, sparse.data() + 40960, 8192, 40960) != 8192)
        return childsay("set-up");
      close(fd);
      if (d.cloned && !(fileclone(at + "dense", at + "dense.clone") && fileclone(at + "sparse", at + "sparse.clone")))
        return childsay("set-up: clones");
      // The disk filled, then the spare bytes of it freed.
      if (!diskfill(mount, d.spare)) return childsay("set-up");
      for (const Save& s : saves) {
        std::string old = s.name == std::string("dense") ? dense : sparse;
        SaveSeen seen = saveseen(mount, at + s.name, s.text);
        // Blocks written into the old file's own hole may stay where they
        // cannot be punched out again.
        bool kept = seen.took == 0 || (d.fs == "ext2" && old == sparse && seen.took > 0 && seen.took <= hole);
        childsay(std::string(s.name) + " " + std::to_string(seen.err) + " " + seen.bytes + (seen.same ? "" : " other") +
                 (seen.err == 0 || kept ? "" : " took " + std::to_string(seen.took)) + "; ");
      }
    });
    if (end.out.rfind("skip: ", 0) == 0) {
      whys += d.fs + ": " + end.out + "; ";
      continue;
    }
    ran = true;
    std::string want;
    // Where the old blocks are copied, the shorter text needs one for what
    // it overwrites, which a full disk does not have.
    bool copies = d.fs == "btrfs" || d.cloned;
    for (const Save& s : saves) {
      int err = s.err == 0 && copies && d.spare == 0 ? ENOSPC : s.err;
      want += std::string(s.name) + " " + std::to_string(err) + (err ? " old" : " new") + "; ";
    }
    EXPECT_EQ(end.out, want) << "status " << end.status << ", " << end.err;
  }
  if (!ran) GTEST_SKIP() << whys;
}

// A 20 MB file of random bytes with one byte typed into it, saved on a
// disk with about 2.6 MB free. Where the overwrite puts the new blocks
// beside the old ones, kept until it ends (btrfs always, xfs for blocks
// the file shares with a clone), the save needs room for the whole file:
// refused before the first old byte changes, the file and the free space
// as they were; with room enough it is saved in place. Where the blocks are
// overwritten in place (xfs without a clone), the nearly full disk takes
// it.
TEST(Files, ASaveFindsTheRoomOfACopyingOverwriteFirst) {
  std::string old(20000000, '\0');
  std::mt19937 rng(52);
  for (char& c : old) c = static_cast<char>(rng());
  std::string typed = old.substr(0, 1000) + "x" + old.substr(1000);
  struct Disk {
    std::string fs;
    bool cloned;
    int64_t spare;
    int err;
  } disks[] = {
      {"btrfs", false, 2600000, ENOSPC}, {"btrfs", false, 24000000, 0}, {"xfs", true, 2600000, ENOSPC},
      {"xfs", true, 24000000, 0},        {"xfs", false, 2600000, 0},
  };
  bool ran = false;
  std::string whys;
  for (const Disk& d : disks) {
    SCOPED_TRACE(d.fs + ", " + std::to_string(d.spare) + " bytes free" + (d.cloned ? ", cloned" : ""));
    ChildEnd end = diskrun(d.fs, [&](const std::string& mount) {
      std::string file = mount + "/f";
      if (!(std::ofstream(file, std::ios::binary) << old) || chmod(file.c_str(), 0640) != 0 ||
          link(file.c_str(), (mount + "/link").c_str()) != 0 || (d.cloned && !fileclone(file, mount + "/clone")) ||
          !diskfill(mount, d.spare))
        return childsay("set-up");
      SaveSeen seen = saveseen(mount, file, typed);
      childsay(std::to_string(seen.err) + " " + seen.bytes + (seen.same ? "" : " other") +
               (seen.err == 0 || seen.took == 0 ? "" : " took " + std::to_string(seen.took)));
    });
    if (end.out.rfind("skip: ", 0) == 0) {
      whys += d.fs + ": " + end.out + "; ";
      continue;
    }
    ran = true;
    EXPECT_EQ(end.out, std::to_string(d.err) + (d.err ? " old" : " new")) << "status " << end.status << ", " << end.err;
  }
  if (!ran) GTEST_SKIP() << whys;
}

// The write calls the process has made so far, as the kernel counts them;
// -1 where it does not.
int64_t writecount() {
  std::string io = filebytes("/proc/self/io");
  size_t at = io.find("syscw: ");
  return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

// A save gathers the runs of a buffer into few writes: typed or pasted
// text (a node per byte) takes about a write per block, not one per byte,
// here 400,000 of them. Long runs lie among the typed bytes, and the old
// file ends among them, where a file system that cannot reserve has the
// part past the old end written first: the bytes on disk are the text's.
TEST(Files, ASaveGathersTheRunsIntoFewWrites) {
  std::string text;
  TextBuf b = bufsmake(Text());
  // Typed, a run, typed, a run, typed.
  const int parts[] = {150000, 200000, 150000, 40000, 100000};
  for (size_t i = 0; i < std::size(parts); ++i) {
    std::string bytes = bytesof(parts[i]);
    if (i % 2 == 0) {
      for (char c : bytes) {
        b = bufsput(std::move(b), static_cast<unsigned char>(c));
        ++b.cursor;
      }
    } else {
      b = bufsputs(std::move(b), txt(bytes));
    }
    text += bytes;
  }
  ASSERT_EQ(str(bufstext(b)), text);
  struct Old {
    int64_t leng;  // none when 0
    int answer;    // of the reservation; 0: the system's own
  } olds[] = {{0, 0}, {450000, EOPNOTSUPP}, {450000, 0}};
  for (const Old& o : olds) {
    SCOPED_TRACE(std::to_string(o.leng) + " old bytes, " + (o.answer ? std::strerror(o.answer) : "reserved"));
    ScratchDir dir;
    std::string file = o.leng ? dir.put("f", std::string(static_cast<size_t>(o.leng), 'o')) : dir.at("f");
    ChildEnd end = runchild([&] {
      if (o.answer != 0) {
        roomanswer = o.answer;
        fileroom = roomstand;
      }
      int64_t before = writecount();
      int err = fileputs(txt(file), b.root, FileMake::keep);
      int64_t writes = writecount() - before;
      if (before < 0) return childsay("skip: no count of writes");
      childsay(std::to_string(err) + (filebytes(file) == text ? " text" : " wrong") +
               (writes < 100 ? " few" : " " + std::to_string(writes) + " writes"));
    });
    if (end.out.rfind("skip: ", 0) == 0) GTEST_SKIP() << end.out;
    EXPECT_EQ(end.out, "0 text few") << end.err;
  }
  spanfree(b.root);
}

}  // namespace

// A save writes the buffer's runs straight out; the bytes on disk are the
// text's, byte for byte, over an older longer content too, however the text
// lies in pieces (runs of inserted texts, typed bytes, the empty text).
TEST(Files, RunsAreWrittenAsTheText) {
  ScratchDir dir;
  std::string file = dir.put("f", std::string(300, 'o'));
  std::mt19937 rng(37);
  for (int round = 0; round < 40; ++round) {
    std::string text(rng() % (round % 2 ? 200 : 5), ' ');
    for (char& c : text) c = static_cast<char>(rng() % 256);
    TextBuf b = bufsmake(Text());
    for (size_t i = 0; i < text.size();) {
      size_t n = std::min<size_t>(1 + rng() % 9, text.size() - i);
      b.cursor = static_cast<uint32_t>(bufsleng(b));
      b = bufsputs(std::move(b), txt(text.substr(i, n)));
      i += n;
    }
    ASSERT_EQ(fileputs(txt(file), b.root, FileMake::keep), 0);
    EXPECT_EQ(filebytes(file), text);
    EXPECT_EQ(str(bufstext(b)), text);
    spanfree(b.root);
  }
}
