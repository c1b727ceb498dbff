#include "editor/files/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "editor/model/piecetree.h"
#include "editor/model/textbuf.h"
#include "platform/crt.h"

namespace {

// The owner of one open descriptor: closed when it goes, unless closed
// (and checked) before.
struct FileDesc {
  int fd;
  explicit FileDesc(int fd) : fd(fd) {}
  FileDesc(const FileDesc&) = delete;
  FileDesc& operator=(const FileDesc&) = delete;
  ~FileDesc() {
    if (fd >= 0) ::close(fd);
  }
  // 0, or the error number of a failed close.
  int shut() {
    int r = ::close(fd);
    fd = -1;
    return r == 0 ? 0 : errno;
  }
};

// True for the answers of a file system that cannot reserve space: the
// save goes on without a reservation.
bool roomless(int err) { return err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

// Writes the bytes from..to of text at the same offsets of the file:
// 0, or the error number.
int runsput(int fd, const SpanRuns& text, int64_t from, int64_t to) {
  if (from >= to) return 0;
  if (::lseek(fd, from, SEEK_SET) < 0) return errno;
  int64_t at = 0;
  for (const SpanRun& r : text) {
    int64_t lo = std::max(from, at), hi = std::min(to, at + r.leng);
    if (lo < hi && !plat::writeall(fd, r.data + (lo - at), hi - lo)) return errno;
    at += r.leng;
  }
  return 0;
}

// One hole of a file: bytes from..to that read as zeros and hold no block.
struct FileHole {
  int64_t from, to;
};
using FileHoles = std::vector<FileHole>;

// The holes of the file's first n bytes, in order, as far as the file
// system tells them (one that cannot tell has none): where a save takes
// blocks inside the old content. 0, or ENOMEM with nothing changed.
int holelist(int fd, int64_t n, FileHoles& holes) {
  try {
    for (int64_t at = 0; at < n;) {
      off_t hole = ::lseek(fd, at, SEEK_HOLE);
      if (hole < 0 || hole >= n) break;
      // No data after the hole (ENXIO): it runs to the end. Only what the
      // file system calls a hole is listed: zeros never go where data may
      // lie.
      off_t data = ::lseek(fd, hole, SEEK_DATA);
      if (data < 0 && errno != ENXIO) break;
      int64_t end = data < 0 || data > n ? n : data;
      if (end <= hole) break;
      holes.push_back(FileHole{hole, end});
      at = end;
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return 0;
}

// Zeros into the holes, which read as zeros already: the blocks an
// overwrite there would need are taken, the bytes stay the same. 0, or the
// error number of a failed write.
int holefill(int fd, const FileHoles& holes) {
  static const unsigned char zeros[4096] = {};
  for (const FileHole& h : holes) {
    if (::lseek(fd, h.from, SEEK_SET) < 0) return errno;
    for (int64_t p = h.from; p < h.to; p += sizeof zeros)
      if (!plat::writeall(fd, zeros, std::min<int64_t>(sizeof zeros, h.to - p))) return errno;
  }
  return 0;
}

// Without a reservation, the new blocks the text needs are taken before
// any old byte changes: its part past the old end (old bytes long) is
// written first, zeros go into the holes it will overwrite, and that is
// synchronised, where a file system that holds writes back finds a full
// disk. 0, or the error number.
int roomtake(int fd, int64_t old, const SpanRuns& text, int64_t n, const FileHoles& holes) {
  int err = runsput(fd, text, old, n);
  if (err == 0) err = holefill(fd, holes);
  if (err == 0 && ::fdatasync(fd) != 0) err = errno;
  return err;
}

// Gives back what a failed save of n bytes took from a file old bytes
// long. A longer text is cut back to the old length, which is also what
// makes ext4 free the blocks a reservation kept past the end (punching
// there frees nothing on it); the punch is for file systems that keep them
// after a cut to the same length. The holes are those of the old content
// that the save filled while that content was still whole: they read as
// zeros before and after the punch, so no byte changes, and a file system
// that cannot punch keeps their blocks. Synchronised, so that the grown
// file does not come back after a crash. Best effort: the save's own
// failure is what gets reported.
void roomgive(int fd, int64_t old, int64_t n, const FileHoles& holes) {
  constexpr int punch = FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE;
  if (n > old && ::ftruncate(fd, old) == 0) ::fallocate(fd, punch, old, n - old);
  for (const FileHole& h : holes) ::fallocate(fd, punch, h.from, h.to - h.from);
  ::fsync(fd);
}

// Writes text as the whole content of the open file (st its status):
// 0, or the error number of the first step that failed.
int filefill(FileDesc& file, const struct stat& st, const SpanRuns& text) {
  int fl = ::fcntl(file.fd, F_GETFL);
  if (fl < 0 || ::fcntl(file.fd, F_SETFL, fl & ~O_NONBLOCK) != 0) return errno;
  int64_t n = 0;
  for (const SpanRun& r : text) n += r.leng;
  if (!S_ISREG(st.st_mode)) {
    for (const SpanRun& r : text)
      if (!plat::writeall(file.fd, r.data, r.leng)) return errno;
    return file.shut();
  }
  // Past the process's file-size limit the writes would fail part way,
  // the old content already overwritten: refused before the first one.
  struct rlimit most;
  if (n > 0 && ::getrlimit(RLIMIT_FSIZE, &most) == 0 && most.rlim_cur != RLIM_INFINITY &&
      static_cast<uint64_t>(n) > most.rlim_cur)
    return EFBIG;
  int64_t old = st.st_size;
  FileHoles holes;  // those of the old content that the text covers
  if (int err = holelist(file.fd, std::min(old, n), holes)) return err;
  // The new length is reserved first, the size kept (ext4 would raise it
  // to what it got before failing), so that a full disk shows before the
  // old content changes. The C library's posix_fallocate would stand in
  // for a file system without the call by reading the file, which is open
  // for writing only; a file system that cannot reserve gets its new
  // blocks taken by the writes that change no old byte, and the old bytes
  // are overwritten once they are had.
  int err = n > 0 ? fileroom(file.fd, n) : 0;
  bool unheld = roomless(err);  // no room reserved: the part past the old end written already
  if (unheld) err = roomtake(file.fd, old, text, n, holes);
  if (err != 0) {
    roomgive(file.fd, old, n, holes);
    return err;
  }
  err = runsput(file.fd, text, 0, unheld ? std::min(old, n) : n);
  if (err == 0 && ::ftruncate(file.fd, n) != 0) err = errno;
  if (err == 0 && ::fsync(file.fd) != 0) err = errno;
  if (err != 0) {
    // The old content is partly overwritten: only what lies past its end
    // goes back.
    roomgive(file.fd, old, n, FileHoles());
    return err;
  }
  return file.shut();
}

bool modetest(const Text& path, mode_t kind) {
  struct stat st;
  if (::stat(textchrs(path), &st) != 0) return false;
  return (st.st_mode & S_IFMT) == kind;
}

int fallroom(int fd, int64_t n) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, n) == 0 ? 0 : errno; }

}  // namespace

int (*fileroom)(int fd, int64_t n) = fallroom;

bool dirstest(const Text& path) { return modetest(path, S_IFDIR); }

bool filetest(const Text& path) { return modetest(path, S_IFREG); }

bool fileread(const Text& path, Text& out) {
  // Not blocking on a FIFO that took the file's place since it was tested.
  FileDesc file(::open(textchrs(path), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.fd < 0) return false;
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > spanmost) return false;
  // A file too big for the memory the process may have is one that cannot
  // be read: refused, and the editor goes on with its other buffers.
  try {
    // Read into one text of the size known now. Once it is full, a small
    // read tells whether the file grew meanwhile; only bytes that really
    // came make the text grow (up to the limit), so the usual file is read
    // without a copy.
    int64_t cap = st.st_size, have = 0;
    Text text = bufsread(cap);
    for (;;) {
      ssize_t n;
      if (have < cap) {
        n = ::read(file.fd, textwrit(text) + have, static_cast<size_t>(cap - have));
      } else {
        unsigned char probe[4096];
        n = ::read(file.fd, probe, sizeof probe);
        if (n > 0) {
          if (n > spanmost - cap) return false;
          int64_t wider = cap < spanmost / 2 ? cap * 2 : spanmost;
          if (wider < cap + n) wider = cap + n;
          Text grown = bufsread(wider);
          unsigned char* to = textwrit(grown);
          std::memcpy(to, textdata(text), static_cast<size_t>(have));
          std::memcpy(to + have, probe, static_cast<size_t>(n));
          text = std::move(grown);
          cap = wider;
          have += n;
          continue;
        }
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) break;
      have += n;
    }
    if (file.shut() != 0) return false;
    out = have == cap ? std::move(text) : textpart(text, 0, have);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int fileputs(const Text& path, const Text& text, FileMake make) {
  return fileputs(path, SpanRuns{SpanRun{textdata(text), textleng(text)}}, make);
}

int fileputs(const Text& path, const SpanRuns& text, FileMake make) {
  // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging
  // the editor; it is switched off again before the first write.
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_CREAT;
  if (make == FileMake::fresh) flags |= O_EXCL | O_NOFOLLOW;
  FileDesc file(::open(textchrs(path), flags, 0666));
  if (file.fd < 0) return errno;
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return errno;
  int err = filefill(file, st, text);
  // A fresh file was created by this call alone (exclusively): a failure
  // takes it away again, unless something else has taken its name since.
  struct stat now;
  if (err != 0 && make == FileMake::fresh && ::lstat(textchrs(path), &now) == 0 && now.st_dev == st.st_dev &&
      now.st_ino == st.st_ino)
    ::unlink(textchrs(path));
  return err;
}
