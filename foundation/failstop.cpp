#include "foundation/failstop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/fdstream.h"
#include "platform/crt.h"

void failstop(Text tag) {
  if (musthook) musthook();
  writcstr(fdout(), "QUONFAIL: ");
  writtext(fdout(), static_cast<Text&&>(tag));
  writcstr(fdout(), "\n");
  mustfail(__FILE__, __LINE__);
}

void bugappend(const char* path, const Text& message) {
  // The log sits under a fixed name in a world-writable directory, so
  // anyone may plant something there: the open follows no symbolic link and
  // never waits (a FIFO would hold it until a reader came), and only a
  // regular file is written. Each call opens and closes the file, so lines
  // land in call order even on a sudden stop. A log that cannot be opened,
  // or is no file, is passed over: its callers go on either way.
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) plat::writeall(fd, textdata(message), textleng(message));
  MUST(::close(fd) == 0);
}

void buglog(Text message) {
  plat::_mkdir("/tmp");
  bugappend(bugpath, message);
  MUST(textends(message, textchar('\n')));
}
