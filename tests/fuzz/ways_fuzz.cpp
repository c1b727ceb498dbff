// libFuzzer target holding every fast path to the general way
// (foundation/evalplain.h): each input runs through Eval's road the
// general way and the fast way under one budget of machine steps, and the
// fast way once more without a budget where the general way ended
// (tests/lang/twoways.h). Any difference aborts: of the printed answer, of
// the contractions made, and, under the budget, where the way does not
// change them, of the machine steps taken. A run that ended in the memory
// fault, under the limits the target sets when it starts
// (tests/fuzz/fuzzlimits.h), is compared with none: the ways hold
// different memory.
//
// The registry holds the built-in library's own built-ins (builtinfill),
// as for eval_fuzz. "^" stays where an exponent of at most four digits
// follows it, at most three times in an input, so that the long fractions
// and integers the kept forms are for can be written (004^0848), but one
// power of a power of large numbers cannot outlast every budget; any other
// "^" is taken out.
//
// Run as: ways_fuzz tests/fuzz/corpus/ways
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtins/registry.h"
#include "tests/fuzz/fuzzlimits.h"
#include "tests/lang/twoways.h"

namespace {

// The text with every "^" taken out but the first three followed by "(" or
// not, then at most four digits and no fifth.
std::string tamed(std::string text) {
  int kept = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') continue;
    size_t j = i + 1;
    if (j < text.size() && text[j] == '(') ++j;
    size_t digits = 0;
    while (j + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[j + digits]))) ++digits;
    if (kept < 3 && digits >= 1 && digits <= 4) {
      ++kept;
    } else {
      text[i] = ' ';
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzlimits();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  builtinhook(builtinfill);
  std::string text = tamed(std::string(reinterpret_cast<const char*>(data), size));
  std::string differ = waysdiffer(twoways(text, fuzzwayssteps));
  if (!differ.empty()) {
    std::fprintf(stderr, "the two ways differ: %s\nprogram: %s\n", differ.c_str(), text.c_str());
    std::abort();
  }
  return 0;
}
