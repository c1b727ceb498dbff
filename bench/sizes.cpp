// The language core at the sizes generated programs reach. Each goal is
// the ratio of the median times at two sizes ten times apart, the sizes
// alternating in the same run, so that the load of a shared machine falls on
// both alike; linear work gives about 10, and the goal is at most 15:
//   checktenfold  the checker's passes over a main expression of 10^4 and
//                 10^5 terms joined by "+" (loaded beforehand)
//   loadtenfold   loading a program of 10^4 and 10^5 definitions
//   deeptenfold   loading, checking and evaluating 10^4 and 10^5 nested
//                 parentheses
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/cpython.h"
#include "builtins/registry.h"
#include "core/loader.h"
#include "core/prelude.h"
#include "core/running.h"
#include "core/tables.h"
#include "tests/support/bigprograms.h"

namespace {

std::string definitions(int n) {
  std::string s = defname(n - 1);
  for (int i = 0; i < n; ++i) s += ",\n" + defname(i) + "\\" + std::to_string(i);
  return s;
}

double checktime(const std::string& program) {
  combload();
  if (!faultgood(progload(0, textmake(program.data(), static_cast<int64_t>(program.size()))))) return -1;
  // The shared nodes the previous check kept (the other size's) are freed
  // before the clock starts, so that each figure holds only its own work.
  nodesetfree(nodepool());
  return seconds([] { benchmark::DoNotOptimize(progcheck()); });
}

double loadtime(const std::string& program) {
  combload();
  return seconds([&] { benchmark::DoNotOptimize(progload(0, textmake(program.data(), static_cast<int64_t>(program.size())))); });
}

double roadtime(const std::string& program) {
  return seconds([&] { benchmark::DoNotOptimize(evaltext(textmake(program.data(), static_cast<int64_t>(program.size())))); });
}

void tenfold(benchmark::State& state, double (*time)(const std::string&), const std::string& small, const std::string& large) {
  builtinhook(builtinfill);
  std::vector<double> ts, tl;
  for (auto _ : state) {
    ts.push_back(time(small));
    tl.push_back(time(large));
  }
  state.counters["small_s"] = median(ts);
  state.counters["large_s"] = median(tl);
  state.counters["ratio"] = median(tl) / median(ts);
}

void checktenfold(benchmark::State& state) { tenfold(state, checktime, pluschain(10000), pluschain(100000)); }
void loadtenfold(benchmark::State& state) { tenfold(state, loadtime, definitions(10000), definitions(100000)); }
void deeptenfold(benchmark::State& state) { tenfold(state, roadtime, deepsum(10000), deepsum(100000)); }

}  // namespace

BENCHMARK(checktenfold)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(loadtenfold)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(deeptenfold)->Iterations(9)->Unit(benchmark::kMillisecond);
