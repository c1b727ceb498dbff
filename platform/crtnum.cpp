#include "platform/crtnum.h"

#include <cerrno>
#include <cstdlib>

#include "platform/crtchar.h"

namespace plat {

namespace {

bool basegood(cint base) { return base == 0 || (base >= 2 && base <= 36); }

template <class T>
struct HostParse {
  T value;
  const char* stop;
  bool overflow;
};

// The host's 64-bit parse of s in base, end set as the programs' library
// sets it; a base it refuses gives 0 and EINVAL with end at s. The host's
// parse sets errno only on overflow, and a program reads errno across
// calls, so the value it had stays unless this parse overflowed.
template <class F>
auto hostparse(const char* s, const char** end, cint base, F parse) {
  HostParse<decltype(parse(s, nullptr, 10))> got{0, s, false};
  if (basegood(base)) {
    char* stop;
    int before = errno;
    errno = 0;
    got.value = parse(s, &stop, base);
    got.overflow = errno == ERANGE;
    errno = before;
    got.stop = stop;
  } else {
    errno = EINVAL;
  }
  if (end) *end = got.stop;
  return got;
}

}  // namespace

clong atol(const char* s) { return strtol(s, nullptr, 10); }

clong strtol(const char* s, const char** end, cint base) {
  auto got = hostparse(s, end, base, [](const char* p, char** stop, int b) { return std::strtoll(p, stop, b); });
  if (got.overflow || got.value > INT32_MAX || got.value < INT32_MIN) {
    errno = ERANGE;
    return got.value < 0 ? INT32_MIN : INT32_MAX;
  }
  return static_cast<clong>(got.value);
}

uint32_t strtoul(const char* s, const char** end, cint base) {
  auto got = hostparse(s, end, base, [](const char* p, char** stop, int b) { return std::strtoull(p, stop, b); });
  if (got.stop == s) return 0;
  // The host negates a minus sign in 64 bits; the magnitude is checked
  // against 32 bits before the negation is done again in 32.
  const char* sign = s;
  while (ctypebits(static_cast<unsigned char>(*sign)) & ctypespace) ++sign;
  bool minus = *sign == '-';
  unsigned long long magnitude = minus ? 0 - got.value : got.value;
  if (got.overflow || magnitude > UINT32_MAX) {
    errno = ERANGE;
    return UINT32_MAX;
  }
  uint32_t low = static_cast<uint32_t>(magnitude);
  return minus ? 0u - low : low;
}

}  // namespace plat
