// Temporary names on Linux.
#include "platform/tmpnames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace plat {

namespace {

constexpr char base36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Writes n in base 36, most significant digit first, at least width digits
// (zeros in front); answers the end.
char* base36put(char* at, uint64_t n, int width) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = base36[n % 36];
    n /= 36;
  } while (n > 0 || count < width);
  while (count > 0) *at++ = digits[--count];
  return at;
}

// Tries for one call; a name taken that often in a row means something
// other than a taken name is wrong.
constexpr int tmpnamtries = 1000;

}  // namespace

char* tmpnamnext(char* buffer) {
  static char shared[tmpnamroom];
  static uint64_t counter = 0;
  char* name = buffer ? buffer : shared;
  // Process ids stay below 2^22, five digits of base 36.
  auto pid = static_cast<uint64_t>(getpid());
  int keep = errno;  // a name found sets no error
  for (int tries = 0; tries < tmpnamtries; ++tries) {
    char* at = name;
    for (const char* p = "/tmp/q"; *p; ++p) *at++ = *p;
    at = base36put(at, pid, 5);
    at = base36put(at, counter++, 1);
    *at = 0;
    struct stat st;
    if (lstat(name, &st) != 0 && errno == ENOENT) {
      errno = keep;
      return name;
    }
  }
  errno = EEXIST;
  return nullptr;
}

}  // namespace plat
