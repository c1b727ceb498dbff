#include "foundation/fdstream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/crt.h"

FdStream& fdout() {
  static FdStream out{1};
  return out;
}

FdStream& fderr() {
  static FdStream err{2};
  return err;
}

namespace {

bool writpieces(int fd, const unsigned char* p, int64_t n) {
  while (n > 0) {
    int64_t piece = n < 4096 ? n : 4096;
    if (!plat::writeall(fd, p, piece)) return false;
    p += piece;
    n -= piece;
  }
  return true;
}

}  // namespace

FdStream& writcstr(FdStream& out, const char* s) {
  MUST(writpieces(out.fd, reinterpret_cast<const unsigned char*>(s), static_cast<int64_t>(std::strlen(s))));
  return out;
}

FdStream& writtext(FdStream& out, Text t) {
  MUST(writpieces(out.fd, textdata(t), textleng(t)));
  return out;
}

FdStream& writnumb(FdStream& out, int32_t n) {
  char digits[16];
  int len = std::snprintf(digits, sizeof digits, "%d", n);
  MUST(plat::writeall(out.fd, digits, len));
  return out;
}

void (*musthook)() = nullptr;

void mustfail(const char* file, int line) {
  if (musthook) musthook();
  // Built by hand: the line must come out even when the failed check was in
  // the writers above, so this path calls nothing that can fail back here.
  char buf[4096];
  int len = std::snprintf(buf, sizeof buf, "ASSERTION FAILED:%s:%d\n", file, line);
  if (len > static_cast<int>(sizeof buf) - 1) len = static_cast<int>(sizeof buf) - 1;
  if (len > 0) plat::writeall(2, buf, len);
  std::abort();
}
