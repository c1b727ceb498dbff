// The arithmetic operators against GMP in the same run: the sum of the
// integers 1 to 10^5 and the factorial of 10^4 (printed), each once as a
// program of the language through the Eval command's road, once through the
// operators called directly on decimal atoms, and once with GMP.
//
// Then the goals against CPython, alternating in the same run (see
// bench/cpython.h): the product of 1 to 10^4 printed, and 10^4 additions of
// two integers of 10^4 digits each, as programs through the Eval road.
//
// Last, exact fractions printed against integers of as many digits: 2^N as
// the fraction 004^(N/2) and as the integer 2^N, alternating; and the growth
// of the time of 003^n from n to 2n, which a quadratic method makes 4.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/cpython.h"
#include "builtins/arithmetic.h"
#include "builtins/registry.h"
#include "core/running.h"
#include "foundation/text.h"
#include "values/encoders.h"
#include "values/printer.h"

namespace {

constexpr int sumtop = 100000;
constexpr int facttop = 10000;

const char* sumprogram = "sum 100000 0, sum\\n\\a\\(n<1) a (sum (n-1) (a+n))";
const char* factprogram = "fact 10000 1, fact\\n\\a\\(n<1) a (fact (n-1) (a*n))";

std::string eval(const char* program) {
  builtinhook(builtinfill);  // installed by the first call, a no-op after it
  Text shown = evaltext(textcstr(program));
  return std::string(textchrs(shown), static_cast<size_t>(textleng(shown)));
}

void gmpfree(char* s) {
  void (*release)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(s, std::char_traits<char>::length(s) + 1);
}

void SumProgram(benchmark::State& state) {
  for (auto _ : state) {
    std::string shown = eval(sumprogram);
    if (shown != "5000050000") state.SkipWithError(("wrong sum " + shown).c_str());
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(SumProgram)->Unit(benchmark::kMillisecond);

void SumOperators(benchmark::State& state) {
  for (auto _ : state) {
    Node total = longnumb(0);
    for (int i = 1; i <= sumtop; ++i) total = valuplus(total, longnumb(i));
    Text shown = nodeshow(total);
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(SumOperators)->Unit(benchmark::kMillisecond);

void SumGmp(benchmark::State& state) {
  for (auto _ : state) {
    mpz_t total;
    mpz_init(total);
    for (int i = 1; i <= sumtop; ++i) mpz_add_ui(total, total, static_cast<unsigned long>(i));
    char* shown = mpz_get_str(nullptr, 10, total);
    benchmark::DoNotOptimize(shown);
    gmpfree(shown);
    mpz_clear(total);
  }
}
BENCHMARK(SumGmp)->Unit(benchmark::kMillisecond);

void FactProgram(benchmark::State& state) {
  size_t digits = 0;
  for (auto _ : state) {
    std::string shown = eval(factprogram);
    digits = shown.size();
    benchmark::DoNotOptimize(shown);
  }
  if (digits != 35660) state.SkipWithError("wrong factorial");
}
BENCHMARK(FactProgram)->Unit(benchmark::kMillisecond);

void FactOperators(benchmark::State& state) {
  for (auto _ : state) {
    Node product = longnumb(1);
    for (int i = 1; i <= facttop; ++i) product = valumult(product, longnumb(i));
    Text shown = nodeshow(product);
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(FactOperators)->Unit(benchmark::kMillisecond);

void FactGmp(benchmark::State& state) {
  for (auto _ : state) {
    mpz_t product;
    mpz_init_set_ui(product, 1);
    for (int i = 1; i <= facttop; ++i) mpz_mul_ui(product, product, static_cast<unsigned long>(i));
    char* shown = mpz_get_str(nullptr, 10, product);
    benchmark::DoNotOptimize(shown);
    gmpfree(shown);
    mpz_clear(product);
  }
}
BENCHMARK(FactGmp)->Unit(benchmark::kMillisecond);

void ProductVersusPython(benchmark::State& state) {
  versuspython(
      state,
      [&] {
        if (eval("Y(f\\n\\n=0?1;n*f(n-1))10000").size() != 35660) state.SkipWithError("wrong product");
      },
      "",
      "p = 1\nfor i in range(1, 10001): p *= i\ns = str(p)");
}
BENCHMARK(ProductVersusPython)->Iterations(7)->Unit(benchmark::kMillisecond);

// 7^11834 and 3^20959 have 10^4 digits each; the sum ends with 10004.
void AdditionsVersusPython(benchmark::State& state) {
  versuspython(
      state,
      [&] {
        std::string sum = eval("Y(f\\a\\n\\n=0?a;f(a+bigb)(n-1))(7^11834)10000,bigb\\3^20959");
        if (sum.size() != 10004 || sum.compare(0, 4, "9654") != 0) state.SkipWithError("wrong sum");
      },
      "", "a = 7 ** 11834\nb = 3 ** 20959\nfor i in range(10000): a = a + b\ns = str(a)");
}
BENCHMARK(AdditionsVersusPython)->Iterations(7)->Unit(benchmark::kMillisecond);

// Median times of a and b, run alternately, and a's over b's.
void alternate(benchmark::State& state, const std::string& a, const std::string& b) {
  std::vector<double> ta, tb;
  for (auto _ : state) {
    ta.push_back(seconds([&] { benchmark::DoNotOptimize(eval(a.c_str())); }));
    tb.push_back(seconds([&] { benchmark::DoNotOptimize(eval(b.c_str())); }));
  }
  state.counters["a_s"] = median(ta);
  state.counters["b_s"] = median(tb);
  state.counters["ratio"] = median(ta) / median(tb);
}

void FractionVersusInteger(benchmark::State& state) {
  int64_t n = state.range(0);
  alternate(state, "004^" + std::to_string(n / 2), "2^" + std::to_string(n));
}
BENCHMARK(FractionVersusInteger)->Arg(4000000)->Arg(16000000)->Iterations(3)->Unit(benchmark::kMillisecond);

void FractionGrowth(benchmark::State& state) {
  int64_t n = state.range(0);
  alternate(state, "003^" + std::to_string(2 * n), "003^" + std::to_string(n));
}
BENCHMARK(FractionGrowth)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
