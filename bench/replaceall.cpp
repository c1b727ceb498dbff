// Replace-all and its undo through the journal, on 1 MB with 10^4 matches
// and on 10 MB with 10^5 matches, alternating in one run: the goal is the
// 10 MB time at most 12 times the 1 MB time (ratio, of the medians of the
// processor times). Each round opens the text in a fresh buffer, replaces
// every "needle" by "pin" over the whole text and undoes it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/cpython.h"
#include "editor/journal/edits.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "foundation/must.h"
#include "tests/editor/bufkit.h"

namespace {

// size bytes of lines with one "needle" every 100 bytes.
std::string needles(int64_t size) {
  std::string line = "needle";
  while (line.size() < 99) line += static_cast<char>('a' + line.size() % 20);
  line += '\n';
  std::string text;
  while (static_cast<int64_t>(text.size()) < size) text += line;
  return text;
}

double swapround(const std::string& text) {
  editfresh("/f", text);
  return seconds([] {
    MUST(editswap(0, bufsleng(bufsthis()), txt("needle"), txt("pin")));
    undostep();
  });
}

void ReplaceAll(benchmark::State& state) {
  const std::string small = needles(1 << 20), large = needles(10 << 20);
  std::vector<double> smalls, larges;
  for (auto _ : state) {
    smalls.push_back(swapround(small));
    larges.push_back(swapround(large));
  }
  editfresh("/f", "");
  state.counters["small_s"] = median(smalls);
  state.counters["large_s"] = median(larges);
  state.counters["ratio"] = median(larges) / median(smalls);
  state.counters["ratio_goal"] = 12;
}

BENCHMARK(ReplaceAll)->Iterations(7)->Unit(benchmark::kSecond);

}  // namespace
