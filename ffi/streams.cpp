#include "ffi/streams.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "ffi/crossing.h"
#include "platform/console.h"
#include "platform/streams.h"
#include "values/integers.h"

namespace {

// A stream: any integer, taken as the address of a stream record.
struct CFile {
  static bool test(const Node& v) { return CLong::test(v); }
  static std::FILE* take(const Node& v) { return reinterpret_cast<std::FILE*>(CLong::take(v)); }
};

// fwrite's size and count: a number that is not negative, written in one
// atom ("K", "0" or decimal digits); a numeral list does not pass.
struct CNatl {
  static bool test(const Node& v) { return atomtest(v.rec) && natltest(v); }
  static uint64_t take(const Node& v) { return CUlong::take(v); }
};

// The failure value of a row given no stream or a null string.
Node refused(int64_t failure) { return crossinval(longnumb(failure)); }
Node refusedunit() { return crossinval(crossunit()); }

// The bytes in count items of size, false when they overflow.
bool itembytes(uint64_t size, uint64_t count, uint64_t& bytes) { return !__builtin_mul_overflow(size, count, &bytes); }

}  // namespace

Node& crtclearerr(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) {
    if (!f) return refusedunit();
    std::clearerr(f);
    return crossunit();
  });
}

Node& crtfclose(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(std::fclose(f)) : refused(-1); });
}

Node& crtfdopen(Node& out, Node& app) {
  return crosscall<CInt, CText>(out, app, [](plat::cint fd, const CPtr& mode) {
    if (!mode.data) return refused(0);
    if (consowns(fd)) {
      errno = EBADF;
      return longnumb(0);
    }
    return crossaddr(plat::streamfdopen(fd, mode.chars()));
  });
}

Node& crtfeof(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(std::feof(f)) : refused(0); });
}

Node& crtferror(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(std::ferror(f)) : refused(0); });
}

Node& crtfflush(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return longnumb(std::fflush(f)); });
}

Node& crtfgetc(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(std::fgetc(f)) : refused(-1); });
}

Node& crtfgetpos(Node& out, Node& app) {
  return crosscall<CFile, CAddr>(out, app, [](std::FILE* f, char* record) {
    if (!f || !record) return refused(-1);
    return longnumb(plat::streamgetpos(f, reinterpret_cast<unsigned char*>(record)));
  });
}

Node& crtfgets(Node& out, Node& app) {
  return crosscall<CAddr, CInt, CFile>(out, app, [](char* buffer, plat::cint size, std::FILE* f) {
    // The library refused a size with no room, not even for the 0 byte.
    if (!buffer || size <= 0 || !f) return refused(0);
    return crossaddr(std::fgets(buffer, size, f));
  });
}

Node& crtfileno(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(fileno(f)) : refused(-1); });
}

Node& crtfopen(Node& out, Node& app) {
  return crosscall<CText, CText>(out, app, [](const CPtr& path, const CPtr& mode) {
    if (!path.data || !mode.data) return refused(0);
    return crossaddr(plat::streamopen(path.chars(), mode.chars()));
  });
}

Node& crtfputc(Node& out, Node& app) {
  return crosscall<CInt, CFile>(out, app, [](plat::cint byte, std::FILE* f) {
    return f ? longnumb(std::fputc(byte, f)) : refused(-1);
  });
}

Node& crtfputs(Node& out, Node& app) {
  return crosscall<CAddr, CFile>(out, app, [](char* string, std::FILE* f) {
    return string && f ? longnumb(std::fputs(string, f)) : refused(-1);
  });
}

Node& crtfread(Node& out, Node& app) {
  return crosscall<CAddr, CSize, CSize, CFile>(out, app, [](char* buffer, uint64_t size, uint64_t count, std::FILE* f) {
    uint64_t bytes;
    if (!buffer || !f || !itembytes(size, count, bytes)) return refused(0);
    return uintnumb(std::fread(buffer, size, count, f));
  });
}

Node& crtfseek(Node& out, Node& app) {
  return crosscall<CFile, CInt, CInt>(out, app, [](std::FILE* f, plat::clong offset, plat::cint origin) {
    return f ? longnumb(plat::streamseek(f, offset, origin)) : refused(-1);
  });
}

Node& crtfsetpos(Node& out, Node& app) {
  return crosscall<CFile, CAddr>(out, app, [](std::FILE* f, char* record) {
    if (!f || !record) return refused(-1);
    return longnumb(plat::streamsetpos(f, reinterpret_cast<unsigned char*>(record)));
  });
}

Node& crtftell(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(plat::streamtell(f)) : refused(-1); });
}

Node& crtfwrite(Node& out, Node& app) {
  return crosscall<CBytes, CNatl, CNatl, CFile>(
      out, app, [](const CReach& buffer, uint64_t size, uint64_t count, std::FILE* f) {
        uint64_t bytes;
        bool fits = itembytes(size, count, bytes);
        // More bytes than a byte string or text holds are no bytes of it.
        if (buffer.reach >= 0 && !(fits && buffer.holds(bytes))) return crosswrong();
        if (!buffer.ptr.data || !f || !fits) return refused(0);
        return longnumb(static_cast<int64_t>(std::fwrite(buffer.ptr.data, size, count, f)));
      });
}

Node& crtgetc(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) { return f ? longnumb(std::getc(f)) : refused(-1); });
}

Node& crtgetchar(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return longnumb(std::getchar()); });
}

Node& crtperror(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& message) {
    std::perror(message.chars());
    return crossunit();
  });
}

Node& crtputc(Node& out, Node& app) {
  return crosscall<CInt, CFile>(out, app, [](plat::cint byte, std::FILE* f) {
    return f ? longnumb(std::putc(byte, f)) : refused(-1);
  });
}

Node& crtputchar(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint byte) { return longnumb(std::putchar(byte)); });
}

Node& crtputs(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& string) {
    return string.data ? longnumb(std::puts(string.chars())) : refused(-1);
  });
}

Node& crtrewind(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) {
    if (!f) return refusedunit();
    std::rewind(f);
    return crossunit();
  });
}

Node& crtsetbuf(Node& out, Node& app) {
  return crosscall<CFile, CAddr>(out, app, [](std::FILE* f, char* buffer) {
    if (!f) return refusedunit();
    plat::streambuffer(f, buffer);
    return crossunit();
  });
}

Node& crtstderr(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return crossaddr(stderr); });
}

Node& crtstdout(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return crossaddr(stdout); });
}

Node& crttmpfile(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return crossaddr(std::tmpfile()); });
}

Node& crtungetc(Node& out, Node& app) {
  return crosscall<CInt, CFile>(out, app, [](plat::cint byte, std::FILE* f) {
    return f ? longnumb(std::ungetc(byte, f)) : refused(-1);
  });
}
