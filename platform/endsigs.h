// The signals whose default action ends the process, in one table: the
// console restores the terminal on each of them, and a write that must not
// end half done (a save over a file) holds back those from outside.
#pragma once

#include <signal.h>

namespace plat {

// One signal whose default action ends the process.
struct EndSig {
  int sig;
  // A fault of the process itself (a bad instruction, address or
  // operation, an abort): it cannot wait, since the instruction that
  // raised it would only raise it again.
  bool own;
};

// Every such signal but SIGKILL, which nothing can catch or hold, and the
// real-time ones.
inline constexpr EndSig endsigs[] = {
    // From outside, or from a timer or limit the process set.
    {SIGHUP, false}, {SIGINT, false}, {SIGQUIT, false}, {SIGUSR1, false}, {SIGUSR2, false},
    {SIGPIPE, false}, {SIGALRM, false}, {SIGTERM, false}, {SIGXCPU, false}, {SIGXFSZ, false},
    {SIGVTALRM, false}, {SIGPROF, false}, {SIGIO, false}, {SIGPWR, false}, {SIGSTKFLT, false},
    // The process's own faults.
    {SIGILL, true}, {SIGTRAP, true}, {SIGABRT, true}, {SIGBUS, true}, {SIGFPE, true}, {SIGSEGV, true},
    {SIGSYS, true},
};

// While alive, and when asked for, the ending signals that come from
// outside (a key in the terminal, kill, the terminal hanging up) wait,
// blocked: for a write that must not end half done. On leaving, the mask
// is as before, and one that came meanwhile takes its effect at once.
// Stops (SIGTSTP, SIGSTOP) do not wait: a write stopped goes on where it
// was once continued.
class SigsHold {
 public:
  explicit SigsHold(bool asked);
  ~SigsHold();
  SigsHold(const SigsHold&) = delete;
  SigsHold& operator=(const SigsHold&) = delete;

 private:
  sigset_t before;
};

}  // namespace plat
