#include "ffi/streams.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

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
// atom ("K", "0" or decimal digits); a numeral list does not pass. Low 64
// bits of 2^63 or more are refused as fread's size and count are.
struct CNatl {
  using Refusal = CSizeZero::Refusal;
  static bool test(const Node& v) { return atomtest(v.rec) && natltest(v); }
  static bool fits(const Node& v) { return take(v) < uint64_t{1} << 63; }
  static uint64_t take(const Node& v) { return CUlong::take(v); }
};

// The failure value of a row given a null string.
Node refused(int64_t failure) { return crossinval(longnumb(failure)); }

// call(f) for a live stream; the failure value for any other: errno EINVAL
// for no stream, EBADF for an integer that is no open stream.
template <class F>
Node onstream(std::FILE* f, Node failure, F&& call) {
  if (!f) return crossinval(std::move(failure));
  if (!plat::streamlive(f)) {
    errno = EBADF;
    return failure;
  }
  return call(f);
}
// The same for a row whose C function answers a number.
template <class F>
Node onstream(std::FILE* f, int64_t failure, F&& call) {
  return onstream(f, longnumb(failure), [&](std::FILE* live) { return longnumb(call(live)); });
}

// A row over a stream alone whose C function answers a number.
template <int64_t failure, class F>
Node& streamrow(Node& out, Node& app, F call) {
  return crosscall<CFile>(out, app, [&](std::FILE* f) { return onstream(f, failure, call); });
}

// The bytes in count items of size, false when they overflow.
bool itembytes(uint64_t size, uint64_t count, uint64_t& bytes) { return !__builtin_mul_overflow(size, count, &bytes); }

}  // namespace

Node& crtclearerr(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) {
    return onstream(f, crossunit(), [](std::FILE* live) {
      std::clearerr(live);
      return crossunit();
    });
  });
}

Node& crtfclose(Node& out, Node& app) { return streamrow<-1>(out, app, plat::streamclose); }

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

Node& crtfeof(Node& out, Node& app) { return streamrow<0>(out, app, [](std::FILE* f) { return std::feof(f); }); }

Node& crtferror(Node& out, Node& app) { return streamrow<0>(out, app, [](std::FILE* f) { return std::ferror(f); }); }

Node& crtfflush(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) {
    // No stream is every output stream.
    if (!f) return longnumb(std::fflush(nullptr));
    return onstream(f, -1, [](std::FILE* live) { return std::fflush(live); });
  });
}

Node& crtfgetc(Node& out, Node& app) { return streamrow<-1>(out, app, [](std::FILE* f) { return std::fgetc(f); }); }

Node& crtfgetpos(Node& out, Node& app) {
  return crosscall<CFile, CAddr>(out, app, [](std::FILE* f, char* record) {
    if (!record) return refused(-1);
    return onstream(f, -1, [record](std::FILE* live) {
      return plat::streamgetpos(live, crossbyts(record));
    });
  });
}

Node& crtfgets(Node& out, Node& app) {
  return crosscall<CAddr, CInt, CFile>(out, app, [](char* buffer, plat::cint size, std::FILE* f) {
    // The library refused a size with no room, not even for the 0 byte.
    if (!buffer || size <= 0) return refused(0);
    return onstream(f, longnumb(0), [=](std::FILE* live) { return crossaddr(std::fgets(buffer, size, live)); });
  });
}

Node& crtfileno(Node& out, Node& app) { return streamrow<-1>(out, app, [](std::FILE* f) { return fileno(f); }); }

Node& crtfopen(Node& out, Node& app) {
  return crosscall<CText, CText>(out, app, [](const CPtr& path, const CPtr& mode) {
    if (!path.data || !mode.data) return refused(0);
    return crossaddr(plat::streamopen(path.chars(), mode.chars()));
  });
}

Node& crtfputc(Node& out, Node& app) {
  return crosscall<CInt, CFile>(out, app, [](plat::cint byte, std::FILE* f) {
    return onstream(f, -1, [byte](std::FILE* live) { return std::fputc(byte, live); });
  });
}

Node& crtfputs(Node& out, Node& app) {
  return crosscall<CAddr, CFile>(out, app, [](char* string, std::FILE* f) {
    if (!string) return refused(-1);
    return onstream(f, -1, [string](std::FILE* live) { return std::fputs(string, live); });
  });
}

Node& crtfread(Node& out, Node& app) {
  return crosscall<CAddr, CSizeZero, CSizeZero, CFile>(
      out, app, [](char* buffer, uint64_t size, uint64_t count, std::FILE* f) {
        uint64_t bytes;
        if (!buffer || !itembytes(size, count, bytes)) return refused(0);
        return onstream(f, longnumb(0),
                        [=](std::FILE* live) { return uintnumb(std::fread(buffer, size, count, live)); });
      });
}

Node& crtfseek(Node& out, Node& app) {
  return crosscall<CFile, CInt, CInt>(out, app, [](std::FILE* f, plat::clong offset, plat::cint origin) {
    return onstream(f, -1, [=](std::FILE* live) { return plat::streamseek(live, offset, origin); });
  });
}

Node& crtfsetpos(Node& out, Node& app) {
  return crosscall<CFile, CAddr>(out, app, [](std::FILE* f, char* record) {
    if (!record) return refused(-1);
    return onstream(f, -1, [record](std::FILE* live) {
      return plat::streamsetpos(live, crossbyts(record));
    });
  });
}

Node& crtftell(Node& out, Node& app) { return streamrow<-1>(out, app, plat::streamtell); }

Node& crtfwrite(Node& out, Node& app) {
  return crosscall<CBytes, CNatl, CNatl, CFile>(
      out, app, [](const CReach& buffer, uint64_t size, uint64_t count, std::FILE* f) {
        uint64_t bytes;
        bool fits = itembytes(size, count, bytes);
        // More bytes than a byte string or text holds are no bytes of it.
        if (buffer.reach >= 0 && !(fits && buffer.holds(bytes))) return crosswrong();
        if (!buffer.ptr.data || !fits) return refused(0);
        return onstream(f, longnumb(0), [&](std::FILE* live) {
          return longnumb(static_cast<int64_t>(std::fwrite(buffer.ptr.data, size, count, live)));
        });
      });
}

Node& crtgetc(Node& out, Node& app) { return streamrow<-1>(out, app, [](std::FILE* f) { return std::getc(f); }); }

Node& crtgetchar(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return longnumb(std::getchar()); });
}

Node& crtperror(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& message) {
    // No message is the error's text alone.
    std::perror(message.chars());
    return crossunit();
  });
}

Node& crtputc(Node& out, Node& app) {
  return crosscall<CInt, CFile>(out, app, [](plat::cint byte, std::FILE* f) {
    return onstream(f, -1, [byte](std::FILE* live) { return std::putc(byte, live); });
  });
}

Node& crtputchar(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint byte) { return longnumb(std::putchar(byte)); });
}

Node& crtputs(Node& out, Node& app) {
  return crosscall<CText>(
      out, app, [](const CPtr& string) { return string.data ? longnumb(std::puts(string.chars())) : refused(-1); });
}

Node& crtrewind(Node& out, Node& app) {
  return crosscall<CFile>(out, app, [](std::FILE* f) {
    return onstream(f, crossunit(), [](std::FILE* live) {
      std::rewind(live);
      return crossunit();
    });
  });
}

Node& crtsetbuf(Node& out, Node& app) {
  return crosscall<CFile, CAddr>(out, app, [](std::FILE* f, char* buffer) {
    // A null buffer is no buffering.
    return onstream(f, crossunit(), [buffer](std::FILE* live) {
      plat::streambuffer(live, buffer);
      return crossunit();
    });
  });
}

Node& crtstderr(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return crossaddr(stderr); });
}

Node& crtstdout(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return crossaddr(stdout); });
}

Node& crttmpfile(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return crossaddr(plat::streamtemp()); });
}

Node& crtungetc(Node& out, Node& app) {
  return crosscall<CInt, CFile>(out, app, [](plat::cint byte, std::FILE* f) {
    return onstream(f, -1, [byte](std::FILE* live) { return std::ungetc(byte, live); });
  });
}
