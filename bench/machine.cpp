// The evaluator on three programs of the language:
//   fib    a doubly recursive Fibonacci function on small integers
//   list   building a list of 100000 integers and summing it
//   fix    a recursion through the fixed point "Y", 100000 deep
// Each iteration loads the prelude and the program, then evaluates the main
// expression. Reported: rules/s, the contractions made per second, and
// nodes/s, the node records allocated per second (pairs and atoms, as the
// record store counts them).
//
// The checker is not run: the programs use only single-letter binders and
// no quote forms, so the loader's definitions can be evaluated as they are.
// The built-ins are the library's own.
//
// Instructions per contraction are counted under callgrind, whose counts do
// not depend on the load of the machine:
//   valgrind --tool=callgrind --toggle-collect='evalterm*'
//     build/bench/bench_machine --benchmark_filter='^list$' --benchmark_min_time=0
// (one command line) gives the instructions of the evaluations, to be
// divided by the rules counter of the same run.
//
// Then the goal against CPython, alternating in the same run (see
// bench/cpython.h): nfib 25 as a program through the Eval road.
#include <benchmark/benchmark.h>

#include "bench/cpython.h"
#include "builtins/registry.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/prelude.h"
#include "core/rules.h"
#include "core/running.h"
#include "core/tables.h"
#include "values/recstore.h"

namespace {

const char* const fibprog = "fib 20,fib\\n\\less n 2 n (plus (fib (dash n 1)) (fib (dash n 2)))";
const char* const listsmall =
    "sum (upto 1000) 0,"
    "upto\\n\\less n 1 K (J n (upto (dash n 1))),"
    "sum\\l\\a\\L l a (sum (l 0 H) (plus a (l 0 K)))";
const char* const listprog =
    "sum (upto 100000) 0,"
    "upto\\n\\less n 1 K (J n (upto (dash n 1))),"
    "sum\\l\\a\\L l a (sum (l 0 H) (plus a (l 0 K)))";
const char* const fixprog = "Y (f\\n\\less n 1 0 (plus n (f (dash n 1)))) 100000";

void runprog(benchmark::State& state, const char* program, const char* want) {
  builtinhook(builtinfill);
  uint64_t rules = 0, nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    combload();
    progload(0, textcstr(program));
    Node main = mapfind(deftable(), textempty())->elem.value;
    uint64_t r0 = rulecount(), n0 = recmade();
    state.ResumeTiming();
    Node out = nodenone();
    evalterm(out, main);
    state.PauseTiming();
    rules += rulecount() - r0;
    nodes += recmade() - n0;
    if (textcmpr(atomtext(out), textcstr(want)) != 0) state.SkipWithError("wrong result");
    main = nodenone();
    out = nodenone();
    state.ResumeTiming();
  }
  state.counters["rules/s"] = benchmark::Counter(static_cast<double>(rules), benchmark::Counter::kIsRate);
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["rules"] = benchmark::Counter(static_cast<double>(rules), benchmark::Counter::kAvgIterations);
}

void fib(benchmark::State& state) { runprog(state, fibprog, "6765"); }
void list(benchmark::State& state) { runprog(state, listprog, "5000050000"); }
void listshort(benchmark::State& state) { runprog(state, listsmall, "500500"); }
void fix(benchmark::State& state) { runprog(state, fixprog, "5000050000"); }

BENCHMARK(fib)->Unit(benchmark::kMillisecond);
BENCHMARK(list)->Unit(benchmark::kMillisecond);
BENCHMARK(listshort)->Unit(benchmark::kMillisecond);
BENCHMARK(fix)->Unit(benchmark::kMillisecond);

void nfibversus(benchmark::State& state) {
  builtinhook(builtinfill);
  versuspython(
      state,
      [&] {
        Text shown = evaltext(textcstr("Y(f\\n\\n<2?1;f(n-1)+f(n-2)+1)25"));
        if (textcmpr(shown, textcstr("242785")) != 0) state.SkipWithError("wrong nfib");
      },
      "def nfib(n): return 1 if n < 2 else nfib(n - 1) + nfib(n - 2) + 1", "nfib(25)");
}
BENCHMARK(nfibversus)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
