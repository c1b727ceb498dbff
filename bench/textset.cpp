// The set of Texts against std::set<std::string> on the same keys: 10^6
// inserts, then 10^6 finds, then 10^6 erases, each phase in its own shuffled
// order. Each benchmark reports the whole round as its time and each phase as
// a counter (seconds per round), so one run shows both side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/textmaps.h"

namespace {

constexpr int64_t keycount = 1000000;

struct Keys {
  std::vector<std::string> strs;
  std::vector<Text> texts;
  std::vector<int64_t> insert, find, erase;  // index orders of the phases
};

// Distinct keys of a given length over name-like bytes; the first bytes vary
// the least, as in names that share prefixes.
const Keys& keysof(int length) {
  static Keys sets[2];
  Keys& k = sets[length > 15];
  if (!k.strs.empty()) return k;
  std::mt19937_64 rng(length);
  std::set<std::string> seen;
  const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  while (static_cast<int64_t>(seen.size()) < keycount) {
    std::string s(static_cast<size_t>(length), 'a');
    for (int i = length / 2; i < length; ++i) s[static_cast<size_t>(i)] = alphabet[rng() % 36];
    for (int i = 0; i < length / 2; ++i) s[static_cast<size_t>(i)] = alphabet[rng() % 4];
    seen.insert(s);
  }
  k.strs.assign(seen.begin(), seen.end());
  std::shuffle(k.strs.begin(), k.strs.end(), rng);
  for (const std::string& s : k.strs) k.texts.push_back(textmake(s.data(), static_cast<int64_t>(s.size())));
  for (auto* order : {&k.insert, &k.find, &k.erase}) {
    for (int64_t i = 0; i < keycount; ++i) order->push_back(i);
    std::shuffle(order->begin(), order->end(), rng);
  }
  return k;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void report(benchmark::State& state, double ins, double fnd, double era) {
  double rounds = static_cast<double>(state.iterations());
  state.counters["insert_s"] = benchmark::Counter(ins / rounds);
  state.counters["find_s"] = benchmark::Counter(fnd / rounds);
  state.counters["erase_s"] = benchmark::Counter(era / rounds);
}

void TextSetRound(benchmark::State& state) {
  const Keys& k = keysof(static_cast<int>(state.range(0)));
  double ins = 0, fnd = 0, era = 0;
  for (auto _ : state) {
    TextSet s = nullptr;
    Clock::time_point t = Clock::now();
    for (int64_t i : k.insert) setstrput(s, k.texts[static_cast<size_t>(i)]);
    ins += since(t);
    t = Clock::now();
    int64_t hits = 0;
    for (int64_t i : k.find) hits += setstrfind(s, k.texts[static_cast<size_t>(i)]) != nullptr;
    fnd += since(t);
    benchmark::DoNotOptimize(hits);
    t = Clock::now();
    for (int64_t i : k.erase) setstrerase(s, setstrfind(s, k.texts[static_cast<size_t>(i)]));
    era += since(t);
    benchmark::DoNotOptimize(s);
  }
  report(state, ins, fnd, era);
}

void StdSetRound(benchmark::State& state) {
  const Keys& k = keysof(static_cast<int>(state.range(0)));
  double ins = 0, fnd = 0, era = 0;
  for (auto _ : state) {
    std::set<std::string> s;
    Clock::time_point t = Clock::now();
    for (int64_t i : k.insert) s.insert(k.strs[static_cast<size_t>(i)]);
    ins += since(t);
    t = Clock::now();
    int64_t hits = 0;
    for (int64_t i : k.find) hits += s.find(k.strs[static_cast<size_t>(i)]) != s.end();
    fnd += since(t);
    benchmark::DoNotOptimize(hits);
    t = Clock::now();
    for (int64_t i : k.erase) s.erase(k.strs[static_cast<size_t>(i)]);
    era += since(t);
    benchmark::DoNotOptimize(s);
  }
  report(state, ins, fnd, era);
}

// Key lengths: 12 bytes (std::string keeps them inline) and 24 (on the heap).
BENCHMARK(TextSetRound)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(StdSetRound)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
