// Times of the binary number forms on long operands: numerals between their
// list, bit and decimal forms, and the fraction product and remainder.
#include <benchmark/benchmark.h>

#include <random>

#include "values/fracs.h"
#include "values/numerals.h"

namespace {

// A numeral of n random digits below its end marker.
Bits randomnumeral(int64_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  Bits b;
  bitsset(n, 1, b);
  for (int64_t i = 0; i < n; ++i)
    if (rng() & 1) bitsset(i, 1, b);
  return b;
}

void numeraltext(benchmark::State& state) {
  Bits b = randomnumeral(state.range(0), 1);
  for (auto _ : state) benchmark::DoNotOptimize(bitstext(b));
}
BENCHMARK(numeraltext)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void numeralread(benchmark::State& state) {
  Text t = bitstext(randomnumeral(state.range(0), 2));
  for (auto _ : state) benchmark::DoNotOptimize(bitsdecimal(t));
}
BENCHMARK(numeralread)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void numerallist(benchmark::State& state) {
  Node list = bitsterm(randomnumeral(state.range(0), 3));
  for (auto _ : state) benchmark::DoNotOptimize(listbits(list));
}
BENCHMARK(numerallist)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void fracproduct(benchmark::State& state) {
  Frac a = bitsdivsmall(randomnumeral(state.range(0), 4), 2);
  Frac b = bitsdivsmall(randomnumeral(state.range(0), 5), 2);
  for (auto _ : state) benchmark::DoNotOptimize(fracmultop(a, b));
}
BENCHMARK(fracproduct)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void fracremainder(benchmark::State& state) {
  // A dividend twice as long as the divisor: a quotient as long as the divisor.
  Frac a = bitsdivsmall(randomnumeral(2 * state.range(0), 6), 2);
  Frac b = bitsdivsmall(randomnumeral(state.range(0), 7), 2);
  for (auto _ : state) benchmark::DoNotOptimize(fraccent(a, b));
}
BENCHMARK(fracremainder)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
