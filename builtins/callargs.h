// The calling convention of every built-in, written once.
//
// A built-in is a BuiltinFn (core/registry.h): fn(out, app) -> out. app holds
// the saturated application (((name a1) a2) ... an), or the name's atom alone
// for arity 0; the built-in takes that reference over and releases it once,
// on every path. It reads its arguments, already in normal form, down the
// application's left spine (an is app's right child, an-1 the right child of
// app's left child, ...), never reduces them, and stores exactly one new
// reference in out.
//
// Every built-in starts with
//
//   Node& plus(Node& out, Node& app) {
//     CallArgs<2> args(app);           // app taken over, a1 = args[0]
//     if (!hinttest(args.take(0))) return callatom(out, "Z");
//     ...
//     return callgive(out, result);
//   }
//
// CallArgs holds the application and one reference per argument until the
// built-in returns, then releases them. So an argument that nothing else
// holds is seen with the count 3 (the application's pair, the evaluator's
// own reference for the call, this one), which the in-place updates of
// containers test for (sole, callsole).
//
// Below the reader: what every built-in needs of its arguments and results,
// written once: the shapes made of the prelude's atoms, the integer
// readings, the size cap of a result and the headroom of a reference count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/must.h"
#include "foundation/text.h"
#include "values/intarith.h"
#include "values/node.h"
#include "values/nodeinfo.h"

// The call a built-in is making now: CallArgs makes its call the current
// one for as long as it lives (a built-in that evaluates further program
// text makes calls inside its own), so that the unshared test can be asked
// of an argument alone (callsole).
struct CallFrame {
  const NodeRec* appl;
  const Node* args;
  int arity;
  const CallFrame* outer;
};
inline const CallFrame*& callframe() {
  static const CallFrame* now = nullptr;
  return now;
}

// Whether argument i of the call f may be changed in place, no holder but
// the call being able to see it: its count is 3, and every pair of the
// spine from the application down to the one that holds it has the count
// 1, so no definition, local or shared partial application reaches it
// through the spine either.
bool callspine(const CallFrame& f, int i);

template <int N>
struct CallArgs {
  static_assert(N >= 0 && N <= 7, "built-ins take 0 to 7 arguments");

  // Takes over the reference in app (which is left empty) and reads the N
  // arguments off its left spine.
  explicit CallArgs(Node& app) : CallArgs(app, std::make_index_sequence<N>{}) {}
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;

  ~CallArgs() { callframe() = frame.outer; }

  // Argument i (0 is a1), borrowed.
  const Node& operator[](int i) const {
    MUST(i >= 0 && i < N);
    return args[i];
  }
  // A new reference to argument i, for the operations that take theirs over.
  Node take(int i) const { return (*this)[i]; }
  // The application itself (borrowed): the name's atom for arity 0.
  const Node& whole() const { return appl; }
  // Whether argument i may be changed in place (callspine).
  bool sole(int i) const {
    MUST(i >= 0 && i < N);
    return callspine(frame, i);
  }

  // Released after the destructor's body: the arguments first, then the
  // application, each exactly once.
  Node appl;
  std::array<Node, N> args;

 private:
  template <size_t... I>
  CallArgs(Node& app, std::index_sequence<I...>)
      : appl(callfrom(app)), args{callread(appl, N - 1 - static_cast<int>(I))...}, frame{appl.rec, args.data(), N, callframe()} {
    callframe() = &frame;
  }

  static Node callfrom(Node& app) {
    MUST(app.rec != nullptr);
    return nodetake(nodegive(app));
  }
  // The argument k places up the left spine from the application's root.
  static Node callread(const Node& appl, int k) {
    const NodeRec* spine = appl.rec;
    for (; k > 0; --k) {
      MUST(!atomtest(spine));
      spine = leftrec(spine);
    }
    MUST(!atomtest(spine));
    return nodehold(rghtrec(spine));
  }

  CallFrame frame;
};

// Whether the argument (borrowed from the current call's CallArgs) may be
// changed in place (callspine).
inline bool callsole(const Node& arg) {
  const CallFrame* f = callframe();
  for (int i = 0; f && i < f->arity; ++i)
    if (f->args[i].rec == arg.rec) return callspine(*f, i);
  return false;
}

// Stores the result (taken over) in out and returns out.
inline Node& callgive(Node& out, Node result) {
  MUST(result.rec != nullptr);
  out = std::move(result);
  return out;
}

// A fresh atom of the 0-terminated text as the result: "Z" for a wrong kind,
// "K" or "H" for truth, "I" for a built-in done for its effect, "()" and
// "[]" for the empty byte string and the empty text.
inline Node& callatom(Node& out, const char* atom) { return callgive(out, atomcstr(atom)); }

// "K" for true, "H" for false.
inline Node& callbool(Node& out, bool truth) { return callgive(out, atombyte(truth ? 'K' : 'H')); }

// ---- Shapes of arguments ----

// The prelude's atoms in a value (J, V, X, K, H, I, U) are recognised by the
// first byte of an atom alone.
inline bool atombegins(const NodeRec* r, unsigned char c) { return atomtest(r) && atombyts(r)[0] == c; }

// The parts a and b of a list cell (J a b), the pair ((J a) b); false when
// x is no such cell.
inline bool cellparts(const NodeRec* x, const NodeRec*& a, const NodeRec*& b) {
  if (atomtest(x)) return false;
  const NodeRec* head = leftrec(x);
  if (atomtest(head) || !atombegins(leftrec(head), 'J')) return false;
  a = rghtrec(head);
  b = rghtrec(x);
  return true;
}

// ---- Integer arguments ----

// True when a value of kind "i" or "o" is a well-formed number: a decimal
// atom of digits only, or a numeral list of "K" and "H" digits ending in "K"
// or in such a decimal atom. Nothing is computed with any other "number".
bool numbwell(const Node& x);

// True when v is an integer a built-in reads: an integer by its first
// bytes (hinttest), well formed throughout unless it is the atom "K", which
// reads as 0.
bool callhint(const Node& v);

// An integer argument as an index, an address or a byte: its value modulo
// 2^64 as a signed number (the low 64 bits of the magnitude, negated for a
// negative integer), so 2^64 reads as 0. False, w untouched, when v is no
// integer callhint takes.
bool callword(const Node& v, int64_t& w);

// An integer argument as a count: its sign, and its value when the
// magnitude is below 2^63. A count that does not fit is larger than any
// length; -2^63 does not fit either. n must pass callhint.
struct CallCount {
  bool nega;
  bool fits;
  int64_t value;  // valid when fits
};
CallCount callcount(const Node& n);

// ---- Fast entries (FastFn, core/registry.h) ----

// Whether both arguments of a fast entry are decimal atoms of integers a
// machine word holds with room (hintword), a and b, and of the kind the
// relations and operators read as integers. Any other form is left to the
// built-in's function: an atom beginning "00" (an exact fraction, never a
// negative zero), a longer number, a byte that is no digit, a numeral list.
inline bool fastwords(NodeRec* const* args, int64_t& a, int64_t& b) {
  return hintword(args[0], a) && hintword(args[1], b) && !infodata(args[0]) && !infodata(args[1]);
}

// A fast entry's answer: the reference r holds, given up.
inline NodeRec* fastgive(Node r) { return nodegive(r); }

// A fast entry's answer by a truth entry's (TruthFn, core/registry.h): a
// fresh atom "K" or "H", as callbool makes it, or none.
inline NodeRec* fasttruth(int truth) { return truth < 0 ? nullptr : fastgive(atombyte(truth ? 'K' : 'H')); }

// ---- Byte arguments ----

// The bytes of a byte string's payload (kind "a") or a text's body (kind
// "u"): read where they are for an atom, written out for a joined text.
struct CallBytes {
  Text held;  // the written-out body of a joined text
  const unsigned char* p = nullptr;
  int64_t n = 0;
};
// False for a joined text whose body would pass the size cap; one the
// record store has no room for is refused (recwant).
bool callbytes(const Node& x, char kind, CallBytes& b);

// ---- Limits of results ----

// The most bytes a result may need: a byte string or text, a list counted
// by its pairs, a bit string. A larger result answers "Z" before anything
// is built, rather than exhausting memory.
inline constexpr int64_t sizecap = int64_t{1} << 31;

// log2(10): a number of b bits has a decimal text of about b / decibits
// digits.
inline constexpr double decibits = 3.321928094887362;

// Whether a result made of this many pairs stays within the cap.
inline bool pairsfit(int64_t pairs) { return pairs >= 0 && pairs <= sizecap / static_cast<int64_t>(sizeof(PairRec)); }

// Whether r can take a new reference that a built-in keeps or answers, with
// room left for the few a call takes for a while, without its count passing
// the largest the header holds. A built-in that cannot answers "Z": a
// program can raise one count without spending memory (leak, again and
// again), and that must not end the process.
inline constexpr uint32_t callslack = 64;
inline bool callroom(const NodeRec* r) { return nodecount(r) <= nodecountmask - callslack; }
// A new reference to r as the result, or "Z" when its count has no room.
inline Node callkeep(const NodeRec* r) { return callroom(r) ? nodehold(const_cast<NodeRec*>(r)) : atomcstr("Z"); }
