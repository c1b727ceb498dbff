// The general way of evaluation, for tests and fuzzing only: no user
// command, key or environment variable sets it. Set, every evaluation goes
// the way the fast paths are checked against: no fast entry of a built-in
// (core/registry.h, callfast), no compiled body nor the machine's joined
// steps (core/machine.cpp: Frames::joins stays off, as under a budget, so
// the machine substitutes step by step and no activation hands its value
// on, moves a letter's value on, takes a redex's arguments over or asks a
// fast or truth entry, which a code does without a look of its own), no kept
// forms of long fractions and integers nor the sums and powers of two made
// from them (values/fracs.cpp, values/intarith.cpp), no number's text
// copied from its atom in place of the round trip through its numeral
// (values/numerals.cpp, numbdeci), no atom left uncleared
// or made with spare room (values/node.cpp), no text grown in place
// (builtins/joins.cpp) and no container changed in place by cork
// (builtins/indexed.cpp). The answers must be the same either way, and so
// must the count of contractions (core/rules.h, rulecount).
//
// Each fast path reads it once where it chooses the fast way: a plain
// bool, so that the check costs that path one load.
#pragma once

extern bool evalplain;
