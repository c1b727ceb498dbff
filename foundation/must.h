// The assertion line: the one reaction to a broken internal invariant.
#pragma once

// Writes "ASSERTION FAILED:<file>:<line>\n" to descriptor 2 and aborts.
[[noreturn]] void mustfail(const char* file, int line);

// Checks an invariant; a failure names this very source line.
#define MUST(cond)                                   \
  do {                                               \
    if (__builtin_expect(!(cond), 0)) mustfail(__FILE__, __LINE__); \
  } while (0)
