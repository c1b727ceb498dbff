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

TEST(CrtProc, ACommandAnswersItsExitStatus) {
  EXPECT_EQ(plat::shellrun("exit 3"), 3);
  EXPECT_EQ(plat::shellrun("true"), 0);
  EXPECT_EQ(plat::shellrun("kill -9 $$"), -1);
  EXPECT_EQ(plat::shellrun("exit 255"), 255);
  EXPECT_NE(plat::shellrun(nullptr), 0);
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
