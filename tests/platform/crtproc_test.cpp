// Ending the process and running commands as the programs' library does:
// the signals it knows end the process with status 3 and no host signal;
// a command answers its exit status, -1 when it did not exit; a write that
// cannot be done fails instead of ending the process.
#include "platform/crtproc.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/child.h"
#include "tests/support/sandbox.h"

namespace {

TEST(CrtProc, OnlyTheLibrarysSignalsAreKnown) {
  for (int sig : {2, 4, 6, 8, 11, 15, 21, 22}) EXPECT_TRUE(plat::raiseknown(sig)) << sig;
  for (int sig : {0, 1, 3, 5, 9, 14, 19, 20, 23, -2}) EXPECT_FALSE(plat::raiseknown(sig)) << sig;
}

TEST(CrtProc, AKnownSignalEndsWithStatus3AndNoExitHandlers) {
  ChildEnd end = runchild([] {
    std::atexit([] { std::fputs("handler ran", stderr); });
    plat::raiseend();
  });
  EXPECT_FALSE(end.aborted);
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(end.err, "");
}

// SIGINT and SIGQUIT at their default actions while alive, whatever this
// process was started with (a background job ignores them), so that a
// command can die of them.
class PlainKeys {
 public:
  PlainKeys() {
    struct sigaction plain{};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGINT, &plain, &intr);
    sigaction(SIGQUIT, &plain, &quit);
  }
  ~PlainKeys() {
    sigaction(SIGINT, &intr, nullptr);
    sigaction(SIGQUIT, &quit, nullptr);
  }
  PlainKeys(const PlainKeys&) = delete;
  PlainKeys& operator=(const PlainKeys&) = delete;

 private:
  struct sigaction intr, quit;
};

// A command and what it comes to.
struct ShellRow {
  const char* command;
  int status;
  bool broke;
};

// A command answers its exit status, -1 when it did not exit; it broke
// when SIGINT or SIGQUIT ended it, and only then: not killed otherwise,
// nor exiting with the status a shell gives after such a signal.
const ShellRow shellrows[] = {
    {"exit 3", 3, false},
    {"true", 0, false},
    {"exit 255", 255, false},
    {"exit 130", 130, false},
    {"kill -9 $$", -1, false},
    {"kill -INT $$", -1, true},
    {"ulimit -c 0; kill -QUIT $$", -1, true},
};

TEST(CrtProc, ACommandAnswersItsExitStatusAndWhetherTheKeysEndedIt) {
  PlainKeys plain;
  for (const ShellRow& r : shellrows) {
    plat::ShellEnd end = plat::shellrun(r.command);
    EXPECT_EQ(end.status, r.status) << r.command;
    EXPECT_EQ(end.broke, r.broke) << r.command;
  }
  EXPECT_NE(plat::shellrun(nullptr).status, 0);
}

// The same answers whatever the process was started with for SIGCHLD:
// ignored (a launcher may hand that down across exec), where the system
// reaps a child itself and sends no signal, or caught with SA_NOCLDWAIT,
// where it reaps it too; and the process has its own action back after
// each command. In a child, whose alarm ends a wait that would never end.
TEST(CrtProc, ACommandAnswersItsStatusWhateverSigchldWasStartedWith) {
  PlainKeys plain;
  struct Start {
    const char* how;
    void (*handler)(int);
    int flags;
  } starts[] = {
      {"ignored", SIG_IGN, 0},
      {"caught, no zombies kept", [](int) {}, SA_NOCLDWAIT},
  };
  for (const Start& s : starts) {
    ChildEnd end = runchild([&] {
      alarm(60);
      struct sigaction act{};
      act.sa_handler = s.handler;
      act.sa_flags = s.flags;
      sigemptyset(&act.sa_mask);
      sigaction(SIGCHLD, &act, nullptr);
      auto said = [&](const plat::ShellEnd& e) {
        struct sigaction now{};
        sigaction(SIGCHLD, nullptr, &now);
        bool back = now.sa_handler == s.handler && (now.sa_flags & SA_NOCLDWAIT) == s.flags;
        childsay(std::to_string(e.status) + (e.broke ? " broke" : "") + (back ? "" : " lost its action") + "\n");
      };
      for (const ShellRow& r : shellrows) said(plat::shellrun(r.command));
    });
    std::string want;
    for (const ShellRow& r : shellrows) want += std::to_string(r.status) + (r.broke ? " broke" : "") + "\n";
    EXPECT_EQ(end.out, want) << s.how;
    EXPECT_EQ(end.status, 0) << s.how;
  }
}

// SIGINT sent to this process alone while a command runs: the command gets
// it as from Ctrl+C, the shell and the sleep it waits for alike (so it ends
// long before the sleep would), and this process's own action runs once,
// after the wait.
TEST(CrtProc, ASigintSentToTheCallerReachesTheCommandThenTheCaller) {
  ChildEnd end = runchild([] {
    static volatile sig_atomic_t seen = 0;
    struct sigaction count{};
    count.sa_handler = [](int) { seen = seen + 1; };
    sigemptyset(&count.sa_mask);
    sigaction(SIGINT, &count, nullptr);
    plat::ShellEnd said = plat::shellrun("kill -INT $PPID; sleep 100");
    childsay(std::to_string(said.status) + (said.broke ? " broke" : "") + ", caller's action ran " +
             std::to_string(seen));
  });
  EXPECT_EQ(end.out, "-1 broke, caller's action ran 1");
}

// After sigsmute a write to a socket whose peer has gone fails with EPIPE,
// and one past the file size limit with EFBIG, and the process goes on;
// with the default actions each signal ends the process.
TEST(CrtProc, AWriteThatCannotBeDoneFailsInsteadOfEndingTheProcess) {
  ScratchDir dir;
  std::string file = dir.at("limited");
  struct Case {
    const char* what;
    int sig;
    int err;
    int (*target)(const std::string& file);  // the descriptor to write to
  };
  const Case cases[] = {
      {"a socket whose peer has gone", SIGPIPE, EPIPE,
       [](const std::string&) {
         int pair[2];
         if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
         close(pair[1]);
         return pair[0];
       }},
      {"a file at its size limit", SIGXFSZ, EFBIG,
       [](const std::string& path) {
         struct rlimit small = {4, RLIM_INFINITY};
         if (setrlimit(RLIMIT_FSIZE, &small) != 0) return -1;
         int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         if (fd < 0 || write(fd, "abcd", 4) != 4) return -1;
         return fd;
       }},
  };
  for (const Case& c : cases) {
    auto writeone = [&] {
      int fd = c.target(file);
      if (fd < 0) return childsay("no target");
      errno = 0;
      ssize_t n = write(fd, "x", 1);
      int err = errno;
      // What the child says goes to a file too.
      struct rlimit all = {RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &all);
      errno = err;
      childsay(std::to_string(n) + (errno == c.err ? " failed" : " errno " + std::to_string(errno)));
    };
    ChildEnd muted = runchild([&] {
      plat::sigsmute();
      writeone();
    });
    EXPECT_EQ(muted.out, "-1 failed") << c.what;
    EXPECT_EQ(muted.status, 0) << c.what;
    ChildEnd bare = runchild([&] {
      signal(c.sig, SIG_DFL);
      writeone();
    });
    EXPECT_EQ(bare.out, "") << c.what;
    EXPECT_NE(bare.status, 0) << c.what;
  }
}

}  // namespace
