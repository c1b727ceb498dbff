// The built-ins that walk lists or convert long values, at 10^5 and 10^6
// elements in one run: init of a byte list, zits of an unfolded text, lots
// of a numeral list, and cape both ways. Each walks once and builds its
// result once, so the 10^6 case should take about ten times its 10^5 case;
// the goal is at most fifteen. Then a number's decimal text where a
// built-in needs it, against printing the number in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/cpython.h"
#include "builtins/joins.h"
#include "builtins/numconv.h"
#include "builtins/registry.h"
#include "builtins/relations.h"
#include "builtins/textconv.h"
#include "core/prelude.h"
#include "foundation/text.h"
#include "values/blobs.h"
#include "values/node.h"
#include "values/printer.h"
#include "values/texts.h"

namespace {

Node atom(const char* s) { return atomcstr(s); }
Text txt(const std::string& s) { return textmake(s.data(), static_cast<int64_t>(s.size())); }
Node cell(Node a, Node b) { return appltwo(atom("J"), std::move(a), std::move(b)); }

// The class cache of the list forms reads the prelude's letters.
void tables() {
  static bool loaded = [] {
    builtinhook(builtinfill);
    combload();
    return true;
  }();
  (void)loaded;
}

// fn on a new application of its name to x.
Node call(BuiltinFn fn, const char* name, const Node& x) {
  Node app = applmake(atom(name), x);
  Node out = nodenone();
  return fn(out, app);
}

void run(benchmark::State& state, BuiltinFn fn, const char* name, const Node& x) {
  for (auto _ : state) {
    Node r = call(fn, name, x);
    benchmark::DoNotOptimize(r.rec);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

Node byteterm(unsigned char c) {
  Node leaf[8];
  for (int i = 0; i < 8; ++i) leaf[i] = atom((c >> i) & 1 ? "I" : "H");
  return cell(cell(cell(leaf[0], leaf[1]), cell(leaf[2], leaf[3])), cell(cell(leaf[4], leaf[5]), cell(leaf[6], leaf[7])));
}

std::string bytes(int64_t n) {
  std::string s;
  for (int64_t i = 0; i < n; ++i) s += "ab[c]\nd"[i % 7];
  return s;
}

void InitByteList(benchmark::State& state) {
  tables();
  Node b = byteterm('b'), list = atom("K");
  for (int64_t i = 0; i < state.range(0); ++i) list = cell(b, std::move(list));
  run(state, init, "init", list);
}
BENCHMARK(InitByteList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void ZitsUnfolded(benchmark::State& state) {
  tables();
  Node text = brakwrap(txt(std::string(static_cast<size_t>(state.range(0)), 'q')));
  Node form = applmake(applmake(atom("V"), applmake(atom("X"), atom("J"))), braklist(text));
  run(state, zits, "zits", form);
}
BENCHMARK(ZitsUnfolded)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void LotsNumeral(benchmark::State& state) {
  tables();
  // A program's list shares its atoms, as the checker shares the equal
  // subterms of the program; every cell is a pair of its own.
  Node jay = atom("J"), one = atom("K"), zero = atom("H"), list = one;
  for (int64_t i = 0; i < state.range(0); ++i) list = appltwo(jay, i % 3 ? zero : one, std::move(list));
  run(state, lots, "lots", list);
}
BENCHMARK(LotsNumeral)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void CapeToText(benchmark::State& state) {
  tables();
  run(state, cape, "cape", blobmake(txt(bytes(state.range(0)))));
}
BENCHMARK(CapeToText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void CapeToBytes(benchmark::State& state) {
  tables();
  Node text = call(cape, "cape", blobmake(txt(bytes(state.range(0)))));
  run(state, cape, "cape", text);
}
BENCHMARK(CapeToBytes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// "+" of the empty text and a number, and rank of the number, against the
// printer showing it: a number of 10^5 and 10^6 digits, an integer, a
// negative integer ("0" in front) and a fraction ("00" in front). Each
// iteration times the three once, alternately, so that the load of a shared
// machine falls on all alike; the counters give the medians and the join's
// and rank's time over the print's. Both copy the number's text once, as
// the printer does: the goal is a ratio near 1, whatever the length.
void NumberTextVersusPrint(benchmark::State& state, const char* lead) {
  tables();
  std::string text = lead;
  for (int64_t i = 0; i < state.range(0); ++i) text += "1234567890"[(i * 7 + i / 3) % 10];
  Node x = atomfrom(txt(text)), empty = atom("[]");
  std::vector<double> show, join, size;
  for (auto _ : state) {
    show.push_back(seconds([&] { benchmark::DoNotOptimize(nodeshow(x)); }));
    join.push_back(seconds([&] {
      Node r = zitsplus(empty, x);
      benchmark::DoNotOptimize(r.rec);
    }));
    size.push_back(seconds([&] {
      Node r = call(rank, "rank", x);
      benchmark::DoNotOptimize(r.rec);
    }));
  }
  double s = median(show), j = median(join), r = median(size);
  state.counters["print_s"] = s;
  state.counters["join_s"] = j;
  state.counters["rank_s"] = r;
  state.counters["join_ratio"] = j / s;
  state.counters["rank_ratio"] = r / s;
}
BENCHMARK_CAPTURE(NumberTextVersusPrint, integer, "")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NumberTextVersusPrint, negative, "0")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NumberTextVersusPrint, fraction, "00")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace
