// Checked writes that thread one text which nothing else holds through a
// chain of 10^5 stores: each store changes the text in place, so a 10^6-byte
// text must take about the time of a 10^3-byte one (at most twice), where a
// copy on every store would take a thousand times longer. Run both sizes in
// one run and compare.
#include <benchmark/benchmark.h>

#include <string>

#include "core/running.h"
#include "ffi/registry.h"
#include "foundation/text.h"

namespace {

std::string eval(const std::string& program) {
  builtinhook(fullfill);  // installed by the first call, a no-op after it
  Text shown = evaltext(textmake(program.data(), static_cast<int64_t>(program.size())));
  return std::string(textchrs(shown), static_cast<size_t>(textleng(shown)));
}

void ThreadedWrites(benchmark::State& state) {
  std::string size = std::to_string(state.range(0));
  std::string program = "V (rank tt) (rech tt 0), tt\\go 100000 ([a]*" + size +
                        "), go\\n\\t\\(n=0) t (go (n-1) (recl t (n%1000) 65))";
  std::string want = "(V" + size + " 65)";
  for (auto _ : state) {
    std::string shown = eval(program);
    if (shown != want) state.SkipWithError(("wrong result " + shown).c_str());
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(ThreadedWrites)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
