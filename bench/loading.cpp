// The run-time loader on one text of n definitions, n = 10^3 and 10^4: the
// whole pipeline from the text to the main piece's value (reading, the
// checker's passes, the write, the evaluation). Ten times the definitions
// should take about ten times the time; the goal is at most fifteen. The
// two sizes run alternately in the same run, each in a fresh evaluation,
// and the medians are compared.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/cpython.h"
#include "builtins/registry.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/prelude.h"
#include "core/running.h"
#include "foundation/text.h"
#include "values/node.h"

namespace {

// A name for the number i: its digits in base 26 as the letters a to z.
std::string letters(int i) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('a' + i % 26));
    i /= 26;
  } while (i > 0);
  return s;
}

// The text "defnN 0" with a chain of definitions defn0 ... defnN (the
// numbers written in letters, after a prefix no built-in begins with), each calling the one before with its argument plus
// one; every tenth piece defines a constant, every tenth a body with a
// closed backquote, so that every pass has work. Its value is n.
std::string program(int n) {
  std::string s = "defn" + letters(n - 1) + " 0,\ndefn" + letters(0) + "\\x\\plus x 1";
  for (int i = 1; i < n; ++i) {
    std::string k = letters(i);
    s += ",\ndefn" + k + "\\x\\defn" + letters(i - 1) + " (plus x 1)";
    if (i % 10 == 1) s += ",\nconst" + k + "()\\plus 1 " + std::to_string(i);
    if (i % 10 == 5) s += ",\nquote" + k + "\\long\\V long `(mult " + std::to_string(i) + " 2)";
  }
  return s;
}

// Loads the text into a fresh evaluation and checks the value.
double loadtime(benchmark::State& state, const Node& call, const char* want) {
  combload();
  progload(0, textcstr("0"));
  progeval();
  Node out = nodenone();
  double t = seconds([&] { evalterm(out, call); });
  if (!textsame(atomtext(out), textcstr(want))) state.SkipWithError("wrong value");
  return t;
}

Node loadcall(int n) { return applone(atomcstr("load"), atomfrom(textcstr(("[" + program(n) + "]").c_str()))); }

void loadtenfold(benchmark::State& state) {
  builtinhook(builtinfill);
  Node small = loadcall(1000), large = loadcall(10000);
  std::vector<double> ts, tl;
  for (auto _ : state) {
    ts.push_back(loadtime(state, small, "1000"));
    tl.push_back(loadtime(state, large, "10000"));
  }
  state.counters["small_s"] = median(ts);
  state.counters["large_s"] = median(tl);
  state.counters["ratio"] = median(tl) / median(ts);
}

}  // namespace

BENCHMARK(loadtenfold)->Iterations(9)->Unit(benchmark::kMillisecond);
