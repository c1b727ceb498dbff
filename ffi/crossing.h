// The crossing of values into C calls and of C results back into values,
// written once for every built-in of the foreign-function library.
//
// A built-in names the class of each of its parameters and the one call:
//
//   Node& fmod(Node& out, Node& app) {
//     return crosscall<CReal, CReal>(out, app, [](double x, double y) { return realatom(std::fmod(x, y)); });
//   }
//
// crosscall reads every argument off the application (builtins/callargs.h),
// tests them first to last and answers "Z" for the first that fails, without
// looking at the later ones and without calling anything. When all pass, a
// length no real call means is refused (the lengths' classes below); then
// it converts each (a conversion has no effect, so their order is free),
// makes the call once and stores the value the call built.
//
// A parameter class is a type with
//   static bool test(const Node& v);   // the argument's test, borrowed
//   static T take(const Node& v);      // its conversion, for a v that passed
// and the call receives the T of each argument in parameter order.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "builtins/callargs.h"
#include "foundation/halting.h"
#include "platform/cmodel.h"
#include "values/encoders.h"
#include "values/node.h"

// The bytes a C function sees for a string or buffer parameter: an
// integer's value taken as the address, a text's bracket text (the brackets
// included), a byte string's payload, each followed by a 0 byte. hold keeps
// the bytes alive for as long as the CPtr lives; for a text of joined pieces
// it holds the written-out atom.
struct CPtr {
  unsigned char* data;
  Node hold;

  char* chars() const { return reinterpret_cast<char*>(data); }
};
// The CPtr of a value of kind "i", "a" or "u"; any other is a broken
// invariant.
CPtr valucptr(Node v);

// ---- Parameter classes -----------------------------------------------------

// An integer or address parameter: any integer, as its low 64 bits in two's
// complement (2^64 + 5 arrives as 5, 2^63 as -2^63).
struct CLong {
  static bool test(const Node& v);
  static int64_t take(const Node& v);
};
// An integer read without its sign: the low 64 bits of its magnitude.
struct CUlong {
  static bool test(const Node& v) { return CLong::test(v); }
  static uint64_t take(const Node& v);
};
// An int or long parameter: the low 32 bits of the integer.
struct CInt {
  static bool test(const Node& v) { return CLong::test(v); }
  static plat::cint take(const Node& v) { return plat::cintlow(CLong::take(v)); }
};
// A double parameter: a real, never an integer.
struct CReal {
  static bool test(const Node& v);
  static double take(const Node& v);
};
// A string or buffer parameter: a byte string, a text or an integer.
struct CText {
  static bool test(const Node& v);
  static CPtr take(const Node& v) { return valucptr(v); }
};
// A buffer that a call reads a count of bytes from, with the bytes the
// value vouches for: a byte string's payload or a text's atom (its brackets
// included), each with the 0 byte after it. An address vouches for
// nothing: how far it reaches is the program's to answer for.
struct CReach {
  CPtr ptr;
  int64_t reach;  // -1 for an address

  // False when count bytes from the start run past what the value holds.
  bool holds(uint64_t count) const { return reach < 0 || count <= static_cast<uint64_t>(reach); }
};
struct CBytes {
  static bool test(const Node& v) { return CText::test(v); }
  static CReach take(const Node& v);
};
// An address parameter read as a pointer: any integer, 0 the null pointer.
struct CAddr {
  static bool test(const Node& v) { return CLong::test(v); }
  static char* take(const Node& v) { return reinterpret_cast<char*>(CLong::take(v)); }
};
// An address parameter's bytes, as the platform's record access reads them.
inline unsigned char* crossbyts(char* at) { return reinterpret_cast<unsigned char*>(at); }

// The parameters of the calls that the programs' library refused a null for
// without a failure value to answer (strlen, strcpy, the comparisons, ...):
// the null pointer, the integer 0, answers "Z" like a wrong kind, and never
// reaches the host. The calls with a failure value answer a null with it
// instead (crossinval).
struct CTextNonNull {
  static bool test(const Node& v) { return CText::test(v) && !(CLong::test(v) && CLong::take(v) == 0); }
  static CPtr take(const Node& v) { return CText::take(v); }
};
struct CAddrNonNull {
  static bool test(const Node& v) { return CLong::test(v) && CLong::take(v) != 0; }
  static char* take(const Node& v) { return CAddr::take(v); }
};

// A text (an atom or joined pieces), borrowed as it is.
struct CZits {
  static bool test(const Node& v);
  static const Node& take(const Node& v) { return v; }
};
// A text atom, borrowed; a text of joined pieces does not pass.
struct CBrak {
  static bool test(const Node& v) { return atomtest(v.rec) && atombyts(v.rec)[0] == '['; }
  static const Node& take(const Node& v) { return v; }
};
// A byte string, borrowed: an atom whose "(" header is whole.
struct CBlob {
  static bool test(const Node& v) { return blobspan(v.rec).size >= 0; }
  static const Node& take(const Node& v) { return v; }
};

// ---- Lengths, counts and sizes -----------------------------------------------
//
// A length that is negative at the width the call reads it (-1; 2^63 or
// more read as 64 bits without a sign, 2^31 or more as a 32-bit count)
// means no real buffer: a C function would take it as a vast count and run
// over the memory it was given, taking the process down. Such a length
// never reaches the host. A class of this kind has, beside its test,
//   static bool fits(const Node& v);   // for a v that passed the test
//   using Refusal = R;                 // R::refuse() is what the row answers
// and crosscall answers the refusal of the first argument that does not
// fit, once every argument has passed its test, without calling anything.

// The refusal of a row that has no failure value: "Z", like a wrong kind.
struct CrossWrong {
  static Node refuse();
};
// The refusal of a row whose failure value is F: F with errno EINVAL, the
// answer of the C library's own checks of its arguments.
template <int64_t F>
struct CrossFail {
  static Node refuse();
};

// A size or count of 64 bits: the low 64 bits in two's complement read
// unsigned; 2^63 or more does not fit.
template <class R>
struct CSizeOr {
  using Refusal = R;
  static bool test(const Node& v) { return CLong::test(v); }
  static bool fits(const Node& v) { return CLong::take(v) >= 0; }
  static uint64_t take(const Node& v) { return static_cast<uint64_t>(CLong::take(v)); }
};
using CSize = CSizeOr<CrossWrong>;
// The size of a row whose failure value is 0: a null address, or none.
using CSizeZero = CSizeOr<CrossFail<0>>;
// A length passed as the call's int: the low 32 bits; a negative one does
// not fit.
template <class R>
struct CLengOr {
  using Refusal = R;
  static bool test(const Node& v) { return CLong::test(v); }
  static bool fits(const Node& v) { return CInt::take(v) >= 0; }
  static plat::cint take(const Node& v) { return CInt::take(v); }
};
using CLeng = CLengOr<CrossWrong>;

// ---- Results -----------------------------------------------------------------

// "K" for a non-zero C truth value, "H" for zero.
inline Node crosstrue(int truth) { return atomcstr(truth ? "K" : "H"); }
// "I": the call was made for its effect.
inline Node crossunit() { return atomcstr("I"); }
// "Z": an argument of a kind the built-in does not serve.
inline Node crosswrong() { return atomcstr("Z"); }
// An address as a signed decimal atom, "0" for the null pointer.
inline Node crossaddr(const void* p) { return longnumb(reinterpret_cast<intptr_t>(p)); }
// The failure value of a call given a null where the programs' library
// checked for one, or a length no call means: errno EINVAL, and the
// argument never reaches the host.
inline Node crossinval(Node failure) {
  errno = EINVAL;
  return failure;
}

inline Node CrossWrong::refuse() { return crosswrong(); }
template <int64_t F>
Node CrossFail<F>::refuse() {
  return crossinval(longnumb(F));
}

// ---- Templates ---------------------------------------------------------------

// Whether an argument that passed its test fits its class; when it does
// not, refused receives the row's answer.
template <class P>
bool crossfits(const Node& v, Node& refused) {
  if constexpr (requires { P::fits(v); }) {
    if (!P::fits(v)) {
      refused = P::Refusal::refuse();
      return false;
    }
  }
  return true;
}

// A call that waits (accept, read, a lookup) returns early, -1 with EINTR,
// when Ctrl+C interrupts it; a program that loops around it would call it
// again at once, and the machine's own look at the stop flag, every few
// thousand steps, may never come between two calls. So the crossing looks
// too, before any call and after it returns: with the flag set the
// evaluation ends there, the built-in giving up as a long kernel does
// (foundation/halting.h), and no further call starts.
template <class... P, class F, size_t... I>
Node& crossrun(Node& out, const CallArgs<sizeof...(P)>& args, F&& call, std::index_sequence<I...>) {
  haltpoll();
  if (!(P::test(args[I]) && ...)) return callgive(out, crosswrong());
  Node refused = nodenone();
  if (!(crossfits<P>(args[I], refused) && ...)) return callgive(out, std::move(refused));
  Node made = call(P::take(args[I])...);
  haltpoll();
  return callgive(out, std::move(made));
}

// The built-in of the parameter classes P... over the call.
template <class... P, class F>
Node& crosscall(Node& out, Node& app, F&& call) {
  CallArgs<sizeof...(P)> args(app);
  return crossrun<P...>(out, args, std::forward<F>(call), std::index_sequence_for<P...>{});
}

// A constant: the decimal atom of V. Constants of one value share one
// function.
template <int64_t V>
Node& crossconst(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return longnumb(V); });
}
