// The C data model of the library programs were written against, which the
// host's need not share: int and long are 32 bits; long long, size_t and
// pointers 64 bits. Its random generator's largest value is 32767.
#pragma once

#include <cstdint>

namespace plat {

using cint = int32_t;
using clong = int32_t;

// The low 32 bits of n, as an int or long parameter receives them.
inline constexpr cint cintlow(int64_t n) { return static_cast<cint>(n); }

inline constexpr int64_t crandmax = 32767;

}  // namespace plat
