// The assertion line: the one reaction to a broken internal invariant.
#pragma once

// Writes "ASSERTION FAILED:<file>:<line>\n" to descriptor 2 and aborts.
// Runs musthook first.
[[noreturn]] void mustfail(const char* file, int line);

// Run by the assertion line and the fatal stop before they print anything:
// the editor points it at the restore of the terminal, so that the lines land
// on a terminal in its normal modes. It must be async-signal-safe and may run
// more than once; null does nothing.
extern void (*musthook)();

// Checks an invariant; a failure names this very source line.
#define MUST(cond)                                   \
  do {                                               \
    if (__builtin_expect(!(cond), 0)) mustfail(__FILE__, __LINE__); \
  } while (0)
