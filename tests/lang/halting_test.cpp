// Programs that spend their time inside single long built-ins (products,
// quotients and powers of millions of digits) end with "Interrupted." once
// the stop flag is set, as Ctrl+C sets it, through the Eval command's road;
// the built-in's half-made work is released (the sanitizer run finds no
// leak), and the next evaluation runs as usual. The run-time loaders, whose
// reading and checking is never unwound, stop between their steps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "builtins/loading.h"
#include "core/fault.h"
#include "core/prelude.h"
#include "core/running.h"
#include "core/tables.h"
#include "foundation/halting.h"
#include "tests/support/builtincall.h"
#include "tests/support/textstr.h"
#include "values/printer.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(Halting, LongBuiltInsEndWithInterrupted) {
  const char* programs[] = {
      "(sq 3), sq\\n\\ sq (n*n)",           // squares without end
      "3^100000000",                          // one power of 48 million digits
      "(dv 7), dv\\n\\ dv (n*n*n/(n+1))",  // products and quotients
  };
  for (const char* program : programs) {
    // A second into the program the numbers are long and nearly all its
    // time goes to the kernels; the flag is set again and again, as a user
    // presses Ctrl+C more than once. A program still running long after
    // would hang the test: the watch ends it with the program's text.
    std::atomic<bool> done{false};
    std::atomic<int64_t> first{0};
    std::thread stopper([&] {
      for (int ticks = 0; !done.load(); ++ticks) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ticks < 50) continue;
        if (!first.load()) first.store(Clock::now().time_since_epoch().count());
        evalhalt.store(true);
        if (ticks > 50 + 1000) {
          std::fprintf(stderr, "%s: still running 20 s after the stop flag\n", program);
          std::fflush(stderr);
          _exit(1);
        }
      }
    });
    std::string shown = str(evaltext(txt(program)));
    Clock::time_point end = Clock::now();
    done.store(true);
    stopper.join();
    evalhalt.store(false);
    EXPECT_EQ(shown, "Interrupted.") << program;
    double took = std::chrono::duration<double>(end - Clock::time_point(Clock::duration(first.load()))).count();
    std::printf("%s: Interrupted. %.3f s after the stop flag\n", program, took);
    EXPECT_EQ(str(evaltext(txt("(dv 7), dv\\n\\ (n>100) n (dv (n*n*n/(n+1)))"))), "1722");
  }
}

// With the flag set, both loaders pass the halt fault on (load too, which
// answers "Z" for its failures) before they write a definition: the
// evaluation around them ends with it, though no step of its own is left.
TEST(Halting, RunTimeLoadsStopBetweenTheirSteps) {
  combload();
  const std::string halt = str(nodeshow(faultnode(faulthalt())));
  evalhalt.store(true);
  Node byroad = builtincall(road, "road", atomcstr("[9, fresh\\x\\x]"));
  Node byload = builtincall(load, "load", atomcstr("[9, fresh\\x\\x]"));
  evalhalt.store(false);
  EXPECT_EQ(str(nodeshow(byroad)), halt);
  EXPECT_EQ(str(nodeshow(byload)), halt);
  EXPECT_EQ(mapfind(deftable(), textcstr("fresh")), nullptr);
  // Unstopped, the same load goes through.
  EXPECT_EQ(str(nodeshow(builtincall(road, "road", atomcstr("[9, fresh\\x\\x]")))), "9");
  EXPECT_NE(mapfind(deftable(), textcstr("fresh")), nullptr);
}

}  // namespace
