// libFuzzer target for the language front end: the bracket checker, the
// reader and the program loader over arbitrary bytes, with the library's
// own registry. Every input must end in a loaded program or in a Fault that
// names the byte it blames; anything else aborts. Each load starts from
// freshly reset tables, so that any failure reproduces from its one input.
//
// Run as: loader_fuzz tests/fuzz/corpus/loader
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtins/registry.h"
#include "core/prelude.h"
#include "tests/core/frontcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  builtinhook(builtinfill);
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int64_t offset : {int64_t{0}, int64_t{1000}}) {
    combload();
    std::string broken = frontcheck(text, offset);
    if (!broken.empty()) {
      std::fprintf(stderr, "front end: %s\n", broken.c_str());
      std::abort();
    }
  }
  return 0;
}
