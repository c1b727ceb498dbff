// The evaluator's continuation: what becomes of the focus once it is done,
// frame by frame, the innermost first. A frame is one of
//   argument frame  the focus is a function part, to be applied to y
//   function frame  h is to be applied to the focus; h is also how the
//                   machine binds and keeps values: a binding frame
//                   ((\ a) c) binds the focus to a in c, a memo frame
//                   ")name" makes the focus the constant's kept value
//
// While a machine runs, its frames are plain records on a stack of its own
// (Frames): one word each, the owned record (y or h) with its low bit set
// for an argument frame. A push is a store and a pop a load; nothing is
// allocated per frame, and the frames of an evaluation nested in a built-in
// lie on that evaluation's own stack. The stack's memory beyond a small
// inline part comes from the record store, so it counts against the
// store's budget like the terms it holds (values/recstore.h), and a growth
// the store refuses leaves the stack as it was and the store spent.
//
// Where a continuation is handed out or taken in (evalstep, evalrule,
// evalloop) it is a term of the prelude's combinators instead: the root
// "I", or a frame ((B k) h) over the enclosing continuation k, where an
// argument frame's h is (T y). The machine tells its own argument frames by
// the very "T" atom it builds them with, so a program's own "T" (redefined
// or not) standing in a function frame is never mistaken for one.
//
// Every reference passed in is taken over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/node.h"

static_assert(alignof(NodeRec) >= 4, "a frame's two low bits tell its kind");

// The frames of one evaluation, owner of the records in them: the
// destructor releases them all.
struct Frames {
  Frames() = default;
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;
  ~Frames();

  // Most evaluations stay shallow and allocate nothing for their frames.
  static constexpr size_t inlined = 32;
  uintptr_t small[inlined];
  uintptr_t* low = small;  // the outermost frame
  uintptr_t* top = small;  // one past the innermost
  uintptr_t* end = small + inlined;
  // Whether a rule may take the ready arguments waiting in the innermost
  // frames in the same step (core/rules.h): only where no budget counts the
  // steps, since it makes several steps one.
  bool joins = false;
};

inline constexpr uintptr_t frameargs = 1;
// A code frame (core/bodycode.h): a compiled body's activation waiting for
// the focus, its words below the top one, which holds its code.
inline constexpr uintptr_t framecode = 2;
inline bool codetest(uintptr_t f) { return (f & (frameargs | framecode)) == framecode; }

// Makes room for n more frames; false, with the stack as it was, when the
// store refuses the memory (it is spent then).
bool framesgrow(Frames& k, size_t n);
inline bool framesroom(Frames& k, size_t n = 1) {
  return static_cast<size_t>(k.end - k.top) >= n || framesgrow(k, n);
}

// Pushes, each on room made before.
inline void framepush(Frames& k, NodeRec* h) { *k.top++ = reinterpret_cast<uintptr_t>(h); }
inline void argspush(Frames& k, NodeRec* y) { *k.top++ = reinterpret_cast<uintptr_t>(y) | frameargs; }

inline bool framesnone(const Frames& k) { return k.top == k.low; }
// The record of a frame, and whether it is an argument frame.
inline NodeRec* framerec(uintptr_t f) { return reinterpret_cast<NodeRec*>(f & ~frameargs); }
inline bool argstest(uintptr_t f) { return f & frameargs; }

// Whether the n innermost frames are all argument frames.
inline bool argsready(const Frames& k, int n) {
  if (k.top - k.low < n) return false;
  for (const uintptr_t* f = k.top - n; f < k.top; ++f)
    if (!argstest(*f)) return false;
  return true;
}

// Releases every frame, however many (no native recursion), and gives the
// stack's memory back.
void framesdrop(Frames& k);

// The continuation as a term: k is emptied.
NodeRec* framesout(Frames& k);
// Pushes the frames of the continuation term t, the outermost first, on k.
// A term of another shape is a broken invariant. false, with t released and
// k as it was, when the store refuses the memory.
bool framesin(Frames& k, NodeRec* t);
