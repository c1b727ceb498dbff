// The mathematical built-ins: the programs' C library's functions of
// doubles, on reals only (an integer where a real belongs answers "Z"),
// their results kept bit for bit, NaNs and infinities included; and the
// absolute values of integers.
#pragma once

#include "values/node.h"

// One real to one real.
Node& crtacos(Node& out, Node& app);
Node& crtasin(Node& out, Node& app);
Node& crtatan(Node& out, Node& app);
Node& crtceil(Node& out, Node& app);
Node& crtcos(Node& out, Node& app);
Node& crtcosh(Node& out, Node& app);
Node& crterf(Node& out, Node& app);
Node& crterfc(Node& out, Node& app);
Node& crtexp(Node& out, Node& app);
Node& crtfloor(Node& out, Node& app);
Node& crtlog(Node& out, Node& app);
Node& crtsin(Node& out, Node& app);
Node& crtsinh(Node& out, Node& app);
Node& crtsqrt(Node& out, Node& app);
Node& crttan(Node& out, Node& app);
Node& crttanh(Node& out, Node& app);
Node& crtfabs(Node& out, Node& app);

// Two reals to one real.
Node& crtfmod(Node& out, Node& app);
Node& crthypot(Node& out, Node& app);
Node& crtnextafter(Node& out, Node& app);
Node& crtpow(Node& out, Node& app);

// A real and an integer: frexp stores the exponent in the 4 bytes at the
// address, modf the integral part in the 8 bytes at the address; a null
// address answers "Z".
Node& crtfrexp(Node& out, Node& app);
Node& crtldexp(Node& out, Node& app);
Node& crtmodf(Node& out, Node& app);

// Absolute values: abs of the 64-bit integer, labs of its low 32 bits; the
// most negative value of each width is its own absolute value.
Node& crtabs(Node& out, Node& app);
Node& crtlabs(Node& out, Node& app);
