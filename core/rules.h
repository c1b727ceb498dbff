// The reduction rules: contracting the one redex the evaluation machine has
// chosen. Given the term (k e), e a closed saturated application (h a1 ...
// an) not of the data class, the head h decides, in this order:
//
//   1  a registered built-in name   the built-in is called
//   2  a vector                     data rules (core/dataapply.h)
//   3  "{"                          brace: the value part is bound in the body
//   4  the backslash                lambda: the argument is substituted
//   5  a decimal number             data rules
//   6  a text (the data class)      data rules
//   7  a byte string                data rules
//   8  a real                       data rules
//   9  ")" name                     memo frame: the constant's value is kept
//   10 "]" ...                      a fault value applied: the evaluation ends
//   11 any other name               its definition from DefTable
//
// A constant (a definition without parameters) is computed at its first use
// and its value kept in DefTable; while it is computed its entry is the
// black hole ")", and meeting the black hole ends the evaluation with ")"
// followed by the name (a cycle). A constant in NoMemo is computed afresh at
// every use.
#pragma once

#include <cstdint>

#include "core/frames.h"
#include "core/registry.h"
#include "values/nodemaps.h"
#include "values/node.h"

// Contracts the redex of the term t = (k e), taken over, and stores the next
// term in out.
Node& evalrule(Node& out, Node t);

// The same on the machine's frames and its focus e, an owned reference that
// the call replaces: e is a closed redex whose information is computed, as
// the machine finds one (evalrule checks that for a term from outside). It
// pushes at most one frame, on room made before. With
// k.joins it may go on with the contractions the machine would make next on
// its new focus and the argument frames waiting (nested lambda forms, a
// linear name), each counted, without building the terms in between.
void rulerec(Frames& k, NodeRec*& e);

// The focus e = ((({ a) b) c), taken over, becomes b under the binding frame
// ((\ a) c) pushed on k (on room made before).
void bracepush(Frames& k, NodeRec*& e);

// The store grew past its budget: the evaluation ends with the memory
// fault, its frames and focus released at once.
void memoryend(Frames& k, NodeRec*& e);

// The term t = (k e) after one call of step on its parts, stored in out:
// what evalstep and evalrule share. Begins a new evaluation (namefresh,
// core/headnames.h).
Node& stepterm(Node& out, Node t, void (*step)(Frames& k, NodeRec*& e));

// The number of contractions made since the process started.
inline uint64_t rulecount();
// Counts n contractions more: the rules count each one they make, compiled
// bodies (core/bodycode.h) the ones they stand for, as the rules would.
inline void rulecountadd(uint64_t n);

// The count itself, reached only through the two functions above; inline,
// as the rules and compiled bodies count on their hot paths.
class RuleCount {
  static inline uint64_t made = 0;
  friend uint64_t rulecount();
  friend void rulecountadd(uint64_t n);
};
inline uint64_t rulecount() { return RuleCount::made; }
inline void rulecountadd(uint64_t n) { RuleCount::made += n; }

// What compiled bodies share with the rules.
//
// What the name h means as the head of a redex: its registered built-in
// (with whether that is a run-time loader), or else its definition; both
// null when it has neither.
void rulename(const NodeRec* h, NodeMapNode*& def, BuiltinNode*& builtin, bool& loads);
// A registered built-in called with the whole application e (taken over,
// set to the result), args[0..n) its arguments borrowed from e. A result
// that escapes drops every frame of k: true then. A built-in that runs out
// of memory answers the memory fault, one that gives up at the stop flag
// (foundation/halting.h) the halt fault, both escapes.
bool callbuiltin(BuiltinFn fn, bool loads, Frames& k, NodeRec*& e, NodeRec* const* args, int n);
