// Time to print a list of n cells, a text atom of n bytes and a text joined
// n times, at n = 10^5 and 10^6: ten times the size should take about ten
// times the time. Then the goals, in the same run: a list of 10^6 small
// integers as a program builds it against CPython's print of the same list,
// and the ratio of the times at 10^6 and 10^5 for that list and for a text,
// from alternating runs.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/cpython.h"
#include "values/encoders.h"
#include "values/node.h"
#include "values/printer.h"

namespace {

Node cells(int64_t n) {
  Node list = atomcstr("K");
  for (int64_t i = 0; i < n; ++i) list = appltwo(atomcstr("J"), atomcstr("K"), std::move(list));
  return list;
}

// The list n, n - 1, ..., 1 as a program builds it: cells (J i rest) over
// one shared J, ending in K.
Node integers(int64_t n) {
  Node list = atomcstr("K");
  Node jay = atomcstr("J");
  for (int64_t i = 1; i <= n; ++i) list = appltwo(jay, longnumb(i), std::move(list));
  return list;
}

Node text(int64_t n) { return atomcstr(("[" + std::string(static_cast<size_t>(n), 'x') + "]").c_str()); }

void listprint(benchmark::State& state) {
  Node list = cells(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nodeshow(list));
  state.SetComplexityN(state.range(0));
}

void textprint(benchmark::State& state) {
  Node t = text(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nodeshow(t));
  state.SetComplexityN(state.range(0));
}

void joinprint(benchmark::State& state) {
  Node t = atomcstr("[]");
  Node part = atomcstr("[a]");
  for (int64_t i = 0; i < state.range(0); ++i) t = applmake(std::move(t), part);
  for (auto _ : state) benchmark::DoNotOptimize(nodeshow(t));
  state.SetComplexityN(state.range(0));
}

void intlistversus(benchmark::State& state) {
  Node list = integers(1000000);
  versuspython(
      state, [&] { benchmark::DoNotOptimize(nodeshow(list)); },
      "import os\nl = list(range(1000000, 0, -1))\nf = open(os.devnull, 'w')", "print(l, file=f)");
}

// Median time at 10^6 over median time at 10^5, the two sizes alternating.
void tenfold(benchmark::State& state, Node (*make)(int64_t)) {
  Node small = make(100000), large = make(1000000);
  std::vector<double> ts, tl;
  for (auto _ : state) {
    ts.push_back(seconds([&] { benchmark::DoNotOptimize(nodeshow(small)); }));
    tl.push_back(seconds([&] { benchmark::DoNotOptimize(nodeshow(large)); }));
  }
  state.counters["small_s"] = median(ts);
  state.counters["large_s"] = median(tl);
  state.counters["ratio"] = median(tl) / median(ts);
}

void intlisttenfold(benchmark::State& state) { tenfold(state, integers); }
void texttenfold(benchmark::State& state) { tenfold(state, text); }

}  // namespace

BENCHMARK(listprint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(textprint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(joinprint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(intlistversus)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(intlisttenfold)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(texttenfold)->Iterations(31)->Unit(benchmark::kMillisecond);
