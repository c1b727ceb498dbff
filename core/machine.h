// The evaluation machine: drives a closed expression to normal form by
// graph reduction. The term it works on is (k e): e the focus, the
// expression being evaluated now, and k the continuation (core/frames.h),
// whose frames lie on a stack the machine owns, so the machine loop never
// recurses natively to decide what to evaluate next. Each step moves the focus into a
// subexpression, hands a finished value to the frame that waits for it, or
// has the reduction rules (core/rules.h) contract one redex.
//
// Evaluation order: a redex whose head is linear (see headlinear) is
// contracted at once with its arguments as they stand; any other redex only
// once its arguments are in normal form, normalised left to right. A
// partial application is normalised like a value unless its head is linear
// and the continuation already holds the arguments that saturate it. An
// over-application evaluates its function part first. Nothing inside a
// lambda form or the body of a brace form is evaluated before substitution.
//
// An evaluation ends with the normal form, or early with the escape value of
// a built-in, "]" followed by an undefined name, ")" followed by the name of
// a constant met again while it was being computed, or "]" followed by the
// text of a fault value applied to a further argument, or with the memory
// fault once the node store has grown past its budget (values/recstore.h),
// everything the evaluation built released first.
//
// An evaluation can be stopped from outside: a signal handler sets evalhalt
// (foundation/halting.h), and the machine, which polls it every haltgap
// steps, ends the evaluation at once, releases the term and answers the
// value of faulthalt (core/fault.h), as a built-in ending the evaluation
// with that fault would. A built-in in the middle of long work gives up at
// the flag as well and answers that fault (core/rules.h, callbuiltin); the
// machine's own work is never unwound, so it disarms the built-ins' catcher
// while it runs. Nested evaluations poll the same flag, and the flag stays
// set until its setter clears it, so every evaluation around them stops as
// well.
//
// Every handle passed in is taken over; every result is a new reference.
#pragma once

#include <cstdint>

#include "foundation/halting.h"
#include "values/node.h"

inline constexpr int32_t haltgap = 4096;

// Evaluates the closed expression e to the end (or until evalhalt stops
// it) and stores the final value in out. Inside a bounded evaluation
// (evalsome) it shares that budget and stores "Z" when the budget runs out.
Node& evalterm(Node& out, Node e);
// The same within a budget of machine steps, which it counts down: false,
// with out set to none, when the budget runs out before the end; true, with
// the halt fault's value, when evalhalt stops it. Every evaluation started
// while it runs (evalterm called by a built-in or a check) counts down the
// same budget; once it has run out, steps is negative and every evaluation
// sharing it answers false.
bool evalsome(Node& out, Node e, int64_t& steps);
// Runs the machine on the term t = (k e) until its continuation is the root
// "I" and its focus is done; stores that focus in out (the halt fault's
// value when evalhalt stops it).
Node& evalloop(Node& out, Node t);
// One step: stores in out the next term for t.
Node& evalstep(Node& out, Node t);
// Whether the head of e's spine is one of the linear heads, the atoms whose
// first byte is one of & A B C D E F H I J K L N Q R T U V X Z |.
bool headlinear(Node e);
