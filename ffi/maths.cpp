/*
 * Wraps the C library's double functions and the integer absolute values as built-ins. realone and
 * realtwo unpack one or two reals through crosscall, apply the given function and box the double
 * with realatom. frexp and modf also write a second result into program memory through recdstore,
 * 4 or 8 bytes wide. abs and labs negate in unsigned arithmetic so that no input overflows.
 */
#include "ffi/maths.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "ffi/crossing.h"
#include "platform/records.h"
#include "values/reals.h"

namespace {

template <class F>
Node& realone(Node& out, Node& app, F f) {
  // f is captured by reference, which holds because crosscall runs the lambda before realone
  // returns.
  return crosscall<CReal>(out, app, [&](double x) { return realatom(f(x)); });
}

template <class F>
Node& realtwo(Node& out, Node& app, F f) {
  return crosscall<CReal, CReal>(out, app, [&](double x, double y) { return realatom(f(x, y)); });
}

}  // namespace

Node& crtacos(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::acos(x); });
}

Node& crtasin(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::asin(x); });
}

Node& crtatan(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::atan(x); });
}

Node& crtceil(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::ceil(x); });
}

Node& crtcos(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::cos(x); });
}

Node& crtcosh(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::cosh(x); });
}

Node& crterf(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::erf(x); });
}

Node& crterfc(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::erfc(x); });
}

Node& crtexp(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::exp(x); });
}

Node& crtfloor(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::floor(x); });
}

Node& crtlog(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::log(x); });
}

Node& crtsin(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::sin(x); });
}

Node& crtsinh(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::sinh(x); });
}

Node& crtsqrt(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::sqrt(x); });
}

Node& crttan(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::tan(x); });
}

Node& crttanh(Node& out, Node& app) {
  return realone(out, app, [](double x) { return std::tanh(x); });
}

// Only the sign bit changes, so a NaN keeps its payload.
Node& crtfabs(Node& out, Node& app) {
  // Bit 63 is cleared in the raw pattern: -2.5 answers 2.5 and -0.0 answers 0.0.
  return realone(out, app, [](double x) { return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & ~(uint64_t{1} << 63)); });
}

Node& crtfmod(Node& out, Node& app) {
  return realtwo(out, app, [](double x, double y) { return std::fmod(x, y); });
}

Node& crthypot(Node& out, Node& app) {
  return realtwo(out, app, [](double x, double y) { return std::hypot(x, y); });
}

Node& crtnextafter(Node& out, Node& app) {
  return realtwo(out, app, [](double x, double y) { return std::nextafter(x, y); });
}

Node& crtpow(Node& out, Node& app) {
  return realtwo(out, app, [](double x, double y) { return std::pow(x, y); });
}

Node& crtfrexp(Node& out, Node& app) {
  return crosscall<CReal, CAddrNonNull>(out, app, [](double x, char* exponent) {
    int e = 0;
    // frexp(8.0) answers 0.5 and sets e to 4, because 8 = 0.5 × 2^4.
    double m = std::frexp(x, &e);
    // The exponent is stored as its low 32 bits, so a negative one such as -3 lands in two's
    // complement.
    plat::recdstore(crossbyts(exponent), 4, static_cast<uint32_t>(e));
    return realatom(m);
  });
}

Node& crtldexp(Node& out, Node& app) {
  // The exponent arrives as the argument's low 32 bits, signed.
  return crosscall<CReal, CInt>(out, app, [](double x, plat::cint e) { return realatom(std::ldexp(x, e)); });
}

Node& crtmodf(Node& out, Node& app) {
  return crosscall<CReal, CAddrNonNull>(out, app, [](double x, char* integral) {
    double whole = 0;
    double part = std::modf(x, &whole);
    // The raw 8 bytes are stored, so the sign and any infinity survive: modf(-3.75) stores -3.0
    // and answers -0.75.
    plat::recdstore(crossbyts(integral), 8, std::bit_cast<uint64_t>(whole));
    return realatom(part);
  });
}

// Negated without a signed overflow: the most negative value stays itself.
Node& crtabs(Node& out, Node& app) {
  return crosscall<CLong>(out, app, [](int64_t v) {
    // The subtraction wraps in uint64_t instead of overflowing: -5 gives 5, and the most negative
    // value gives 2^63, which casts back to itself.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return longnumb(static_cast<int64_t>(magnitude));
  });
}

Node& crtlabs(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint v) {
    // This is the same at 32 bits, on the low 32 bits of the argument: 4294967291 arrives as -5
    // and answers 5.
    uint32_t magnitude = v < 0 ? 0 - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return longnumb(static_cast<plat::cint>(magnitude));
  });
}
