// Keys through the dispatcher on a 100 MB buffer, each with its redraw of
// an 80 x 24 screen (written to /dev/null): typing, motion, C-k, the paste,
// undo, with the cursor in the middle of the text and on its last line.
//
// Counters: the median time of each key kind in microseconds (the goal:
// under 1000 each) and the slowest median among them (worst_us).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "foundation/fdstream.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

constexpr int64_t textsize = 100 << 20;

using Clock = std::chrono::steady_clock;

struct KeyKind {
  const char* name;
  std::string bytes;
};

// One round of keys; each leaves the cursor near where it was, so that the
// rounds stay in the middle (or at the end) of the text.
const KeyKind keykinds[] = {
    {"type", "x"},           {"down", "\x0e"},      {"up", "\x10"},         {"right", "\x06"},
    {"left", "\x02"},        {"pagedown", "\x04"},  {"pageup", "\x15"},     {"kill", "\x0b"},
    {"paste", std::string(1, '\0')}, {"undo", "\x1f"}, {"lineend", "\x05"}, {"linehome", "\x01"},
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void runkeys(benchmark::State& state, bool atend) {
  static const std::string text = textlines(textsize, 1);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int saved = fdout().fd;
  fdout().fd = null;
  cmdsfresh("/f", text, 80, 24);
  TextBuf& b = bufsthis();
  int64_t leng = bufsleng(b);
  int64_t at = atend ? leng - 1 : leng / 2;
  while (at > 0 && text[static_cast<size_t>(at - 1)] != '\n') --at;
  b.cursor = static_cast<uint32_t>(at);
  keysfeed("\x0c");  // the view around the cursor
  std::map<std::string, std::vector<double>> times;
  for (auto _ : state) {
    for (int round = 0; round < 400; ++round) {
      for (const KeyKind& k : keykinds) {
        Clock::time_point t = Clock::now();
        keysfeed(k.bytes);
        times[k.name].push_back(std::chrono::duration<double>(Clock::now() - t).count());
      }
    }
  }
  double worst = 0;
  for (auto& [name, v] : times) {
    double us = median(v) * 1e6;
    state.counters[name + "_us"] = us;
    worst = std::max(worst, us);
  }
  state.counters["worst_us"] = worst;
  fdout().fd = saved;
  close(null);
}

void KeysMiddle(benchmark::State& state) { runkeys(state, false); }
void KeysEnd(benchmark::State& state) { runkeys(state, true); }

BENCHMARK(KeysMiddle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(KeysEnd)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
