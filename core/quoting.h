// Two rewrites that every definition body goes through before it runs.
//
// braceform: a brace whose binder is a pair of two names, ({ (a b) v c),
// takes the pair value apart into plain single-binder braces:
//   ({ b v ({ a (b K) ({ b (b H) c))))
// so that the rest of the system knows only braces with one name as binder.
//
// Backquote forms: the loader gives each backquote atom the line number it
// stands on. A backquoted subterm that is closed once its node information
// is computed (a closed application or a defined name) is evaluated once,
// while the program is checked, and replaced by its value; any other becomes
// the record ((((U line) [name]) [printed subterm]) subterm), which hands
// the consumer c applied to it c (V line [name]) (V [printed] subterm).
//
// The closed ones are evaluated only after the backquote forms of every body
// have been rewritten (quotwrap, then quoteval over all bodies), so that no
// evaluation meets a backquote form of another body that is not rewritten
// yet. Until it is evaluated, a closed subterm y stands as (m y), m the
// identity lambda form ((\ a) a) made for that one check: an evaluation that
// meets it computes y, which is what the value would be.
//
// Every walk rebuilds every pair it passes and shares the atoms; none
// recurses natively in the depth of the term. Every Node and Text passed by
// value is taken over; results are new references.
#pragma once

#include "core/fault.h"
#include "foundation/text.h"
#include "values/node.h"
#include "values/nodemaps.h"

Node braceform(Node term);

// Which of the rewritten forms term may hold: formbrace when it has a brace
// atom, formquote when it has a backquote atom. A body with neither comes
// out of its rewrite the same as it went in, so the checker skips the
// rewrite (and the freeing of the old term) for it; one read-only walk.
enum : unsigned { formbrace = 1, formquote = 2 };
unsigned formsheld(const Node& term);

// A new identity lambda form ((\ a) a), the mark of the closed backquoted
// subterms of one check.
Node quotemark();
// The backquote forms of the body of the definition named name wrapped:
// the open ones in their record, the closed ones in the mark, (mark y). A
// subterm that names a key of open (when not null) counts as open: the
// definitions a run-time loader is about to write.
Node quotwrap(Text name, Node term, const Node& mark, const NodeMap* open = nullptr);
// Every (mark y) of term, innermost first, replaced by the value of y. An
// evaluation that ends in a cycle or a fault value stops the walk: fault is
// then set ("cycle", or the fault the value carries) and the term comes back
// as it was given. With a budget of machine steps (steps not null) the
// evaluations share it, and one that runs out of it stops the walk the same
// way with kind "bound"; without one they run to the end.
Node quoteval(Node term, const Node& mark, Fault& fault, int64_t* steps = nullptr);
// Both steps on one body.
Node quotform(Text name, Node term, Fault& fault);

// What an evaluation's final value v says, as a Fault: "cycle" for the cycle
// atom ")" name, the carried fault for a fault value ("]" text), "alive" for
// the atom "]" name of a name not defined when it was reached; "check" for
// every other value.
Fault valufault(const Node& v);
