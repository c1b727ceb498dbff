/*
 * Wraps the C library's text-to-number parsers as built-ins. Each reads a C string through
 * crosscall, and a null string answers zero of the result's type with EINVAL. strtod, strtol and
 * strtoul also report where parsing stopped, storing that address as 8 bytes at a non-null
 * end-pointer argument through endstore.
 */
#include "ffi/parse.h"

#include <cstdlib>

#include "ffi/crossing.h"
#include "platform/crtnum.h"
#include "platform/records.h"
#include "values/reals.h"

namespace {

void endstore(char* end, const char* stop) {
  // A null end-pointer address is skipped, as the C parsers skip a null end pointer.
  if (end) plat::recdstore(crossbyts(end), 8, reinterpret_cast<uintptr_t>(stop));
}

// A null string converts to nothing: the failure value, the end pointer
// left at that null start.
Node parsenull(char* end, Node failure) {
  endstore(end, nullptr);
  return crossinval(std::move(failure));
}

// strtol and strtoul: the string, the end-pointer address, the base.
template <class F>
Node& parseint(Node& out, Node& app, F parse) {
  return crosscall<CText, CAddr, CInt>(out, app, [&](const CPtr& s, char* end, plat::cint base) {
    if (!s.data) return parsenull(end, longnumb(0));
    const char* stop;
    // For "42x" in base 10 the value is 42, and stop is left two bytes past the start, at the x.
    Node value = parse(s.chars(), &stop, base);
    // The store comes after the parse because only the parse sets stop.
    endstore(end, stop);
    return value;
  });
}

}  // namespace

Node& crtatof(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& s) {
    // A null string answers a real 0.0, so the result's kind never depends on the input.
    if (!s.data) return crossinval(realatom(0.0));
    return realatom(std::atof(s.chars()));
  });
}

Node& crtatol(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& s) {
    if (!s.data) return crossinval(longnumb(0));
    return longnumb(plat::atol(s.chars()));
  });
}

Node& crtstrtod(Node& out, Node& app) {
  return crosscall<CText, CAddr>(out, app, [](const CPtr& s, char* end) {
    if (!s.data) return parsenull(end, realatom(0.0));
    char* stop;
    // std::strtod wants a char**, hence this non-const stop, unlike the platform parsers' const
    // one.
    double v = std::strtod(s.chars(), &stop);
    endstore(end, stop);
    return realatom(v);
  });
}

Node& crtstrtol(Node& out, Node& app) {
  return parseint(out, app, [](const char* s, const char** stop, plat::cint base) {
    return longnumb(plat::strtol(s, stop, base));
  });
}

Node& crtstrtoul(Node& out, Node& app) {
  return parseint(out, app, [](const char* s, const char** stop, plat::cint base) {
    return uintnumb(plat::strtoul(s, stop, base));
  });
}
