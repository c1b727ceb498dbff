// Names for temporary files, as tmpnam of the C library programs were
// written against gives them: each call a name that no file has yet, in a
// buffer of the caller's or in one static buffer that the next such call
// rewrites.
#pragma once

#include <cstddef>

namespace plat {

// The room a name takes, its 0 included: the programs' library's L_tmpnam.
inline constexpr std::size_t tmpnamroom = 260;

// Writes a new name into buffer (tmpnamroom bytes), or into the static
// buffer for a null one, and answers where it wrote; null when no free name
// was found. Names are "/tmp/q", the process id in five base-36 digits and a
// private counter in base 36, so two processes never make the same one, and
// a name that exists when it is made is passed over.
char* tmpnamnext(char* buffer);

}  // namespace plat
