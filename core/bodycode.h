// Compiled lambda bodies: a body that a recursion substitutes again and
// again (the lambda under a fixed point) is run from its own code instead
// of being rebuilt as a graph at every call. The code walks the body as the
// machine would walk the substituted term: arguments in order, built-ins
// called on values, the constants of the operators followed to their kept
// values, "I" taken away, and a relation's "K" or "H" choosing the branch
// that the machine would go on with. The letters' values come from the
// activation, so no pair of the body is rebuilt, and only what the machine
// itself must do (a call through a letter, a subterm of another shape) is
// made as a term and handed to the machine as its focus, the activation
// waiting meanwhile on the frame stack as a code frame.
//
// The machine reaches the same result by the same contractions in the same
// order: every one the code stands for is counted, and whenever the code
// cannot go on as the machine would (a load changed the names, a relation
// answered something other than "K" or "H"), the activation turns itself
// into the frames the machine would have at that point and the machine
// goes on from there. A code is valid in one generation of the rules'
// memory of names, for the body it was made for.
//
// Only the machine without a budget runs code (Frames::joins): a budget
// counts every step.
//
// This is the face the rules and the machine use. The operations a code is
// made of, and what each field of one holds, are in core/bodyops.h; the
// code is made by core/bodymake.cpp (the last reads of its letters marked
// by core/lastreads.cpp) and run by core/bodyrun.cpp.
#pragma once

#include <cstdint>

#include "core/frames.h"
#include "values/node.h"

struct BodyCode;

// The owner of a code, or of none: it holds the maker's use of the code,
// which its destructor gives up; the code goes with its last use (every
// activation waiting on the frames holds one of its own). Moved, never
// copied.
class CodeOwner {
 public:
  constexpr CodeOwner() noexcept = default;
  explicit CodeOwner(BodyCode* adopt) noexcept : code(adopt) {}
  CodeOwner(CodeOwner&& other) noexcept : code(other.code) { other.code = nullptr; }
  CodeOwner& operator=(CodeOwner&& other) noexcept;
  CodeOwner(const CodeOwner&) = delete;
  CodeOwner& operator=(const CodeOwner&) = delete;
  ~CodeOwner();

  // The code, borrowed for as long as the owner holds it; or null.
  BodyCode* get() const noexcept { return code; }
  explicit operator bool() const noexcept { return code != nullptr; }

 private:
  BodyCode* code = nullptr;
};

// The code of body for the letters (bit i: "a" + i), made now, or none
// when the body has no code (nothing in it to gain by one, too large or too
// deep). body is borrowed: the code is valid while body lives and the
// generation lasts. For a definition's body, defn is the definition and
// params[0..count) its parameters' letters - "a", outermost first, so that
// the body's calls of its own name enter the code again.
CodeOwner codemake(NodeRec* body, uint32_t letters, const NodeRec* defn = nullptr, const uint8_t* params = nullptr,
                   int count = 0);

// Runs the code c (borrowed from its owner) with vals[letter - "a"]
// (borrowed) for its letters, as the contraction that would substitute
// them in the body: e is set to the next focus, an owned reference; an
// activation that must wait for the machine pushes its code frame on k
// (one frame, on room made before).
void coderun(Frames& k, NodeRec*& e, BodyCode* c, NodeRec* const* vals);
// The same, taking over a reference to each of the letters' values.
void codetake(Frames& k, NodeRec*& e, BodyCode* c, NodeRec* const* vals);
// The done focus e goes to the code frame f, just popped from k.
void coderesume(Frames& k, NodeRec*& e, uintptr_t f);
// Releases the code frame f, just popped from k, and all it holds.
void codedrop(Frames& k, uintptr_t f);
