// libFuzzer target for the whole road of an evaluation: load, check, then
// run the main expression, with every evaluation on the road (the checker's
// of closed backquoted terms too) under one budget of machine steps. Every
// input must end in a printed value, a fault's text form, or the budget;
// anything else aborts or is a sanitizer report.
//
// The registry holds the built-in library's own built-ins (builtinfill),
// not the foreign-function rows: those read and write memory at addresses
// the program names and call the C runtime, which arbitrary input must not
// be handed.
//
// "^" is taken out of the input: one step of a power of large numbers can
// take longer than any budget. A program that grows a value without end, by
// other arithmetic, joins or repeats, ends in the memory fault under the
// limits the target sets when it starts (tests/fuzz/fuzzlimits.h).
//
// Run as: eval_fuzz tests/fuzz/corpus/eval
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtins/registry.h"
#include "tests/fuzz/fuzzlimits.h"
#include "tests/lang/boundroad.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzlimits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  builtinhook(builtinfill);
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '^') c = ' ';
  std::string shown;
  if (boundroad(text, fuzzevalsteps, shown) && shown.empty()) {
    std::fprintf(stderr, "evaluation: nothing to show\n");
    std::abort();
  }
  return 0;
}
