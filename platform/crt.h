// Stand-ins for the C runtime calls the system was written against that
// Linux spells differently or does otherwise (descriptor I/O, directories,
// renaming, file modes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plat {

// Writes up to n bytes to descriptor fd; the count written, or -1.
long _write(int fd, const void* buf, std::size_t n);
// Writes all n bytes, retrying partial writes and EINTR; false, with errno
// set, on a real error or a write that makes no progress (EIO: never taken
// as written). Safe in a signal handler: it calls nothing but write.
bool writeall(int fd, const void* p, int64_t n);
// Reads up to n bytes from descriptor fd; the count read, 0 at end, or -1.
long _read(int fd, void* buf, std::size_t n);
// Creates one directory (mode 0777 less the umask); 0 on success, else -1.
int _mkdir(const char* path);
// Writes the current directory into buf; buf, or null on failure.
char* _getcwd(char* buf, std::size_t size);
// The descriptor under a stream.
int _fileno(std::FILE* stream);
// Renames old to new, which must not exist: the programs' library never
// replaces a file by renaming onto it, and refuses with EACCES. 0, or -1.
int rename(const char* old, const char* now);
// Files are always binary here: there is no text mode to switch off.
int _set_fmode(int mode);

}  // namespace plat
