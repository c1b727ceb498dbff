// The tokenizers of the C library programs were written against. strtok
// keeps one position for the whole process, as that library does; strtok_r
// keeps it in the caller's 8-byte cell, which may lie at any alignment.
// Asked to go on (s null) with no position left there by an earlier call,
// both answer null with EINVAL, where the host's would read through the
// null position.
#pragma once

namespace plat {

char* strtok(char* s, const char* delims);
char* strtok_r(char* s, const char* delims, unsigned char* cell);

}  // namespace plat
