// Substitution: how parameters receive their arguments. A closed value
// replaces the free occurrences of a single-letter variable in a body,
// directly on the graph: only the pairs on paths from the body's root down
// to an occurrence are rebuilt, everything else (the value included) is
// shared. The free-name masks of the node information decide where to go.
#pragma once

#include <cstdint>
#include <vector>

#include "values/node.h"

// Stores in out the expression e with every free occurrence of the variable
// c (a lower-case letter) replaced by v; e and v are taken over.
Node& substvar(Node& out, Node e, Node v, unsigned char c);

// The same for several variables at once, on borrowed records: vals[i] is
// the value for the letter "a" + i, used where bit i of letters is set. A
// binder in e hides its own letter below it. Answers a new reference.
//
// Since every value is closed, replacing the letters one after the other,
// in any order, gives a term of the same shape; doing it in one walk
// rebuilds each path once.
NodeRec* substmany(NodeRec* e, NodeRec* const* vals, uint32_t letters);

// A body prepared once for substituting the letters live in it, for bodies
// substituted again and again (definitions): the pairs substmany would
// make, in the order it makes them, each with where its children come from
// and the information it gets when that can be derived from old's
// (infoderive, values/nodeinfo.h). A source is one word: a node of the
// body, shared (its address, low bits 0); the value of a letter ((letter -
// "a") << 3 | 1); the pair of an earlier step (its index << 3 | 2).
//
// A child that is shared is old's own child; a step's pair whose
// information was derived shows its old's class and flag. So whether a
// step's information can be derived is known beforehand but for a letter's
// value as the right child and for the steps below: those are looked at
// when the plan is followed (check), and when they pass, the pair gets its
// information with one store.
struct SubstStep {
  NodeRec* old;  // the body's pair this one is made from (borrowed)
  uintptr_t left, right;
  uint64_t info;  // the derived information's header bits, or 0: none can be
  uint32_t gone;  // the letters substituted below old
  uint8_t check;  // what is looked at when it is made (core/subst.cpp)
};
// The tag bits of a source.
inline constexpr uintptr_t substsrcletter = 1;
inline constexpr uintptr_t substsrcstep = 2;
inline constexpr int substsrcshift = 3;
inline constexpr uintptr_t substsrcbits = (uintptr_t{1} << substsrcshift) - 1;
struct SubstPlan {
  std::vector<SubstStep> steps;
  uintptr_t result = 0;
};

// The plan of the body e for the letters; e is borrowed and must stay
// alive, unchanged, for as long as the plan is used. Answers false, and
// keeps no plan, for a body that would make more pairs than a plan holds:
// substmany serves it, and no body holds on to a large plan.
bool substplan(SubstPlan& plan, NodeRec* e, uint32_t letters);
// What substmany(e, vals, letters) answers, made by the plan of e for those
// letters: the same pairs, sharing the same nodes, with the same
// information. Answers a new reference. Inline for the many bodies that
// make no pair: a letter's value or a node of the body, shared.
NodeRec* substpairs(const SubstPlan& plan, NodeRec* const* vals);
inline NodeRec* substrun(const SubstPlan& plan, NodeRec* const* vals) {
  if (!plan.steps.empty()) return substpairs(plan, vals);
  uintptr_t s = plan.result;
  NodeRec* r = s & substsrcletter ? vals[s >> substsrcshift] : reinterpret_cast<NodeRec*>(s);
  noderaise(r);
  return r;
}
