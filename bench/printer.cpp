// Time to print a list of n cells, a text atom of n bytes and a text joined
// n times, at n = 10^5 and 10^6: ten times the size should take about ten
// times the time.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "values/node.h"
#include "values/printer.h"

namespace {

Node cells(int64_t n) {
  Node list = atomcstr("K");
  for (int64_t i = 0; i < n; ++i) list = appltwo(atomcstr("J"), atomcstr("K"), std::move(list));
  return list;
}

void listprint(benchmark::State& state) {
  Node list = cells(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nodeshow(list));
  state.SetComplexityN(state.range(0));
}

void textprint(benchmark::State& state) {
  std::string body(static_cast<size_t>(state.range(0)), 'x');
  Node text = atomcstr(("[" + body + "]").c_str());
  for (auto _ : state) benchmark::DoNotOptimize(nodeshow(text));
  state.SetComplexityN(state.range(0));
}

void joinprint(benchmark::State& state) {
  Node text = atomcstr("[]");
  Node part = atomcstr("[a]");
  for (int64_t i = 0; i < state.range(0); ++i) text = applmake(std::move(text), part);
  for (auto _ : state) benchmark::DoNotOptimize(nodeshow(text));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(listprint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(textprint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(joinprint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
