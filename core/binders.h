// The term analysis the checker and the run-time loaders run on a
// definition body before it is evaluated. It reads the two binding forms as
// the reader builds them:
//   lambda  ((\ v) b)        v bound in b
//   brace   ((({ a) b) c)    a bound in c (not in b)
//
// Every walk takes its term over, uses a stack of its own (never native
// recursion in the depth of the term) and returns a new reference.
#pragma once

#include "values/node.h"

// The first lambda or brace form, outermost first and left to right, whose
// binder is not a valid source name; the empty atom when there is none.
Node badbind(Node term);
// The NameList of binder names that are not exactly one lower-case letter.
Node namesout(Node term);
// The NameList of binder names that are exactly one letter "a" to "z".
Node namesbind(Node term);
// Both, from one walk.
struct BinderLists {
  Node out;
  Node bound;
};
BinderLists namesbinders(Node term);
// The NameList of the names occurring free: global names and single-letter
// variables alike; numbers, texts and other non-names give nothing.
Node namesfree(Node term);
