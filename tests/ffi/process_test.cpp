// The built-ins that end the process, each run in a forked child from
// program text: the status or signal it ends with, and the terminal's
// restore (here a stand-in on the hook the editor sets) reached before
// anything else; and the commands, the environment and the generator the
// editor shares.
#include "ffi/process.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/running.h"
#include "foundation/must.h"
#include "platform/crand.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/child.h"
#include "tests/support/sandbox.h"
#include "tests/support/textstr.h"

using namespace ffikit;

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

constexpr char restored[] = "<restored>";

// Evaluates program in a child whose restore hook marks standard error.
ChildEnd endby(const std::string& program) {
  return runchild([&] {
    musthook = [] {
      ssize_t done = ::write(2, restored, sizeof restored - 1);
      (void)done;
    };
    eval(program);
    std::_Exit(99);  // the program did not end the process
  });
}

// What came after the restore's mark, which must come first.
std::string afterrestore(const ChildEnd& end) {
  EXPECT_EQ(end.err.substr(0, sizeof restored - 1), restored) << end.err;
  return end.err.substr(std::min(end.err.size(), sizeof restored - 1));
}

TEST(ProcessEnd, ExitEndsWithItsStatusAfterTheRestore) {
  for (int status : {0, 7, 255}) {
    ChildEnd end = endby("exit " + std::to_string(status));
    EXPECT_FALSE(end.aborted);
    EXPECT_EQ(end.status, status);
    EXPECT_EQ(afterrestore(end), "");
  }
  // The low 32 bits, and the host keeps the low 8 of those.
  EXPECT_EQ(endby("exit 4294967303").status, 7);
}

TEST(ProcessEnd, AbortAborts) {
  ChildEnd end = endby("abort");
  EXPECT_TRUE(end.aborted);
  EXPECT_EQ(afterrestore(end), "");
}

TEST(ProcessEnd, AFailedAssertPrintsTheAssertionLineAndAborts) {
  ChildEnd end = endby("assert H");
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(afterrestore(end), "ffi/process.cpp")) << end.err;
}

TEST(ProcessEnd, EveryKnownSignalEndsWithStatus3) {
  for (int sig : {2, 4, 6, 8, 11, 15, 21, 22}) {
    ChildEnd end = endby("raise " + std::to_string(sig));
    EXPECT_FALSE(end.aborted) << sig;
    EXPECT_EQ(end.status, 3) << sig;
    EXPECT_EQ(afterrestore(end), "") << sig;
  }
  EXPECT_EQ(endby("raise 4294967298").status, 3);  // the low 32 bits are 2
}

// What does not end the process answers and lets the evaluation go on.
TEST(ProcessEnd, WrongKindsAndUnknownSignalsGoOn) {
  EXPECT_EQ(eval("J (exit [0]) (J (assert K) (J (assert 1) (J (raise 5) (J errno K))))"), "(JZ (JI (JZ (J01 J22K))))");
}

TEST(Commands, AnswerTheExitStatusOrMinusOne) {
  EXPECT_EQ(show(callwith(named("system"), {blob("exit 3")})), "3");
  EXPECT_EQ(show(callwith(named("system"), {blob("kill -9 $$")})), "01");
  EXPECT_NE(eval("system 0"), "0");  // a shell is there
}

// A command that SIGINT or SIGQUIT ended (Ctrl+C, Ctrl+\) stops the
// evaluation there, as a shell stops: the next command never runs. One
// killed otherwise answers -1 and the program goes on. In a child, with the
// keys' signals at their default actions whatever the tests were started
// with, and the stop flag left behind there.
TEST(Commands, OneTheKeysEndedStopsTheEvaluation) {
  ScratchDir dir;
  std::string ran = dir.at("ran");
  struct Row {
    const char* command;
    std::string shown;
  } rows[] = {
      {"kill -INT $$", "Interrupted."},
      {"ulimit -c 0; kill -QUIT $$", "Interrupted."},
      {"kill -9 $$", "(J01 0)"},
  };
  for (const Row& r : rows) {
    ChildEnd end = runchild([&] {
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      childsay(eval("J (system (cape[" + std::string(r.command) + "])) (system (cape[touch " + ran + "]))"));
    });
    EXPECT_EQ(end.out, r.shown) << r.command;
    EXPECT_EQ(access(ran.c_str(), F_OK) == 0, r.shown != "Interrupted.") << r.command;
    unlink(ran.c_str());
  }
}

TEST(Environment, AValueByNameTheTextWithItsBrackets) {
  ASSERT_EQ(setenv("QUONTESTVAR", "value", 1), 0);
  std::string at = show(callwith(named("getenv"), {blob("QUONTESTVAR")}));
  EXPECT_EQ(at, std::to_string(reinterpret_cast<intptr_t>(std::getenv("QUONTESTVAR"))));
  EXPECT_EQ(eval("getenv [QUONTESTVAR]"), "0");
  unsetenv("QUONTESTVAR");
}

// The editor draws from the generator programs seed.
TEST(Generator, TheEditorsNextDrawFollowsAProgramsSeed) {
  EXPECT_EQ(eval("srand 1"), "I");
  EXPECT_EQ(plat::rand(), 41);
  EXPECT_EQ(eval("rand"), "18467");
  plat::srand(0);
  EXPECT_EQ(eval("rand"), "38");
}

}  // namespace
