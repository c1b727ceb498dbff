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
// containers test for with callsole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/must.h"
#include "values/node.h"

template <int N>
struct CallArgs {
  static_assert(N >= 0 && N <= 7, "built-ins take 0 to 7 arguments");

  // Takes over the reference in app (which is left empty) and reads the N
  // arguments off its left spine.
  explicit CallArgs(Node& app) : CallArgs(app, std::make_index_sequence<N>{}) {}
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;
  // The arguments first, then the application: each released exactly once.
  ~CallArgs() = default;

  // Argument i (0 is a1), borrowed.
  const Node& operator[](int i) const {
    MUST(i >= 0 && i < N);
    return args[i];
  }
  // A new reference to argument i, for the operations that take theirs over.
  Node take(int i) const { return (*this)[i]; }
  // The application itself (borrowed): the name's atom for arity 0.
  const Node& whole() const { return appl; }

  Node appl;
  std::array<Node, N> args;

 private:
  template <size_t... I>
  CallArgs(Node& app, std::index_sequence<I...>) : appl(callfrom(app)), args{callread(appl, N - 1 - static_cast<int>(I))...} {}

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
};

// The count of an argument that nothing but the application holds, while
// CallArgs holds it.
inline constexpr uint32_t callsolecount = 3;
// True when the argument (borrowed from CallArgs, no other reference of the
// built-in's taken to it) is held by nothing but the application, so that
// the built-in may change it in place unseen.
inline bool callsole(const Node& arg) { return nodecount(arg.rec) == callsolecount; }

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
inline Node& callbool(Node& out, bool truth) { return callatom(out, truth ? "K" : "H"); }
