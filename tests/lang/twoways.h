// A program through Eval's road both ways: the general way
// (foundation/evalplain.h) and the fast one, what ways_fuzz and the
// language's two-ways test run.
//
// Under a budget the machine takes no joined steps and runs no compiled
// body either way (core/bodycode.h), so there the two ways differ only in
// the values' fast paths and must take the same machine steps and make the
// same contractions (core/rules.h, rulecount). Without a budget the fast
// way runs the compiled bodies and joins steps, so its count of machine
// steps is its own; the contractions those stand for are still counted one
// by one, and their count must be the general way's. A program the general
// way does not end within the budget is not run without one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/fault.h"
#include "core/rules.h"
#include "foundation/evalplain.h"
#include "tests/lang/boundroad.h"

// One run: whether it ended within its budget, what the message line
// shows, the machine steps left of the budget and the contractions made.
struct WayRun {
  bool ended = false;
  std::string shown;
  int64_t left = 0;
  uint64_t rules = 0;
};

// The road with steps as the budget (none when negative), the general way
// when plain.
inline WayRun wayrun(const std::string& program, bool plain, int64_t steps) {
  bool outer = evalplain;
  evalplain = plain;
  uint64_t before = rulecount();
  WayRun run;
  if (steps >= 0) {
    run.left = steps;
    run.ended = boundroad(program, steps, run.shown, &run.left);
  } else {
    combload();
    loadguard();
    rawguard();
    Fault fault = progload(0, txt(program));
    if (faultgood(fault)) fault = progeval();
    Text text;
    if (faultgood(fault)) fault = progshow(text);
    run.shown = str(faultgood(fault) ? text : faulttext(std::move(fault)));
    run.ended = true;
  }
  run.rules = rulecount() - before;
  evalplain = outer;
  return run;
}

// The text of the memory fault. The ways hold different memory (a text
// grown in place has room to spare, a kept form its copy), so where a
// program outgrows the record store's budget, each way meets it at a step
// of its own: a run that ended in the memory fault is compared with none.
inline const std::string& waysmemory() {
  static const std::string text = str(faulttext(faultmemory()));
  return text;
}

// The three runs of a program: the general way and the fast way under the
// budget, and the fast way without one where the general way ended, but for
// the memory fault.
struct WayRuns {
  WayRun plain, fast, free;
};

inline WayRuns twoways(const std::string& program, int64_t budget) {
  WayRuns runs;
  runs.plain = wayrun(program, true, budget);
  runs.fast = wayrun(program, false, budget);
  if (runs.plain.ended && runs.plain.shown != waysmemory()) runs.free = wayrun(program, false, -1);
  return runs;
}

// What differs between the runs, as a line for a report; empty when they
// agree: every printed answer, the steps and contractions under the budget,
// and the contractions without it, unless one ran out of memory.
inline std::string waysdiffer(const WayRuns& r) {
  for (const WayRun* run : {&r.plain, &r.fast, &r.free})
    if (run->shown == waysmemory()) return "";
  auto differ = [](const char* what, const std::string& a, const std::string& b) {
    return std::string(what) + ": general " + a + ", fast " + b;
  };
  if (r.plain.ended != r.fast.ended)
    return differ("ended within the budget", r.plain.ended ? "yes" : "no", r.fast.ended ? "yes" : "no");
  if (r.plain.left != r.fast.left) return differ("steps left", std::to_string(r.plain.left), std::to_string(r.fast.left));
  if (r.plain.rules != r.fast.rules)
    return differ("contractions under the budget", std::to_string(r.plain.rules), std::to_string(r.fast.rules));
  if (!r.plain.ended) return "";
  if (r.plain.shown != r.fast.shown) return differ("answer under the budget", r.plain.shown, r.fast.shown);
  if (r.plain.shown != r.free.shown) return differ("answer", r.plain.shown, r.free.shown);
  if (r.plain.rules != r.free.rules)
    return differ("contractions", std::to_string(r.plain.rules), std::to_string(r.free.rules));
  return "";
}
