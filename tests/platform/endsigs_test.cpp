// The hold of the ending signals from outside: while it lasts such a
// signal waits, and once it ends the signal takes its effect at once; the
// process's own faults and the stops are never held, and the mask is as
// it was before.
#include "platform/endsigs.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child.h"
#include "tests/support/sandbox.h"

namespace {

// Each signal sent during a hold, in a child at the signal's default
// action: asked for, it ends the child only once the hold has ended; not
// asked for, at once.
TEST(EndSigs, ASignalFromOutsideWaitsForTheHold) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
    for (bool asked : {true, false}) {
      ChildEnd end = runchild([&] {
        signal(sig, SIG_DFL);
        {
          plat::SigsHold hold(asked);
          kill(getpid(), sig);
          childsay("held ");
        }
        childsay("went on");
      });
      EXPECT_EQ(end.out, asked ? "held " : "") << sig;
      EXPECT_EQ(end.status, -1) << sig;  // ended by the signal
    }
  }
}

// Inside the hold the signals from outside are blocked and nothing else
// is; after it the mask is the one before, a signal blocked then included.
TEST(EndSigs, TheHoldBlocksOnlyTheSignalsFromOutsideAndPutsTheMaskBack) {
  sigset_t before, inside, after, one;
  sigemptyset(&one);
  sigaddset(&one, SIGUSR2);
  sigprocmask(SIG_BLOCK, &one, &before);
  sigprocmask(SIG_SETMASK, nullptr, &before);
  {
    plat::SigsHold hold(true);
    sigprocmask(SIG_SETMASK, nullptr, &inside);
  }
  sigprocmask(SIG_SETMASK, nullptr, &after);
  for (const plat::EndSig& end : plat::endsigs)
    EXPECT_EQ(sigismember(&inside, end.sig) == 1, !end.own || sigismember(&before, end.sig) == 1) << end.sig;
  for (int sig : {SIGTSTP, SIGCONT, SIGCHLD, SIGWINCH}) EXPECT_EQ(sigismember(&inside, sig), 0) << sig;
  for (int sig = 1; sig < NSIG; ++sig) EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

}  // namespace
