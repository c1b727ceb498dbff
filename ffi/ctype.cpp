/*
 * Wraps the C library's character tests and case mappings as built-ins, each unpacking one integer
 * through crosscall.
 */
#include "ffi/ctype.h"

Node& crtisascii(Node& out, Node& app) {
  // The cast makes negatives large: -1 becomes 4294967295, so it is not ASCII.
  return crosscall<CInt>(out, app, [](plat::cint code) { return crosstrue(static_cast<uint32_t>(code) < 128); });
}

Node& crttoascii(Node& out, Node& app) {
  // All 64 bits arrive, then are masked: 200 answers 72.
  return crosscall<CLong>(out, app, [](int64_t code) { return longnumb(code & 127); });
}

Node& crttolower(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint code) { return longnumb(plat::ctypetolower(code)); });
}

Node& crttoupper(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint code) { return longnumb(plat::ctypetoupper(code)); });
}
