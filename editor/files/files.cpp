#include "editor/files/files.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
#include "platform/endsigs.h"

namespace {

// True for the answers of a file system that cannot reserve space: the
// save goes on without a reservation.
bool roomless(int err) { return err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

// A text to write, read a run at a time in order: the nodes of a buffer's
// tree, walked one to the next without a list of them, or one flat text.
struct TextFeed {
  SpanNode* root;  // the tree; null for the flat text
  SpanRun flat;
};

// Where a walk over a feed's runs stands: the run that starts at byte at,
// and the node it is (null for the flat text); an empty run past the end.
struct FeedStep {
  SpanNode* node;
  SpanRun run;
  int64_t at;
};

int64_t feedleng(const TextFeed& text) { return text.root ? spancount(text.root) : text.flat.leng; }

// The step at the run that holds byte from.
FeedStep feedfrom(const TextFeed& text, int64_t from) {
  if (!text.root) return FeedStep{nullptr, from < text.flat.leng ? text.flat : SpanRun{nullptr, 0}, 0};
  SpanSpot s = spanfind(text.root, from);
  if (!s.node) return FeedStep{nullptr, SpanRun{nullptr, 0}, from};
  return FeedStep{s.node, SpanRun{spanbytes(s.node), s.node->elem.leng}, from - s.offset};
}

void feednext(FeedStep& s) {
  s.at += s.run.leng;
  s.node = s.node ? spannext(s.node) : nullptr;
  s.run = s.node ? SpanRun{spanbytes(s.node), s.node->elem.leng} : SpanRun{nullptr, 0};
}

// Writes the bytes from..to of text where the descriptor stands: 0, or
// the error number. Runs shorter than a block (a typed byte is a run of
// its own) are gathered into one and go out with it, longer ones straight
// from the buffer: a text of many runs takes a write per block, not one
// per run.
int runsout(int fd, const TextFeed& text, int64_t from, int64_t to) {
  constexpr int64_t most = 1 << 16;
  unsigned char block[most];
  int64_t held = 0;
  auto flush = [&] {
    bool done = held == 0 || plat::writeall(fd, block, held);
    held = 0;
    return done;
  };
  for (FeedStep s = feedfrom(text, from); s.run.leng > 0 && s.at < to; feednext(s)) {
    int64_t lo = std::max(from, s.at), hi = std::min(to, s.at + s.run.leng);
    const unsigned char* bytes = s.run.data + (lo - s.at);
    if (held + (hi - lo) > most && !flush()) return errno;
    if (hi - lo >= most) {
      if (!plat::writeall(fd, bytes, hi - lo)) return errno;
    } else if (hi - lo == 1) {
      block[held++] = *bytes;
    } else {
      std::memcpy(block + held, bytes, static_cast<size_t>(hi - lo));
      held += hi - lo;
    }
  }
  return flush() ? 0 : errno;
}

// Writes the bytes from..to of text at the same offsets of the file:
// 0, or the error number.
int runsput(int fd, const TextFeed& text, int64_t from, int64_t to) {
  if (from >= to) return 0;
  if (::lseek(fd, from, SEEK_SET) < 0) return errno;
  return runsout(fd, text, from, to);
}

// One hole of a file, bytes that read as zeros and hold no block: from..to
// the part a save covers, from..ends all of it.
struct FileHole {
  int64_t from, to, ends;
};
using FileHoles = std::vector<FileHole>;

// The holes of the first n bytes of a file size bytes long, in order, as
// far as the file system tells them (one that cannot tell has none): where
// a save takes blocks inside the old content. 0, or ENOMEM with nothing
// changed.
int holelist(int fd, int64_t n, int64_t size, FileHoles& holes) {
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
      holes.push_back(FileHole{hole, end, data < 0 ? size : data});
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

// The file systems that put every block a write changes in a new place,
// the old one kept until the write is done, by the type statfs tells.
constexpr uint32_t copyfses[] = {
    0x9123683e,  // btrfs
    0xca451a4e,  // bcachefs
    0x2fc12fc1,  // zfs
};

// The bytes of the file's first m that it shares with other files (clones,
// snapshots), as FIEMAP tells them: a write there puts the new bytes in
// blocks of their own. None where the file system cannot tell.
int64_t sharebytes(int fd, int64_t m) {
  constexpr unsigned batch = 64;
  alignas(struct fiemap) unsigned char room[sizeof(struct fiemap) + batch * sizeof(struct fiemap_extent)];
  auto* map = reinterpret_cast<struct fiemap*>(room);
  int64_t shared = 0;
  for (int64_t at = 0; at < m;) {
    std::memset(room, 0, sizeof room);
    map->fm_start = static_cast<uint64_t>(at);
    map->fm_length = static_cast<uint64_t>(m - at);
    map->fm_extent_count = batch;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) break;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
      const struct fiemap_extent& e = map->fm_extents[i];
      int64_t lo = std::max<int64_t>(at, static_cast<int64_t>(e.fe_logical));
      int64_t hi = std::min<int64_t>(m, static_cast<int64_t>(e.fe_logical + e.fe_length));
      if ((e.fe_flags & FIEMAP_EXTENT_SHARED) && lo < hi) shared += hi - lo;
    }
    const struct fiemap_extent& last = map->fm_extents[map->fm_mapped_extents - 1];
    int64_t next = static_cast<int64_t>(last.fe_logical + last.fe_length);
    if ((last.fe_flags & FIEMAP_EXTENT_LAST) || next <= at) break;
    at = next;
  }
  return shared;
}

// The bytes of the file's first m (holes: those among them) that an
// overwrite puts in new blocks while the old ones stay taken: all but the
// holes where the file system (fs) copies every write, else those shared.
int64_t copybytes(int fd, const struct statfs& fs, int64_t m, const FileHoles& holes) {
  if (std::find(std::begin(copyfses), std::end(copyfses), static_cast<uint32_t>(fs.f_type)) == std::end(copyfses))
    return sharebytes(fd, m);
  for (const FileHole& h : holes) m -= h.to - h.from;
  return m;
}

// True when the file system (fs) has n bytes free for the files of the
// user; one that tells no block size is taken at its word.
bool roomhave(const struct statfs& fs, int64_t n) {
  uint64_t unit = fs.f_frsize > 0 ? static_cast<uint64_t>(fs.f_frsize) : static_cast<uint64_t>(fs.f_bsize);
  return unit == 0 || (static_cast<uint64_t>(n) + unit - 1) / unit <= fs.f_bavail;
}

// Reserves the blocks a text n bytes long needs anew over a file old bytes
// long, the size kept: those past the old end and those of the holes it
// covers, a range at a time (xfs asks for a whole range's blocks, had or
// not, so that one from the start would need the whole file free). 0, or
// the error number of the first that failed.
int roomhold(int fd, int64_t old, int64_t n, const FileHoles& holes) {
  int err = n > old ? fileroom(fd, old, n - old) : 0;
  for (size_t i = 0; err == 0 && i < holes.size(); ++i) err = fileroom(fd, holes[i].from, holes[i].to - holes[i].from);
  return err;
}

// Without a reservation, the new blocks the text needs are taken before
// any old byte changes: its part past the old end (old bytes long) is
// written first, zeros go into the holes it will overwrite, and that is
// synchronised, where a file system that holds writes back finds a full
// disk. 0, or the error number.
int roomtake(int fd, int64_t old, const TextFeed& text, int64_t n, const FileHoles& holes) {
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
// that the save filled while that content was still whole, punched whole
// (a block the save's part of one ends in is freed too): they read as
// zeros before and after the punch, so no byte changes, and a file system
// that cannot punch keeps their blocks. Synchronised, so that the grown
// file does not come back after a crash. Best effort: the save's own
// failure is what gets reported.
void roomgive(int fd, int64_t old, int64_t n, const FileHoles& holes) {
  constexpr int punch = FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE;
  if (n > old && ::ftruncate(fd, old) == 0) ::fallocate(fd, punch, old, n - old);
  for (const FileHole& h : holes) ::fallocate(fd, punch, h.from, h.ends - h.from);
  ::fsync(fd);
}

// Writes text as the whole content of the open file (st its status):
// 0, or the error number of the first step that failed.
int filefill(FileDesc& file, const struct stat& st, const TextFeed& text) {
  int fl = ::fcntl(file.fd, F_GETFL);
  if (fl < 0 || ::fcntl(file.fd, F_SETFL, fl & ~O_NONBLOCK) != 0) return errno;
  int64_t n = feedleng(text);
  if (!S_ISREG(st.st_mode)) {
    if (int err = runsout(file.fd, text, 0, n)) return err;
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
  if (int err = holelist(file.fd, std::min(old, n), old, holes)) return err;
  // Where an overwrite puts the new bytes beside the old ones (a file
  // system that copies on write, blocks shared with a clone), the old
  // blocks stay taken until it ends: a disk that cannot hold the new ones
  // besides those past the old end and in the holes would fail it part way
  // through the old content, so the save is refused before it takes
  // anything. Elsewhere an overwrite stays in the blocks it has, and a
  // nearly full disk still takes it.
  struct statfs fs;
  if (::fstatfs(file.fd, &fs) == 0) {
    int64_t anew = copybytes(file.fd, fs, std::min(old, n), holes);
    if (anew > 0) {
      anew += std::max<int64_t>(n - old, 0);
      for (const FileHole& h : holes) anew += h.to - h.from;
      if (!roomhave(fs, anew)) return ENOSPC;
    }
  }
  // The new blocks are reserved first, the size kept (ext4 would raise it
  // to what it got before failing), so that a full disk shows before the
  // old content changes. The C library's posix_fallocate would stand in
  // for a file system without the call by reading the file, which is open
  // for writing only; a file system that cannot reserve gets its new
  // blocks taken by the writes that change no old byte, and the old bytes
  // are overwritten once they are had.
  int err = roomhold(file.fd, old, n, holes);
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

int fallroom(int fd, int64_t from, int64_t n) {
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, n) == 0 ? 0 : errno;
}

// Writes the text of the feed as the whole content of the file at path.
int feedputs(const Text& path, const TextFeed& text, FileMake make) {
  // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging
  // the editor; it is switched off again before the first write.
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_CREAT;
  if (make == FileMake::fresh) flags |= O_EXCL | O_NOFOLLOW;
  FileDesc file(::open(textchrs(path), flags, 0666));
  if (file.fd < 0) return errno;
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return errno;
  // A signal from outside that would end the editor waits until the save
  // has ended, and never leaves the file half old, half new. Not for a pipe
  // or a device, whose reader may never read.
  plat::SigsHold hold(S_ISREG(st.st_mode));
  int err = filefill(file, st, text);
  // A fresh file was created by this call alone (exclusively): a failure
  // takes it away again, unless something else has taken its name since.
  struct stat now;
  if (err != 0 && make == FileMake::fresh && ::lstat(textchrs(path), &now) == 0 && now.st_dev == st.st_dev &&
      now.st_ino == st.st_ino)
    ::unlink(textchrs(path));
  return err;
}

}  // namespace

int (*fileroom)(int fd, int64_t from, int64_t n) = fallroom;

bool dirstest(const Text& path) { return modetest(path, S_IFDIR); }

bool filetest(const Text& path) { return modetest(path, S_IFREG); }

bool fileread(const Text& path, Text& out) {
  FileRead read;
  return readopen(path, read) && readrest(read, out);
}

bool readopen(const Text& path, FileRead& read) {
  // Not blocking on a FIFO that took the file's place since it was tested.
  read.file.fd = ::open(textchrs(path), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (read.file.fd < 0) return false;
  struct stat st;
  if (::fstat(read.file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > spanmost) return false;
  // A file too big for the memory the process may have is one that cannot
  // be read: refused, and the editor goes on with its other buffers.
  try {
    read.text = bufsread(st.st_size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  read.cap = st.st_size;
  read.have = 0;
  return true;
}

bool readpart(FileRead& read, int64_t n) {
  int64_t upto = std::min(n, read.cap);
  while (read.have < upto) {
    ssize_t got = ::read(read.file.fd, textwrit(read.text) + read.have, static_cast<size_t>(upto - read.have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    read.have += got;
  }
  return true;
}

bool readrest(FileRead& read, Text& out) {
  try {
    // Read into the text of the size known at the open. Once it is full, a
    // small read tells whether the file grew meanwhile; only bytes that
    // really came make the text grow (up to the limit), so the usual file
    // is read without a copy.
    bufsfill(read.text, read.have);
    for (;;) {
      if (!readpart(read, read.cap)) return false;
      if (read.have < read.cap) break;
      unsigned char probe[4096];
      ssize_t n = ::read(read.file.fd, probe, sizeof probe);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      if (n > spanmost - read.cap) return false;
      int64_t wider = read.cap < spanmost / 2 ? read.cap * 2 : spanmost;
      if (wider < read.cap + n) wider = read.cap + n;
      Text grown = bufsread(wider);
      bufsfill(grown, 0);
      unsigned char* to = textwrit(grown);
      std::memcpy(to, textdata(read.text), static_cast<size_t>(read.have));
      std::memcpy(to + read.have, probe, static_cast<size_t>(n));
      read.text = std::move(grown);
      read.cap = wider;
      read.have += n;
    }
    if (read.file.shut() != 0) return false;
    out = read.have == read.cap ? std::move(read.text) : textpart(read.text, 0, read.have);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int fileputs(const Text& path, const Text& text, FileMake make) {
  return feedputs(path, TextFeed{nullptr, SpanRun{textdata(text), textleng(text)}}, make);
}

int fileputs(const Text& path, SpanNode* root, FileMake make) { return feedputs(path, TextFeed{root, {}}, make); }
