// Running a program: the road of one evaluation as the editor's Eval command
// drives it.
//
//   combload                 reset the tables, load the prelude
//   faultmake                the caller's fault, kind "check"
//   progload(offset, text)   the program into DefTable; a fault ends here
//   progeval                 check, then reduce the main expression
//   blankdef                 the normal form, printed with nodeshow
//
// The evaluation has no step limit: a program without a normal form does not
// return. The fuzzing harnesses give progeval and progcheck a budget of
// machine steps, which every evaluation of the road counts down; one that
// runs out of it ends the road with kind "bound".
#pragma once

#include "core/fault.h"
#include "foundation/text.h"
#include "values/node.h"

// Checks the program and reduces its main expression to normal form, which
// then stands under the empty name. Kind "check" on success; otherwise the
// checker's first error, "cycle" for a constant that needs its own value, the
// fault a built-in ended the evaluation with, "alive" for a name reached
// while not defined, "bound" when a budget ran out, "memory" when the node
// store grew past its budget, or "halt" when the evaluation's stop flag
// ended it (core/machine.h).
Fault progeval(int64_t* steps = nullptr);
// The first half of progeval: a program's "_" definition replaces the main
// expression, then the checker runs.
Fault progcheck(int64_t* steps = nullptr);
// The second half: what the final value v (taken over) of the main
// expression means. Any value that reports no error is stored under the
// empty name.
Fault progdone(Node v);
// The entry under the empty name.
Node blankdef();
// The text the message line shows for the value under the empty name: its
// printed form in shown (kind "check"), or the memory fault when that text
// would take more memory than the record store's budget leaves (a value
// made of shared parts can print far longer than it holds): it is measured
// first (showbound).
Fault progshow(Text& shown);

// The whole road for a program text that starts at offset in its buffer
// (the loader adds it to every position it reports). Answers the outcome
// (kind "check" on success) and sets shown to the text the Eval command
// shows on its message line: the printed normal form, the text form of the
// first fault, or for a stopped evaluation the halt fault's message alone
// (the halt fault too when the stop flag ends the printing). At the end,
// the entry under the empty name goes, and the memory the evaluation grew
// goes back to the system but for a reserve (recshed, heapshed).
Fault progrun(int64_t offset, Text program, Text& shown);
// progrun from offset 0, answering the shown text.
Text evaltext(Text program);
