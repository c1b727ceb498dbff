// keysread alone in its file: it names the dispatcher, which the running
// program provides, so code that only uses the rest of the pump (the
// tests) links without one.
#include "editor/input.h"

void keysread() {
  ConsEvent events[128];
  int64_t n = consread(events, 128);
  keyspump(events, n, keysexec);
}
