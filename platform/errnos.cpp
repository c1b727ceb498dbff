// The error-number table on Linux.
#include "platform/errnos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

struct ErrnoPair {
  int host;
  int seen;
};

// Every host code with the number programs see for it. The codes up to
// ERANGE keep their numbers but for two that the programs' library puts
// among its own high numbers.
constexpr ErrnoPair errnopairs[] = {
    {0, 0},
    {EPERM, 1},
    {ENOENT, 2},
    {ESRCH, 3},
    {EINTR, seeneintr},
    {EIO, seeneio},
    {ENXIO, seenenxio},
    {E2BIG, 7},
    {ENOEXEC, 8},
    {EBADF, seenebadf},
    {ECHILD, 10},
    {EAGAIN, 11},
    {ENOMEM, seenenomem},
    {EACCES, seeneacces},
    {EFAULT, seenefault},
    {ENOTBLK, seeneother},
    {EBUSY, 16},
    {EEXIST, 17},
    {EXDEV, 18},
    {ENODEV, seenenodev},
    {ENOTDIR, 20},
    {EISDIR, 21},
    {EINVAL, seeneinval},
    {ENFILE, seenenfile},
    {EMFILE, seenemfile},
    {ENOTTY, 25},
    {ETXTBSY, 139},
    {EFBIG, 27},
    {ENOSPC, 28},
    {ESPIPE, 29},
    {EROFS, 30},
    {EMLINK, 31},
    {EPIPE, 32},
    {EDOM, 33},
    {ERANGE, 34},
    {EDEADLK, 36},
    {ENAMETOOLONG, 38},
    {ENOLCK, 39},
    {ENOSYS, 40},
    {ENOTEMPTY, 41},
    {EILSEQ, 42},
    {EADDRINUSE, 100},
    {EADDRNOTAVAIL, 101},
    {EAFNOSUPPORT, 102},
    {EALREADY, 103},
    {EBADMSG, 104},
    {ECANCELED, 105},
    {ECONNABORTED, seeneconnaborted},
    {ECONNREFUSED, 107},
    {ECONNRESET, 108},
    {EDESTADDRREQ, 109},
    {EHOSTUNREACH, 110},
    {EIDRM, 111},
    {EINPROGRESS, 112},
    {EISCONN, 113},
    {ELOOP, 114},
    {EMSGSIZE, 115},
    {ENETDOWN, 116},
    {ENETRESET, 117},
    {ENETUNREACH, 118},
    {ENOBUFS, 119},
    {ENODATA, 120},
    {ENOLINK, 121},
    {ENOMSG, 122},
    {ENOPROTOOPT, 123},
    {ENOSR, 124},
    {ENOSTR, 125},
    {ENOTCONN, 126},
    {ENOTRECOVERABLE, 127},
    {ENOTSOCK, seenenotsock},
    {EOPNOTSUPP, seeneopnotsupp},
    {EOVERFLOW, seeneoverflow},
    {EOWNERDEAD, 133},
    {EPROTO, 134},
    {EPROTONOSUPPORT, 135},
    {EPROTOTYPE, 136},
    {ETIME, 137},
    {ETIMEDOUT, 138},
};

// Numbers of the programs' library whose meaning Linux spells with a code
// that is already in the table under another number: they cross back only.
constexpr ErrnoPair errnoaliases[] = {
    {ENOTSUP, 129},
    {EWOULDBLOCK, seenewouldblock},
};

}  // namespace

int errnoseen(int host) {
  for (const ErrnoPair& p : errnopairs)
    if (p.host == host) return p.seen;
  return seeneother;
}

int errnohost(int seen) {
  for (const ErrnoPair& p : errnopairs)
    if (p.seen == seen) return p.host;
  for (const ErrnoPair& p : errnoaliases)
    if (p.seen == seen) return p.host;
  return -1;
}

const char* errnotext(int seen) {
  int host = errnohost(seen);
  if (host >= 0) return std::strerror(host);
  static char unknown[32];
  std::snprintf(unknown, sizeof unknown, "Unknown error %d", seen);
  return unknown;
}

}  // namespace plat
