// Unbuffered output on a file descriptor: every write is a system call.
// fdout carries the terminal output and the fatal line, fderr only the
// assertion line.
#pragma once

#include <cstdint>

#include "foundation/text.h"

struct FdStream {
  int32_t fd;
};

FdStream& fdout();
FdStream& fderr();

// Each writer returns its stream so that writes chain. Texts go out in
// pieces of at most 4096 bytes; a partial write or EINTR is retried, and
// only a real write error is an assertion failure.
FdStream& writcstr(FdStream& out, const char* s);
FdStream& writtext(FdStream& out, Text t);
FdStream& writnumb(FdStream& out, int32_t n);
