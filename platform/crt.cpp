#include "platform/crt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

long _write(int fd, const void* buf, std::size_t n) { return static_cast<long>(::write(fd, buf, n)); }

bool writeall(int fd, const void* p, int64_t n) {
  const char* at = static_cast<const char*>(p);
  while (n > 0) {
    long done = _write(fd, at, static_cast<std::size_t>(n));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {
      errno = EIO;
      return false;
    }
    at += done;
    n -= done;
  }
  return true;
}

long _read(int fd, void* buf, std::size_t n) { return static_cast<long>(::read(fd, buf, n)); }

int _mkdir(const char* path) { return ::mkdir(path, 0777); }

char* _getcwd(char* buf, std::size_t size) { return ::getcwd(buf, size); }

int _fileno(std::FILE* stream) { return ::fileno(stream); }

int rename(const char* old, const char* now) {
  int keep = errno;  // a rename done sets no error
  if (::renameat2(AT_FDCWD, old, AT_FDCWD, now, RENAME_NOREPLACE) == 0) {
    errno = keep;
    return 0;
  }
  if (errno == EEXIST) {
    errno = EACCES;
    return -1;
  }
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system (or kernel) that cannot rename without replacing: the
  // target is looked for first, which leaves a moment in which another
  // process could make it.
  struct stat st;
  if (::lstat(now, &st) == 0) {
    errno = EACCES;
    return -1;
  }
  if (::rename(old, now) != 0) return -1;
  errno = keep;
  return 0;
}

int _set_fmode(int) { return 0; }

}  // namespace plat
