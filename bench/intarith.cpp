// Exact integer arithmetic against GMP at 10^3, 10^4 and 10^5 digits.
//
// Each benchmark times one of our drivers on decimal atoms (reading the
// operands' text, computing, writing the result atom), then times GMP on the
// same operands, its result converted to decimal text, and reports both:
// gmp_us is GMP's time per operation, ratio is ours over GMP's.
//   add: x + y, both of n digits
//   mul: x * y, both of n digits
//   div: x / y and x % y, x of n digits, y of n/2 digits
//   pow: x ^ e, x of 20 digits, e = n / 20 (a result of about n digits)
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "values/intarith.h"

namespace {

std::string randdigits(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string s(n, '0');
  for (char& c : s) c = static_cast<char>('0' + rng() % 10);
  s[0] = static_cast<char>('1' + rng() % 9);
  return s;
}

Node atom(const std::string& s) { return atomfrom(textmake(s.data(), static_cast<int64_t>(s.size()))); }

struct Operands {
  std::string x, y;
};

Operands operands(char op, size_t n) {
  switch (op) {
    case 'd': return {randdigits(n, 1), randdigits(n / 2, 2)};
    case 'p': return {randdigits(20, 3), std::to_string(n / 20)};
    default: return {randdigits(n, 1), randdigits(n, 2)};
  }
}

// GMP's time for one operation and the decimal text of its result(s).
double gmptime(char op, const Operands& o) {
  mpz_t x, y, r;
  mpz_inits(x, y, r, nullptr);
  mpz_set_str(x, o.x.c_str(), 10);
  mpz_set_str(y, o.y.c_str(), 10);
  std::vector<char> buf(64);
  unsigned long e = op == '^' ? std::stoul(o.y) : 0;
  auto once = [&] {
    switch (op) {
      case '+': mpz_add(r, x, y); break;
      case '*': mpz_mul(r, x, y); break;
      case '/': mpz_fdiv_q(r, x, y); break;
      case '%': mpz_fdiv_r(r, x, y); break;
      case '^': mpz_pow_ui(r, x, e); break;
    }
    if (buf.size() < mpz_sizeinbase(r, 10) + 2) buf.resize(mpz_sizeinbase(r, 10) + 2);
    mpz_get_str(buf.data(), 10, r);
    benchmark::DoNotOptimize(buf.data());
  };
  once();
  int reps = 0;
  auto t0 = std::chrono::steady_clock::now();
  double spent = 0;
  do {
    once();
    ++reps;
    spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } while (spent < 0.3);
  mpz_clears(x, y, r, nullptr);
  return spent / reps;
}

void run(benchmark::State& state, char op, Node (*driver)(Node, Node)) {
  size_t n = static_cast<size_t>(state.range(0));
  Operands o = operands(op == '^' ? 'p' : op == '/' || op == '%' ? 'd' : '+', n);
  Node x = atom(o.x), y = atom(o.y);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Node r = driver(x, y);
    benchmark::DoNotOptimize(r.rec);
  }
  double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                static_cast<double>(state.iterations());
  double gmp = gmptime(op, o);
  state.counters["gmp_us"] = gmp * 1e6;
  state.counters["ratio"] = ours / gmp;
}

void BM_add(benchmark::State& state) { run(state, '+', plushint); }
void BM_mul(benchmark::State& state) { run(state, '*', multhint); }
void BM_div(benchmark::State& state) { run(state, '/', overhint); }
void BM_mod(benchmark::State& state) { run(state, '%', centhint); }
void BM_pow(benchmark::State& state) { run(state, '^', powahint); }

BENCHMARK(BM_add)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_mul)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_div)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_mod)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
