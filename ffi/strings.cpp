/*
 * Wraps the C library's string functions as built-ins. Each row hands its arguments to crosscall
 * with parameter kinds that decode them, calls the library, and wraps the answer as a number or an
 * address. The searches share strsfind, which answers 0 with errno EINVAL for a null string before
 * the host is called. The copies go through strsput, whose memmove lets the source and destination
 * overlap.
 */
#include "ffi/strings.h"

#include <strings.h>

#include <cstring>
#include <type_traits>

#include "ffi/crossing.h"
#include "platform/crtstring.h"
#include "platform/errnos.h"

namespace {

// The searches: two strings (or a string and a character) to an address in
// the first, 0 for none.
template <class Q, class F>
Node& strsfind(Node& out, Node& app, F f) {
  // The second parameter is generic so that one body serves both a character code (CInt) and a
  // second string (CText). Only the string form can be null, so only it gets the extra check under
  // if constexpr.
  return crosscall<CText, Q>(out, app, [&](const CPtr& s, auto what) {
    if (!s.data) return crossinval(longnumb(0));
    if constexpr (std::is_same_v<Q, CText>) {
      if (!what.data) return crossinval(longnumb(0));
    }
    // f gets the first string's own bytes, so the address it answers points into the caller's
    // string.
    return crossaddr(f(s.chars(), what));
  });
}

// Copies the string, its 0 byte included, to dest; the two may overlap.
char* strsput(char* dest, const char* s) { return static_cast<char*>(std::memmove(dest, s, std::strlen(s) + 1)); }

}  // namespace

Node& crtstrcasecmp(Node& out, Node& app) {
  return crosscall<CTextNonNull, CTextNonNull>(
      out, app, [](const CPtr& a, const CPtr& b) { return longnumb(::strcasecmp(a.chars(), b.chars())); });
}

Node& crtstrcat(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CTextNonNull>(out, app, [](char* dest, const CPtr& s) {
    // Writes the source over dest's current 0 byte, so dest must already hold a terminated string
    // with room for both. The answer is dest itself, as with the C function.
    strsput(dest + std::strlen(dest), s.chars());
    return crossaddr(dest);
  });
}

Node& crtstrchr(Node& out, Node& app) {
  return strsfind<CInt>(out, app, [](char* s, plat::cint c) { return std::strchr(s, c); });
}

Node& crtstrcmp(Node& out, Node& app) {
  return crosscall<CTextNonNull, CTextNonNull>(out, app, [](const CPtr& a, const CPtr& b) {
    const unsigned char *p = a.data, *q = b.data;
    // The loop stops at the first differing byte or at the shared end. Comparing as unsigned char
    // ranks byte 200 above 'a' (97). For example, "ab" against "ac" stops at 'b' (98) < 'c' (99)
    // and answers -1; the result is always clamped to -1, 0 or 1.
    for (; *p == *q && *p; ++p, ++q) {
    }
    return longnumb(*p < *q ? -1 : *p > *q ? 1 : 0);
  });
}

Node& crtstrcpy(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CTextNonNull>(out, app,
                                               [](char* dest, const CPtr& s) { return crossaddr(strsput(dest, s.chars())); });
}

Node& crtstrdup(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& s) {
    if (!s.data) return crossinval(longnumb(0));
    // The copy is a fresh block from the host's strdup, which the program then owns.
    return crossaddr(::strdup(s.chars()));
  });
}

Node& crtstrerror(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint number) { return crossaddr(plat::errnotext(number)); });
}

Node& crtstrlen(Node& out, Node& app) {
  return crosscall<CTextNonNull>(out, app,
                                 [](const CPtr& s) { return longnumb(static_cast<int64_t>(std::strlen(s.chars()))); });
}

Node& crtstrncasecmp(Node& out, Node& app) {
  return crosscall<CTextNonNull, CTextNonNull, CSize>(out, app, [](const CPtr& a, const CPtr& b, uint64_t count) {
    return longnumb(::strncasecmp(a.chars(), b.chars(), count));
  });
}

Node& crtstrncat(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CTextNonNull, CSize>(
      out, app, [](char* dest, const CPtr& s, uint64_t count) { return crossaddr(std::strncat(dest, s.chars(), count)); });
}

Node& crtstrncmp(Node& out, Node& app) {
  return crosscall<CTextNonNull, CTextNonNull, CSize>(out, app, [](const CPtr& a, const CPtr& b, uint64_t count) {
    return longnumb(std::strncmp(a.chars(), b.chars(), count));
  });
}

Node& crtstrncpy(Node& out, Node& app) {
  return crosscall<CAddrNonNull, CAddrNonNull, CSize>(
      out, app, [](char* dest, char* source, uint64_t count) { return crossaddr(std::strncpy(dest, source, count)); });
}

Node& crtstrnlen(Node& out, Node& app) {
  return crosscall<CTextNonNull, CSize>(out, app, [](const CPtr& s, uint64_t most) {
    // At most `most` bytes are read. A string with no 0 byte among them answers `most`.
    return longnumb(static_cast<int64_t>(::strnlen(s.chars(), most)));
  });
}

Node& crtstrpbrk(Node& out, Node& app) {
  return strsfind<CText>(out, app, [](char* s, const CPtr& set) { return std::strpbrk(s, set.chars()); });
}

Node& crtstrrchr(Node& out, Node& app) {
  return strsfind<CInt>(out, app, [](char* s, plat::cint c) { return std::strrchr(s, c); });
}

Node& crtstrspn(Node& out, Node& app) {
  return crosscall<CTextNonNull, CTextNonNull>(out, app, [](const CPtr& s, const CPtr& set) {
    return longnumb(static_cast<int64_t>(std::strspn(s.chars(), set.chars())));
  });
}

Node& crtstrstr(Node& out, Node& app) {
  return strsfind<CText>(out, app, [](char* s, const CPtr& part) { return std::strstr(s, part.chars()); });
}

Node& crtstrtok(Node& out, Node& app) {
  return crosscall<CAddr, CText>(out, app, [](char* s, const CPtr& delims) {
    if (!delims.data) return crossinval(longnumb(0));
    // plat::strtok keeps its place between calls, so a 0 for s goes on through the string of the
    // previous call.
    return crossaddr(plat::strtok(s, delims.chars()));
  });
}

Node& crtstrtok_r(Node& out, Node& app) {
  return crosscall<CAddr, CText, CAddr>(out, app, [](char* s, const CPtr& delims, char* cell) {
    if (!delims.data || !cell) return crossinval(longnumb(0));
    // The position lives in the program's 8-byte cell rather than in hidden state, so two
    // tokenizings can run interleaved.
    return crossaddr(plat::strtok_r(s, delims.chars(), crossbyts(cell)));
  });
}
