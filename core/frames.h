// The evaluator's continuation, kept inside the term as an expression of
// the prelude's combinators: the root "I", or a frame ((B k) h) over the
// enclosing continuation k, where h says what becomes of the focus once it
// is done:
//   (T y)       argument frame: the focus is a function part, to be
//               applied to y
//   f           function frame: f is to be applied to the focus
//   ((\ a) c)   binding frame: the focus is bound to a in c
//   ")name"     memo frame: the focus becomes the constant's kept value
//
// All records here are raw, and every reference passed in is taken over.
// The machine tells its own argument frames by the very "T" atom it builds
// them with, so a program's own "T" (redefined or not) standing in a
// function frame is never mistaken for one.
#pragma once

#include "core/pairpool.h"
#include "values/node.h"

// The machine's "B", "T" and root "I" atoms, made at start-up and kept for
// as long as the process runs (borrowed).
extern NodeRec* const frameatomb;
extern NodeRec* const frameatomt;
extern NodeRec* const frameatomi;
// A new reference on the root atom "I".
inline NodeRec* rootmake() {
  noderaise(frameatomi);
  return frameatomi;
}

// ((B k) h).
inline NodeRec* framemake(NodeRec* k, NodeRec* h) {
  noderaise(frameatomb);
  return pairnew(pairnew(frameatomb, k), h);
}
// (T y) with the machine's "T".
inline NodeRec* argsmake(NodeRec* y) {
  noderaise(frameatomt);
  return pairnew(frameatomt, y);
}
// Whether h is an argument frame built by the machine (borrowed).
inline bool argstest(const NodeRec* h) { return !atomtest(h) && leftrec(h) == frameatomt; }
// Whether k is a pair over a pair, the shape of a frame (borrowed).
inline bool frametest(const NodeRec* k) { return !atomtest(k) && !atomtest(leftrec(k)); }

// Takes the frame k = ((B k1) h) over and hands out k1 and h.
inline void frameopen(NodeRec* k, NodeRec*& k1, NodeRec*& h) {
  NodeRec *kl, *b;
  pairopen(k, kl, h);
  pairopen(kl, b, k1);
  termfree(b);
}
// Takes the argument frame (T y) over and hands out y.
inline NodeRec* argsopen(NodeRec* h) {
  NodeRec *t, *y;
  pairopen(h, t, y);
  termfree(t);
  return y;
}
