// The language's speed against CPython's, whole process against whole
// process, at sizes where the work and not the start-up dominates: each row
// runs build/evaltext on a program and the real CPython interpreter (found
// behind any launcher, started with -S so that no site packages load) on a
// program doing the same work in functions. Runs alternate; the counters
// give the medians of processor time (user and system, of the child) and
// ours over CPython's. Every run's output is checked: CPython's against its
// first run, ours against CPython's answer written in the language's own
// form by an untimed script (a list, a fraction print differently), so a
// fast wrong answer never counts. The start-up row times the empty work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/cpython.h"

extern char** environ;

namespace {

struct Row {
  const char* name;
  const char* quon;    // the program, as typed into a buffer
  const char* python;  // sets `ans`, the answer, without printing it
  const char* form;    // the body of quonform(ans): the answer as Eval shows it
};

// CPython prints its answer with print(ans); quonform writes it as ours.
const Row rows[] = {
    {"startup", "0", "ans = 0", "return str(ans)"},
    {"nfib30", "nfib 30,\nnfib\\n\\n<2?1;nfib(n-1)+nfib(n-2)+1",
     "def nfib(n):\n  return 1 if n < 2 else nfib(n - 1) + nfib(n - 2) + 1\nans = nfib(30)", "return str(ans)"},
    {"product20000", "prod 1 20000,\nprod\\a\\n\\n<1?a;prod(a*n,n-1)",
     "def prod(a, n):\n  while n >= 1:\n    a, n = a * n, n - 1\n  return a\nans = prod(1, 20000)",
     "return str(ans)"},
    {"list1e6printed", "upto 1000000,\nupto\\n\\n<1?K;J n (upto(n-1))",
     "def upto(n):\n  l = []\n  while n >= 1:\n    l.append(n)\n    n -= 1\n  return l\nans = upto(1000000)",
     "return ''.join('(J%d ' % x for x in ans[:-1]) + 'J%dK' % ans[-1] + ')' * (len(ans) - 1)"},
    {"listsum1e6",
     "sum (upto 1000000) 0,\nupto\\n\\n<1?K;J n (upto(n-1)),\nsum\\l\\a\\L l a (sum (l 0 H) (a+(l 0 K)))",
     "def upto(n):\n  l = []\n  while n >= 1:\n    l.append(n)\n    n -= 1\n  return l\n"
     "def total(l, a):\n  for x in l:\n    a += x\n  return a\n"
     "ans = total(upto(1000000), 0)",
     "return str(ans)"},
    {"mergesort1e5",
     "check (msort (gen 100000 42)) 0,\n"
     "gen\\n\\x\\n<1?K;J x (gen(n-1,(1103515245*x+12345)%2147483648)),\n"
     "evens\\l\\L l K (J (l 0 K) (odds (l 0 H))),\n"
     "odds\\l\\L l K (evens (l 0 H)),\n"
     "merge\\a\\b\\L a b (L b a ((a 0 K)<(b 0 K)?J (a 0 K) (merge (a 0 H) b);J (b 0 K) (merge a (b 0 H)))),\n"
     "msort\\l\\L l K (L (l 0 H) l (merge (msort (evens l)) (msort (odds l)))),\n"
     "check\\l\\c\\L l c (check (l 0 H) ((c*31+(l 0 K))%1000000007))",
     "def gen(n, x):\n  l = []\n  while n >= 1:\n    l.append(x)\n    x = (1103515245 * x + 12345) % 2147483648\n"
     "    n -= 1\n  return l\n"
     "def merge(a, b):\n  m, i, j = [], 0, 0\n  while i < len(a) and j < len(b):\n"
     "    if a[i] < b[j]:\n      m.append(a[i])\n      i += 1\n    else:\n      m.append(b[j])\n      j += 1\n"
     "  return m + a[i:] + b[j:]\n"
     "def msort(l):\n  return l if len(l) < 2 else merge(msort(l[0::2]), msort(l[1::2]))\n"
     "def check(l, c):\n  for x in l:\n    c = (c * 31 + x) % 1000000007\n  return c\n"
     "ans = check(msort(gen(100000, 42)), 0)",
     "return str(ans)"},
    {"joins1e7", "rank (build 1000000),\nbuild\\n\\n=1?[0123456789];build(n/2)+build(n-n/2)",
     "def build(n):\n  return '0123456789' if n == 1 else build(n // 2) + build(n - n // 2)\nans = len(build(1000000))",
     "return str(ans)"},
    {"appends1e5", "rank (app 100000 []),\napp\\i\\s\\i<1?s;app(i-1,s+[0123456789])",
     "def app(i, s):\n  while i >= 1:\n    i, s = i - 1, s + '0123456789'\n  return s\nans = len(app(100000, ''))",
     "return str(ans)"},
    {"fracsum20000", "fsum 1 00,\nfsum\\k\\a\\20000<k?a;fsum(k+1,a+004^(0-k))",
     "from fractions import Fraction\n"
     "def fsum(k, a):\n  while k <= 20000:\n    a, k = a + Fraction(1, 2 ** k), k + 1\n  return a\n"
     "ans = fsum(1, Fraction(0))",
     // Not negative: bit 0 is the sign; 2^e sits at bit 2e+1, 2^-e at bit 2e.
     "p, q = ans.numerator, ans.denominator\n  m = q.bit_length() - 1\n  whole, part = divmod(p, q)\n"
     "  code = 1\n  for e in range(whole.bit_length()):\n    code |= ((whole >> e) & 1) << (2 * e + 1)\n"
     "  for e in range(1, m + 1):\n    code |= ((part >> (m - e)) & 1) << (2 * e)\n"
     "  return '00' + str((code - 1) // 2)"},
    {"power3e6", "3^1000000", "ans = 3 ** 1000000", "return str(ans)"},
};

struct Ran {
  std::string out;
  double cpu = 0;
  bool done = false;
};

// Runs argv with the file at `input` as its standard input (or none), its
// standard output captured; cpu is the child's processor time.
Ran runchild(const std::vector<std::string>& argv, const std::string& input) {
  Ran r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  posix_spawn_file_actions_t acts;
  posix_spawn_file_actions_init(&acts);
  if (!input.empty()) posix_spawn_file_actions_addopen(&acts, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acts, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&acts, pipefd[0]);
  posix_spawn_file_actions_addclose(&acts, pipefd[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  double before = childseconds();
  pid_t pid = 0;
  int fail = posix_spawn(&pid, args[0], &acts, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acts);
  close(pipefd[1]);
  if (fail == 0) {
    char buf[65536];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
  }
  close(pipefd[0]);
  if (fail != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.cpu = childseconds() - before;
  r.done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// The interpreter behind the python3 on the path, which may be a launcher
// script whose own start-up must not count.
const std::string& realpython() {
  static std::string path = [] {
    Ran r = runchild({"/bin/sh", "-c", "exec python3 -S -c 'import sys; print(sys.executable)'"}, "");
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
    return r.done ? r.out : std::string();
  }();
  return path;
}

const char* pyhead = "import sys\nsys.set_int_max_str_digits(0)\nsys.setrecursionlimit(100000)\n";

void versus(benchmark::State& state, const Row& row) {
  if (realpython().empty()) {
    state.SkipWithError("no python3 to compare with");
    return;
  }
  ScriptFile program(row.quon);
  ScriptFile timed(std::string(pyhead) + row.python + "\nprint(ans)\n");
  ScriptFile check(std::string(pyhead) + row.python + "\ndef quonform(ans):\n  " + row.form +
                   "\nprint(quonform(ans))\nprint(ans)\n");
  Ran expect = runchild({realpython(), "-S", check.path}, "");
  size_t cut = expect.out.find('\n');
  if (!program.done || !timed.done || !check.done || !expect.done || cut == std::string::npos) {
    state.SkipWithError("the reference's answer could not be had");
    return;
  }
  std::string ours = expect.out.substr(0, cut + 1), theirs = expect.out.substr(cut + 1);
  std::vector<double> quon, py;
  for (auto _ : state) {
    Ran q = runchild({QUON_EVALTEXT, program.path}, "");
    Ran p = runchild({realpython(), "-S", timed.path}, "");
    if (!q.done || q.out != ours) {
      state.SkipWithError("evaltext's answer differs from the reference's");
      return;
    }
    if (!p.done || p.out != theirs) {
      state.SkipWithError("CPython's answer differs from its first");
      return;
    }
    quon.push_back(q.cpu);
    py.push_back(p.cpu);
  }
  double q = median(quon), p = median(py);
  state.counters["quon_s"] = q;
  state.counters["py_s"] = p;
  state.counters["ratio"] = q / p;
}

const int registered = [] {
  for (const Row& row : rows)
    benchmark::RegisterBenchmark((std::string("versus/") + row.name).c_str(), versus, row)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace
