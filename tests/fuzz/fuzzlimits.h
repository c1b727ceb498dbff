// The limits the evaluating fuzz targets (eval_fuzz, ways_fuzz) run a
// program under: their budgets of machine steps, and the memory they give
// it, set once when the fuzzer starts. The memory limits are settings for
// tests and fuzzing only, as the general way's switch is
// (foundation/evalplain.h).
//
// A program that grows a value without end must end in the language's own
// memory fault, as it does in the editor, and within seconds: never in the
// fuzzer's report of a process past its memory limit (-rss_limit_mb in
// tools/check), nor of an input past its time limit (-timeout). So
//   - the record store's budget (values/recstore.h) is a small part of that
//     limit: the fuzzer's own memory, the sanitizers' quarantine of freed
//     memory and a built-in's working memory beside the store all fit in
//     the rest;
//   - no value made as one record (a number, a text, written out or not, a
//     byte string, a vector) may pass recmost: the work of a built-in on
//     long numbers (products, divisions, the conversions between decimal
//     and binary digits) grows faster than its result, and at this bound the
//     longest such step takes a fraction of a second under the sanitizers,
//     where the budget alone would let one step run for hours;
//   - no evaluation may make more than recmademost records: a step can
//     build a list, or unfold a text, that grows with every step, and the
//     work of such a run grows with the square of its steps while it holds
//     little. At this bound a run takes a few seconds under the sanitizers.
// Both bounds are far above what the seed corpora's programs make.
#pragma once

#include <cstdint>

#include "values/recstore.h"

inline constexpr uint64_t fuzzbudget = uint64_t{64} << 20;
inline constexpr uint64_t fuzzmost = uint64_t{8} << 10;
inline constexpr uint64_t fuzzmade = uint64_t{2} << 20;

// The budgets of machine steps: of eval_fuzz's one run, and of each of
// ways_fuzz's two runs under a budget.
inline constexpr int64_t fuzzevalsteps = 20000;
inline constexpr int64_t fuzzwayssteps = 100000;

inline void fuzzlimits() {
  recbudgetset(fuzzbudget);
  recmost = fuzzmost;
  recmademost = fuzzmade;
}
