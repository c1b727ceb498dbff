// The long kernels give up at the stop flag (foundation/halting.h): set by
// another thread while a product, a quotient, a power or a conversion of
// millions of limbs runs, as Ctrl+C sets it, it ends the kernel within a
// moment with HaltStop; set before a pass whose length an operand decides,
// the pass gives up at its first block. Whatever a kernel had built is
// released on the way out: the node store holds what it held before, and
// under the sanitizers nothing leaks. Unarmed, the same kernels run to
// their end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/halting.h"
#include "tests/values/valuekit.h"
#include "values/declimbs.h"
#include "values/fracs.h"
#include "values/integers.h"
#include "values/limbs.h"
#include "values/numerals.h"
#include "values/printer.h"
#include "values/recstore.h"
#include "values/relations.h"
#include "values/texts.h"
#include "values/vectors.h"

using namespace valuekit;

namespace {

using Clock = std::chrono::steady_clock;

// n limbs below 10^19 (binary words when base is 0), the top one not zero.
std::vector<uint64_t> words(size_t n, uint64_t base, uint64_t seed) {
  std::vector<uint64_t> out(n);
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (uint64_t& w : out) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    w = base ? x % base : x;
  }
  if (n && out.back() == 0) out.back() = 1;
  return out;
}
DecLimbs decs(size_t n, uint64_t seed) { return words(n, tensbase, seed); }
Limbs bins(size_t n, uint64_t seed) { return words(n, 0, seed); }

// The body with the catcher armed: true when it gave up.
bool givesup(const std::function<void()>& body) {
  HaltArms armed(true);
  try {
    body();
  } catch (const HaltStop&) {
    return true;
  }
  return false;
}

// Plays Ctrl+C: sets the flag a while after it is made, then watches. A
// kernel still running long after the flag would hang the test instead of
// failing it, so the watch ends the test program with the kernel's name.
class Stopper {
 public:
  Stopper(std::string name, std::chrono::milliseconds delay)
      : name(std::move(name)), delay(delay), thread([this] { run(); }) {}
  ~Stopper() {
    {
      std::lock_guard<std::mutex> hold(lock);
      done = true;
    }
    wake.notify_all();
    thread.join();
    evalhalt.store(false);
  }
  Stopper(const Stopper&) = delete;
  Stopper& operator=(const Stopper&) = delete;
  bool stopped() {
    std::lock_guard<std::mutex> hold(lock);
    return set;
  }
  // From the flag to now.
  double since() {
    std::lock_guard<std::mutex> hold(lock);
    return std::chrono::duration<double>(Clock::now() - setat).count();
  }

  static constexpr auto limit = std::chrono::seconds(20);

 private:
  void run() {
    std::unique_lock<std::mutex> hold(lock);
    if (wake.wait_for(hold, delay, [this] { return done; })) return;
    set = true;
    setat = Clock::now();
    evalhalt.store(true);
    if (wake.wait_for(hold, limit, [this] { return done; })) return;
    std::fprintf(stderr, "%s: still running %lld s after the stop flag\n", name.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    _exit(1);
  }

  std::string name;
  std::chrono::milliseconds delay;
  std::mutex lock;
  std::condition_variable wake;
  bool done = false, set = false;
  Clock::time_point setat;
  std::thread thread;
};

struct Kernel {
  const char* name;
  std::function<void()> run;
};

// Node values whose comparison unfolds into 2^depth steps: two chains of
// records, each level one pair (or vector) holding the level below twice.
Node pairchain(int depth) {
  Node n = atomcstr("a");
  for (int i = 0; i < depth; ++i) n = ap(n, n);
  return n;
}
Node craychain(int depth) {
  Node v = crayplus(craynone(0), atomcstr("1"));
  for (int i = 0; i < depth; ++i) v = crayplus(crayplus(craynone(0), v), v);
  return v;
}

class Halting : public Prelude {};

// Work that takes minutes, stopped early (while it allocates and starts)
// and later (deep in its recursion): each gives up at once, and the store
// holds what it held before.
TEST_F(Halting, LongKernelsGiveUpWhileTheyRun) {
  const size_t big = 3400000;  // limbs: a product of two takes minutes
  DecLimbs a = decs(big, 1), b = decs(big, 2), c = decs(2 * big, 3);
  Limbs x = bins(big, 4), y = bins(big, 5), u = bins(1000000, 6), v = bins(500000, 7);
  std::string digits(60000000, '7');
  DecLimbs e = decs(1000000, 8);
  Node p = pairchain(64), q = pairchain(64), s = craychain(64), t = craychain(64);
  const std::vector<Kernel> kernels = {
      {"tensmult", [&] { tensmult(a, b); }},
      {"tenssqua", [&] { tenssqua(a); }},
      {"tensdivs", [&] { tensdivs(c, a, nullptr, nullptr); }},
      {"tenspowr", [&] { tenspowr(tenssmall(3), uint64_t{1} << 27); }},
      {"tensbins", [&] { tensbins(e); }},
      {"tensfrom", [&] { tensfrom(x); }},
      {"limbmult", [&] { limbmult(x, y); }},
      {"limbdivs", [&] { limbdivs(u, v, nullptr); }},
      {"decilimb", [&] { decilimb(reinterpret_cast<const unsigned char*>(digits.data()), static_cast<int64_t>(digits.size())); }},
      {"nodecmpr", [&] { nodecmpr(p, q); }},
      {"kindsame", [&] {
         Node out = nodenone();
         kindsame(out, s, t);
       }},
  };
  for (const Kernel& k : kernels) {
    for (int delay : {50, 700}) {
      uint64_t held = recstore.held;
      Stopper stop(k.name, std::chrono::milliseconds(delay));
      bool gave = givesup(k.run);
      ASSERT_TRUE(stop.stopped()) << k.name << " ended before the stop";
      double took = stop.since();
      EXPECT_TRUE(gave) << k.name;
      EXPECT_EQ(recstore.held, held) << k.name;
      std::printf("%s, stopped %d ms in, gave up %.3f s after the stop flag\n", k.name, delay, took);
    }
  }
}

// A pass whose length an operand decides looks at the flag once per block:
// with the flag set before it starts, it gives up at its first block rather
// than at its end.
TEST_F(Halting, PassesLookOncePerBlock) {
  DecLimbs a = decs(200000, 1), shortd = decs(20, 2), one = decs(1, 3);
  Limbs x = bins(200000, 4), shortb = bins(20, 5);
  std::string digits(2000000, '3');
  const unsigned char* dp = reinterpret_cast<const unsigned char*>(digits.data());
  Text dt = txt(digits);
  Frac f = fracshift(textchar(3), 3000000);  // a Frac of a million bytes
  Bits numeral = bitsdecimal(txt("1" + std::string(400000, '0')));
  Node list = bitsterm(numeral);
  Node text = atomcstr("[]");
  for (int i = 0; i < 200000; ++i) text = ap(std::move(text), atomcstr("[xy]"));
  Node vec = craynone(100000), five = atomcstr("5");
  for (int64_t i = 0; i < 100000; ++i) crayfill(vec.rec, i, five.rec);
  Node bigatom = atomfrom(dt);
  const std::vector<Kernel> kernels = {
      {"tensmult by a short operand", [&] { tensmult(a, shortd); }},
      {"tensdivs by a short divisor", [&] { tensdivs(a, shortd, nullptr, nullptr); }},
      {"tensdivs by one limb", [&] { tensdivs(a, one, nullptr, nullptr); }},
      {"tensdivs to a short quotient", [&] { tensdivs(tensmuls(a, 3), a, nullptr, nullptr); }},
      {"tensmuls", [&] { tensmuls(a, 7); }},
      {"tensread", [&] { tensread(dp, static_cast<int64_t>(digits.size())); }},
      {"tenspure", [&] { tenspure(dp, static_cast<int64_t>(digits.size())); }},
      {"tensrevs", [&] { tensrevs(dt); }},
      {"tenstext", [&] { tenstext(a, false); }},
      {"tensdigs", [&] { tensdigs(a, tenswide(a)); }},
      {"limbmult by a short operand", [&] { limbmult(x, shortb); }},
      {"limbdivsmall", [&] {
         uint64_t rem;
         limbdivsmall(x, 7, rem);
       }},
      {"limbmuladd", [&] { limbmuladd(x, 7, 1); }},
      {"fracmult", [&] { fracmult(f, f); }},
      {"bitsterm", [&] { bitsterm(numeral); }},
      {"listbits", [&] { listbits(list); }},
      {"numbuint", [&] { numbuint(bigatom); }},
      {"nodeshow", [&] { nodeshow(list); }},
      {"brakbody", [&] { brakbody(text); }},
      {"braklist", [&] { braklist(text); }},
      {"braklots", [&] { braklots(text); }},
      {"craylist", [&] { craylist(vec); }},
      {"crayjoin", [&] { crayjoin(vec, vec); }},
      {"craytext", [&] { craytext(vec); }},
  };
  for (const Kernel& k : kernels) {
    uint64_t held = recstore.held;
    evalhalt.store(true);
    EXPECT_TRUE(givesup(k.run)) << k.name;
    evalhalt.store(false);
    EXPECT_EQ(recstore.held, held) << k.name;
  }
}

// Unarmed (the machine's own work, the loaders, the editor), a look at the
// flag does nothing: the kernel runs to its end with its exact result. A
// scope that disarms gives the outer catcher back when it ends.
TEST(HaltingOff, UnarmedKernelsRunToTheirEnd) {
  DecLimbs a = decs(50000, 1), b = decs(20, 2);
  DecLimbs want = tensmult(a, b);
  evalhalt.store(true);
  EXPECT_EQ(tensmult(a, b), want);
  {
    HaltArms armed(true);
    {
      HaltArms calm(false);
      EXPECT_EQ(tensmult(a, b), want);
    }
    EXPECT_THROW(tensmult(a, b), HaltStop);
  }
  EXPECT_EQ(tensmult(a, b), want);
  evalhalt.store(false);
}

}  // namespace
