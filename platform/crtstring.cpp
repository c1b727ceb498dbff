/*
 * Both tokenizers pass through one guard against continuing with no position; strtok keeps its
 * position process-wide, strtok_r keeps it in the caller's cell.
 */
#include "platform/crtstring.h"

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

char* tokenext(char* s, const char* delims, char** position) {
  if (!s && !*position) {
    errno = EINVAL;
    return nullptr;
  }
  return ::strtok_r(s, delims, position);
}

char* tokenposition = nullptr;

}  // namespace

char* strtok(char* s, const char* delims) { return tokenext(s, delims, &tokenposition); }

char* strtok_r(char* s, const char* delims, unsigned char* cell) {
  char* position;
  // The cell may lie at any alignment, so the pointer is copied in and out byte by byte.
  std::memcpy(&position, cell, sizeof position);
  char* token = tokenext(s, delims, &position);
  std::memcpy(cell, &position, sizeof position);
  return token;
}

}  // namespace plat
