// Streams on Linux: glibc's FILE with 64-bit offsets.
#include "platform/streams.h"

#include <cerrno>
#include <cstdint>
#include <unordered_set>

#include "platform/records.h"

namespace plat {

namespace {

// The host's spelling of a mode of the programs' library, in out (room for
// four bytes); false for a mode of another form. "x" (a new file only)
// goes with "w" alone.
bool streammode(const char* mode, char* out) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
  bool plus = false, excl = false;
  for (const char* c = mode + 1; *c; ++c) {
    if (*c == '+') {
      plus = true;
    } else if (*c == 'x') {
      excl = true;
    } else if (*c != 'b' && *c != 't') {
      return false;
    }
  }
  if (excl && mode[0] != 'w') return false;
  char* o = out;
  *o++ = mode[0];
  if (plus) *o++ = '+';
  if (excl) *o++ = 'x';
  *o = 0;
  return true;
}

std::unordered_set<std::FILE*>& streamset() {
  static std::unordered_set<std::FILE*> live{stdout, stderr};
  return live;
}

std::FILE* streamknow(std::FILE* stream) {
  if (stream) streamset().insert(stream);
  return stream;
}

// The stream open makes with the host's spelling of mode, known as live;
// null with EINVAL for a mode of another form, before anything is opened.
template <class Open>
std::FILE* streammade(const char* mode, Open open) {
  char host[4];
  if (!streammode(mode, host)) {
    errno = EINVAL;
    return nullptr;
  }
  return streamknow(open(host));
}

}  // namespace

std::FILE* streamopen(const char* path, const char* mode) {
  return streammade(mode, [path](const char* host) { return std::fopen(path, host); });
}

std::FILE* streamfdopen(int fd, const char* mode) {
  return streammade(mode, [fd](const char* host) { return ::fdopen(fd, host); });
}

std::FILE* streamtemp() { return streamknow(std::tmpfile()); }

int streamclose(std::FILE* stream) {
  // The record is gone even when closing fails: it is forgotten first.
  streamset().erase(stream);
  return std::fclose(stream) == 0 ? 0 : -1;
}

bool streamlive(std::FILE* stream) { return streamset().count(stream) != 0; }

clong streamtell(std::FILE* stream) {
  off_t at = ::ftello(stream);
  if (at < 0) return -1;
  if (at > INT32_MAX) {
    errno = EOVERFLOW;
    return -1;
  }
  return static_cast<clong>(at);
}

// The programs' library numbers the origins as the host does.
static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);

cint streamseek(std::FILE* stream, clong offset, cint origin) { return ::fseeko(stream, offset, origin) == 0 ? 0 : -1; }

cint streamgetpos(std::FILE* stream, unsigned char* record) {
  off_t at = ::ftello(stream);
  if (at < 0) return -1;
  recdstore(record, fpossize, static_cast<uint64_t>(at));
  return 0;
}

cint streamsetpos(std::FILE* stream, const unsigned char* record) {
  auto at = static_cast<int64_t>(recdload(record, fpossize));
  if (at < 0) {
    errno = EINVAL;
    return -1;
  }
  return ::fseeko(stream, at, SEEK_SET) == 0 ? 0 : -1;
}

void streambuffer(std::FILE* stream, char* buffer) {
  if (buffer) {
    std::setvbuf(stream, buffer, _IOFBF, streambufsize);
  } else {
    std::setvbuf(stream, nullptr, _IONBF, 0);
  }
}

}  // namespace plat
