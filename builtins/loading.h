// Loading program text while a program runs.
//
//   load t   reads the program text t as the Eval command reads a program,
//            checks it with the checker's passes on a map of its own,
//            writes its definitions into DefTable (its constants' names
//            into NoMemo) and answers the value of its main piece; "Z" when
//            anything is wrong.
//   road t   the same, checking besides that every name the main piece
//            reaches is defined; it answers each failure as a fault value,
//            which ends the whole evaluation.
//
// t is a text (its body), a byte string (its bytes), or an integer, the
// address of a 0-terminated string in the process's memory (0 answers "Z").
// Any other value answers "Z" (from road too: no fault).
//
// Neither ever replaces a definition: a name DefTable holds is refused. A
// call that fails after it wrote definitions takes out again what it wrote
// into DefTable and NoMemo, so nothing half-loaded stays. Loads nest (a
// loaded text may load again), at most loaddeep deep; a deeper one answers
// "Z".
#pragma once

#include "values/node.h"

inline constexpr int loaddeep = 256;

Node& load(Node& out, Node& app);
Node& road(Node& out, Node& app);
