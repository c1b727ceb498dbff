// Files as the editor reads and writes them: whole, byte for byte, and
// checked at every step, so that a failure is reported and never taken for
// success or for the end of the file.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "editor/model/piecetree.h"
#include "foundation/text.h"

// True when the path names an existing directory, or regular file (after
// symbolic links); false when it names anything else or cannot be examined.
bool dirstest(const Text& path);
bool filetest(const Text& path);

// The whole content of the regular file at path into out. False, out
// unchanged, when the file cannot be opened, is no regular file, holds more
// than a buffer holds (spanmost) or than the process can hold in memory,
// or a read or the close fails. The same as readopen and readrest.
bool fileread(const Text& path, Text& out);

// The owner of one open descriptor (-1 for none): closed when it goes,
// unless closed (and checked) before.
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

// A file read in steps, so that its first bytes can be shown before the
// rest is read: the bytes [0, have) of its content, in one text of cap
// bytes, the size the file had when it was opened.
struct FileRead {
  FileDesc file{-1};
  Text text;
  int64_t cap = 0, have = 0;
};
// Opens the regular file at path and makes the room for its content, none
// of its pages had yet. False as for fileread.
bool readopen(const Text& path, FileRead& read);
// Reads until have is n (at most cap), or the file ends first. False when
// a read fails.
bool readpart(FileRead& read, int64_t n);
// Reads the rest, the file's growth since it was opened included, closes
// it and puts the whole content into out. False, out unchanged, as for
// fileread.
bool readrest(FileRead& read, Text& out);

// How fileputs opens the file.
enum class FileMake : uint8_t {
  keep,   // an existing file written in place, its links and mode kept (created if gone)
  fresh,  // a new file: it must not exist yet, and is never reached through a link
};

// Writes text as the whole content of the file at path. Returns 0, or the
// error number of the first step that failed. For a regular file, a length
// past the process's file-size limit is refused (EFBIG), and so is (ENOSPC)
// a save whose overwrite would put the new bytes beside the old ones (on a
// file system that copies on write, over blocks shared with a clone) where
// the disk has not the room for them all. The new blocks (past the old
// end, in the old file's holes) are reserved first where the file system
// can, the size kept, so that a full disk shows before the old content
// changes; where it cannot, they are written and synchronised first. Then
// every byte is written (over short writes and interruptions), the file is
// cut to the new length, synchronised to the disk and closed. A failure
// before the old content changed leaves it as it was, its size too, and
// gives back the blocks the save took: those past the old end, and those
// in the old file's holes where the file system can punch them; a later
// failure, the old content partly overwritten, still cuts a grown file
// back to the old length. A fresh file that the call created is removed
// again when a later step fails. While a regular file is written, the
// signals from outside that end the process wait (plat::SigsHold), and
// take their effect once the call has ended.
int fileputs(const Text& path, const Text& text, FileMake make);
// The same with the content as the text of a buffer's tree (null: empty),
// written straight out of its nodes, walked in order.
int fileputs(const Text& path, SpanNode* root, FileMake make);

// Reserves n bytes from offset from of the open regular file fd on the
// disk without changing its size: 0, or the error number (EOPNOTSUPP and
// its kin where the file system cannot reserve, which fileputs takes as no
// reservation). fallocate(2) with FALLOC_FL_KEEP_SIZE; tests put a
// stand-in here to play such a file system.
extern int (*fileroom)(int fd, int64_t from, int64_t n);
