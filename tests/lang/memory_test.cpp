// Programs that grow without end: the evaluation ends with the memory fault
// once the node store holds more than its budget, what it built is
// released, and the next program runs as before; a value that one step
// would make past the budget, or past the bound of one value that tests and
// fuzzing set, is refused before it is made, and a run past their bound of
// the records it makes ends too; and however an evaluation
// ends, the memory it grew goes back to the system. (The budget's default, and
// a program run under a limit on the address space, are the driver's runs
// in tests/lang/runaway.)
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/fault.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/prelude.h"
#include "core/running.h"
#include "platform/heapkeep.h"
#include "tests/fuzz/fuzzlimits.h"
#include "tests/lang/boundroad.h"
#include "tests/lang/twoways.h"
#include "tests/support/textstr.h"
#include "values/printer.h"
#include "values/recstore.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

class Memory : public testing::Test {
 protected:
  void SetUp() override { recbudgetset(recstore.held + budget); }
  void TearDown() override { recbudgetset(0); }
  static constexpr uint64_t budget = uint64_t{64} << 20;
};

// Under AddressSanitizer the memory is the checker's, which keeps what is
// freed for a while, to catch reads of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryours = false;
#else
constexpr bool memoryours = true;
#endif

// The process's resident bytes now, and at most since the last peakreset.
uint64_t residentnow() {
  std::ifstream in("/proc/self/statm");
  uint64_t size = 0, pages = 0;
  in >> size >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}
uint64_t residentpeak() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) << 10;
  return 0;
}
bool peakreset() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

TEST_F(Memory, RunawayProgramsEndWithTheFault) {
  const std::string fault = "['[\"Evaluation ran out of memory.][\"memory][\"][\"][\"]]";
  const char* runaway[] = {
      "cc, cc()\\cc+1",            // the continuation grows
      "dd [a], dd\\x\\dd (x+x)",   // a text doubles until a built-in is refused the next
      "ee 0, ee\\x\\J x (ee (x+1))",  // a list grows, each cell evaluated
  };
  for (const char* program : runaway) {
    uint64_t before = recstore.held;
    EXPECT_EQ(eval(program), fault) << program;
    EXPECT_LT(recstore.held, before + (uint64_t{1} << 20)) << program;
    EXPECT_FALSE(recspent()) << program;
    EXPECT_EQ(eval("dd 3, dd\\x\\x+x"), "6") << program;
  }
}

// A value that one step would make past the budget is refused before any
// of it is made: before its parts are written out, its digits computed or
// its list built, and before the result is printed. The operands fit; the
// process never grows by the value it was refused (where the figures are
// the store's own; elsewhere the answer alone is checked).
TEST_F(Memory, AValuePastTheBudgetIsRefusedBeforeItIsMade) {
  const std::string fault = "['[\"Evaluation ran out of memory.][\"memory][\"][\"][\"]]";
  // dd n t: t joined with itself n times by "-", so its parts are shared:
  // 2^n times t's length written out, a few bytes held.
  const std::string dd = ",dd\\n\\t\\n<1?t;dd (n-1) (t-t)";
  const char* rows[] = {
      "x{(cape[a])*24000000}rank (x+x)",                  // two byte strings joined
      "rank ([ab]*50000000)",                             // a text repeated
      "rank ((cape[ab])*50000000)",                       // a byte string repeated
      "rank (cape ((cape[[q]])*20000000))",               // a byte string escaped as a text
      "rank (zits (dd 7 ([a]*1000000)))",                 // shared parts written out
      "rank ((dd 7 ([a]*1000000))+[b])",                  // joined to another text
      "rank (init (dd 7 ([a]*1000000)))",                 // made a byte string
      "x{dd 7 ([a]*1000000)}x<(x-[b])",                   // compared
      "rank (lisp (dd 24 [ab]))",                         // printed as a text
      "dd 26 [ab]",                                       // printed as the result
      "v{cray/[ab]}rank (zits (vv 24 v)),vv\\n\\v\\n<1?v;vv (n-1) (cray/v/v)",  // a vector of shared vectors
      "rank (([a]*3000000) K)",                           // a text unfolded into a list
      "rank ((cray 3000000) Z)",                          // a vector's slots as a list
      "rank (lots ((cape[a])*1000000))",                  // a byte string's bits as a list
  };
  for (const char* row : rows) {
    std::string program = row;
    if (program.find("dd ") != std::string::npos) program += dd;
    SCOPED_TRACE(program);
    evaltext(txt("1"));
    uint64_t before = residentnow();
    ASSERT_TRUE(peakreset());
    EXPECT_EQ(eval(program), fault);
    if (memoryours) {
      EXPECT_LT(residentpeak(), before + budget);
    }
  }
}

// Under the bound of one value that tests and fuzzing set (recmost), a
// value one step would make as one record past it ends the evaluation with
// the memory fault, whatever its kind: a text, a byte string, a vector, a
// number (its digits, as written); the same step below the bound gives the
// value. A list is many records, which the budget alone bounds.
TEST(ValueBound, AValuePastItEndsInTheMemoryFault) {
  const std::string fault = "['[\"Evaluation ran out of memory.][\"memory][\"][\"][\"]]";
  struct Row {
    const char* program;
    const char* shown;  // null: the memory fault
  } rows[] = {
      {"x{[a]*3000}rank (x+x)", nullptr},
      {"x{[a]*3000}rank (x+[b])", "3001"},
      {"rank ([a]*5000)", nullptr},
      {"x{[a]*3000}rank (zits (x-x))", nullptr},
      {"x{[a]*1500}rank (zits (x-x))", "3002"},
      {"rank (lisp ([a]*3000-([b]*3000)))", nullptr},
      {"x{(cape[a])*3000}rank (x+x)", nullptr},
      {"v{cray 400}rank (v+v)", nullptr},
      {"rank (cray 400)", "400"},
      {"x{10^3000}rank (x*x)", nullptr},
      {"x{10^3000}rank (x+x)", "3001"},
      {"rank (7^6000)", nullptr},
      {"rank (7^4000)", "3381"},
      {"rank (004^08000)", nullptr},
      {"rank (004^05000)", "3012"},
      {"rank (cork 0 20000 K)", nullptr},
      {"rank (cork 0 12000 K)", "3612"},
      {"x{10^3000}rank (x+002)", nullptr},
      {"x{10^1000}rank (x+002)", "2002"},
      {"x{10^3000}rank (lits (lots x))", "3001"},
  };
  recmost = 4096;
  for (const Row& r : rows) EXPECT_EQ(eval(r.program), r.shown ? r.shown : fault) << r.program;
  recmost = 0;
}

// Under the bound of the records one evaluation may make, which tests and
// fuzzing set (recmademost), a program that unfolds a growing text into a
// list at every step, much work while it holds little, ends in the memory
// fault; the next evaluation counts afresh, and gives its value when it
// makes fewer, as the same program does without the bound.
TEST(ValueBound, ARunThatMakesTooManyRecordsEndsInTheMemoryFault) {
  const std::string fault = "['[\"Evaluation ran out of memory.][\"memory][\"][\"][\"]]";
  const std::string unfolds = ",go\\n\\s\\c\\n<1?c;go (n-1) (s+[0123456789]) (c+(rank (zits (s V))))";
  recmademost = 200000;
  EXPECT_EQ(eval("go 300 [] 0" + unfolds), fault);
  EXPECT_EQ(eval("go 30 [] 0" + unfolds), "4350");
  recmademost = 0;
  EXPECT_EQ(eval("go 300 [] 0" + unfolds), "448500");
}

// The measure of a result's printed text (showbound), which decides before
// printing whether the text fits, is never short of the text it measures:
// for every kind of value, at the lengths where the printer changes what it
// writes (digits across word sizes, block edges of texts, empty and single
// parts, shared parts), and a walk capped just below the text's length
// reports it past the cap. The printer held to a length (showwithin)
// writes the same text within the measure when it measures the value at
// once, within the text's own length when it never does, and refuses the
// text one byte short either way.
TEST(ValueBound, TheMeasureIsNeverShortOfThePrintedText) {
  std::vector<std::string> programs = {
      "real 1", "real 0", "sqrt (real 2)", "real (10^30)", "004^01", "004^0848", "(004^0848)+(004^0848)",
      "cork 0 1 H", "[]", "[a b]", "[a\nb]", "cape[a]", "cape[]", "[a]-[b]", "zits [abc]", "lisp [a b]",
      "cray 0", "cray 1", "J 1 (J [a] (cray 2))", "a{J 1 2}b{J a a}c{J b b}J c c",
      "x{[ab]}y{x+x}z{y+y}J z (J y x)", "x{cape[ab]}y{J x x}J y (J y K)", "K", "H", "I", "J",
  };
  for (int k : {0, 1, 2, 9, 10, 17, 18, 19, 20, 38, 39, 40, 100}) {
    std::string p = "(10^" + std::to_string(k) + ")";
    for (const std::string& n : {p, p + "-1", "0-" + p, "1-" + p}) programs.push_back(n);
  }
  for (int k = 0; k <= 130; ++k) programs.push_back("2^" + std::to_string(k));
  for (int n : {0, 1, 2, 3, 62, 63, 64, 65, 4090, 4094, 4095, 4096, 4097}) {
    std::string times = "*" + std::to_string(n);
    for (const std::string& p : {"[a]" + times, "[a b\n]" + times, "(cape[a])" + times, "cray " + std::to_string(n),
                                 "zits ([a]" + times + ")"})
      programs.push_back(p);
  }
  for (const std::string& p : programs) {
    SCOPED_TRACE(p);
    combload();
    Fault fault = progload(0, txt(p));
    if (faultgood(fault)) fault = progeval();
    ASSERT_TRUE(faultgood(fault)) << str(faulttext(fault));
    Node v = blankdef();
    Text shown = nodeshow(v);
    int64_t length = textleng(shown), bound = showbound(v.rec, INT64_MAX / 4);
    EXPECT_GE(bound, length);
    EXPECT_EQ(showbound(v.rec, bound), bound);
    if (length > 0) {
      EXPECT_EQ(showbound(v.rec, length - 1), length);
    }
    // Measured at once, the text fits its bound; never measured, its
    // length exactly.
    struct Way {
      uint64_t walk;
      int64_t fits;
    } ways[] = {{0, bound}, {UINT64_MAX, length}};
    for (const Way& w : ways) {
      Text within = textcstr("unset");
      EXPECT_TRUE(showwithin(v, w.fits, w.walk, within)) << w.walk;
      EXPECT_EQ(str(within), str(shown)) << w.walk;
      if (length > 0) {
        EXPECT_FALSE(showwithin(v, length - 1, w.walk, within)) << w.walk;
      }
    }
  }
}

// The fuzz targets' seeds of programs that grow a value without end
// (tests/fuzz/corpus/<target>/grow*: a text, a number, a byte string, a
// vector, a list, a text of shared parts unfolded or printed): under the
// targets' limits (tests/fuzz/fuzzlimits.h), each ends in the memory fault
// within the targets' budgets of steps, the general way and the fast way.
TEST(ValueBound, TheFuzzTargetsRunawaySeedsEndInTheMemoryFault) {
  const std::string fault = "['[\"Evaluation ran out of memory.][\"memory][\"][\"][\"]]";
  fuzzlimits();
  std::vector<std::filesystem::path> seeds;
  for (const char* target : {"eval", "ways"})
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUON_FUZZSEEDS) / target))
      if (entry.path().filename().string().rfind("grow", 0) == 0) seeds.push_back(entry.path());
  ASSERT_FALSE(seeds.empty());
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.string());
    std::ifstream in(seed);
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string shown;
    EXPECT_TRUE(boundroad(program, fuzzevalsteps, shown));
    EXPECT_EQ(shown, fault);
    WayRuns runs = twoways(program, fuzzwayssteps);
    EXPECT_EQ(runs.plain.shown, fault);
    EXPECT_EQ(runs.fast.shown, fault);
  }
  recmost = 0;
  recmademost = 0;
  recbudgetset(0);
}

// However an evaluation ends (a value, a fault, the memory fault, a stop
// from outside, while it runs or while its result is printed), what it grew
// goes back to the system but for the reserve kept for the next one and the
// text the message line shows: the process is about its size before, plus
// that text.
TEST(MemoryBack, WhatAnEvaluationGrewGoesBack) {
  // What each evaluation grows at least; where the figures are not read, a
  // little, so that the evaluations still run their course.
  constexpr uint64_t grown = uint64_t{memoryours ? 192 : 24} << 20;
  const std::string depth = memoryours ? "4000000" : "500000";
  // A list of one text many times: its printed text outgrows the list, and
  // fits the budget (else the measure refuses it before any is printed).
  const std::string copies = "upto " + depth + ", upto\\n\\n=0?K;J tt (upto(n-1)), tt\\[" +
                             std::string(200, 'a') + "]";
  // When a stop from outside comes: never, once the evaluation has grown,
  // or once the printing of its result has, beyond the evaluation's own
  // peak (measured first, on the same program through progeval).
  enum class Stop { none, grown, printing };
  struct Row {
    const char* how;
    std::string program, shown;  // shown: the start of what it shows
    Stop stop;
    // The store's budget above what it holds, in times grown: the runaway
    // meets it soon after it has grown; the others, only should they not
    // end as they are meant to.
    uint64_t budget;
  } rows[] = {
      {"the memory fault", "ee 0, ee\\x\\J x (ee (x+1))", "['[\"Evaluation ran out of memory.]", Stop::none, 2},
      {"a stop", "Y(f\\n\\1+f(n+1))0", "Interrupted.", Stop::grown, 8},
      {"a value", "up " + depth + ", up\\x\\(x=0) 0 (1+up(x-1))", depth, Stop::none, 8},
      // The text that road loads at the end does not read.
      {"a fault", "up " + depth + ", up\\x\\(x=0) (road [(]) (1+up(x-1))", "['[\"Dangling", Stop::none, 8},
      {"a large result", "upto " + depth + ", upto\\n\\n=0?K;J n (upto(n-1))", "(J" + depth + " ", Stop::none, 8},
      {"a large result stopped while printed", copies, "Interrupted.", Stop::printing, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    evaltext(txt("1"));  // the tables of any evaluation made
    recbudgetset(recstore.held + r.budget * grown);
    uint64_t before = residentnow();
    ASSERT_TRUE(peakreset());
    uint64_t stopat = before + grown;
    if (r.stop == Stop::printing) {
      combload();
      ASSERT_TRUE(faultgood(progload(0, txt(r.program))));
      ASSERT_TRUE(faultgood(progeval()));
      uint64_t peak = residentpeak() - before;
      combload();
      recshed(heapspare);
      heapshed();
      before = residentnow();
      ASSERT_TRUE(peakreset());
      stopat = before + peak + grown / 8;
    }
    std::atomic<bool> done{false};
    std::thread stopper;
    if (r.stop != Stop::none)
      stopper = std::thread([&] {
        while (!done.load() && residentnow() < stopat) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        evalhalt.store(true);
      });
    Text shown = evaltext(txt(r.program));
    done.store(true);
    if (stopper.joinable()) stopper.join();
    evalhalt.store(false);
    std::string head = str(textpart(shown, 0, std::min<int64_t>(textleng(shown), 64)));
    EXPECT_EQ(head.rfind(r.shown, 0), 0u) << head;
    if (memoryours) {
      EXPECT_GE(residentpeak(), before + grown);
      uint64_t kept = static_cast<uint64_t>(textleng(shown));
      EXPECT_LE(residentnow(), before + kept + 3 * heapspare + (uint64_t{8} << 20)) << kept << " bytes shown";
    }
  }
  recbudgetset(0);
}

}  // namespace
