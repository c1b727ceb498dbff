#include "platform/crtnum.h"

#include <cerrno>
#include <cstdlib>

#include "platform/crtchar.h"

namespace plat {

namespace {

bool basegood(cint base) { return base == 0 || (base >= 2 && base <= 36); }

// The host's parse sets errno only on overflow, but a program reads errno
// across calls, so the value it had stays unless this parse overflowed.
template <class P>
auto parsekeep(P parse, bool& overflow) {
  int before = errno;
  errno = 0;
  auto v = parse();
  overflow = errno == ERANGE;
  errno = before;
  return v;
}

}  // namespace

clong atol(const char* s) { return strtol(s, nullptr, 10); }

clong strtol(const char* s, const char** end, cint base) {
  if (end) *end = s;
  if (!basegood(base)) {
    errno = EINVAL;
    return 0;
  }
  char* stop;
  bool overflow;
  long long v = parsekeep([&] { return std::strtoll(s, &stop, base); }, overflow);
  if (end) *end = stop;
  if (overflow || v > INT32_MAX || v < INT32_MIN) {
    errno = ERANGE;
    return v < 0 ? INT32_MIN : INT32_MAX;
  }
  return static_cast<clong>(v);
}

uint32_t strtoul(const char* s, const char** end, cint base) {
  if (end) *end = s;
  if (!basegood(base)) {
    errno = EINVAL;
    return 0;
  }
  char* stop;
  bool overflow;
  unsigned long long v = parsekeep([&] { return std::strtoull(s, &stop, base); }, overflow);
  if (end) *end = stop;
  if (stop == s) return 0;
  // The host negates a minus sign in 64 bits; the magnitude is checked
  // against 32 bits before the negation is done again in 32.
  const char* sign = s;
  while (ctypebits(static_cast<unsigned char>(*sign)) & ctypespace) ++sign;
  bool minus = *sign == '-';
  unsigned long long magnitude = minus ? 0 - v : v;
  if (overflow || magnitude > UINT32_MAX) {
    errno = ERANGE;
    return UINT32_MAX;
  }
  uint32_t low = static_cast<uint32_t>(magnitude);
  return minus ? 0u - low : low;
}

}  // namespace plat
