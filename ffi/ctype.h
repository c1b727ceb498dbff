// Character classes and case of the programs' C library in its C locale
// (platform/crtchar.h): each takes the low 32 bits of its argument as the
// code, so any integer is safe to ask about.
#pragma once

#include <cstdint>

#include "ffi/crossing.h"
#include "platform/crtchar.h"
#include "values/node.h"

// "K" when the code is in a class of mask M (platform/crtchar.h), else "H":
// isalpha is crtctype<plat::ctypealpha>, and so on.
template <uint8_t M>
Node& crtctype(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint code) { return crosstrue(plat::ctypebits(code) & M); });
}

Node& crtisascii(Node& out, Node& app);  // the low 32 bits, unsigned, below 128
Node& crttoascii(Node& out, Node& app);  // the low 7 bits
Node& crttolower(Node& out, Node& app);
Node& crttoupper(Node& out, Node& app);
