// The arithmetic operators against GMP in the same run: the sum of the
// integers 1 to 10^5 and the factorial of 10^4 (printed), each once as a
// program of the language through the Eval command's road, once through the
// operators called directly on decimal atoms, and once with GMP.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdlib>
#include <string>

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

}  // namespace
