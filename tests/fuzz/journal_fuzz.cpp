// libFuzzer target for the text store and the edit journal: the input bytes
// choose an original text, a screen size and a run of edits, undos, redos
// and wipes, checked after every step against a plain model (every
// invariant of the piece tree, the journal and the changed range), then
// everything undone and redone. Anything else aborts.
// Run as: journal_fuzz tests/fuzz/corpus/journal
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/editor/editmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  const char* originals[] = {"", "ab\n a\n\n b", " a\n  b\nab ab\n", "aaaaaaaaaaaa"};
  std::string original = originals[next() % 4];
  int64_t cols = 7 + next() % 8, rows = 2 + next() % 6;
  EditModel model(original, cols, rows);
  std::string broke;
  while (at < size && broke.empty()) broke = model.step(next);
  if (broke.empty()) broke = model.finish();
  if (!broke.empty()) {
    std::fprintf(stderr, "journal: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}
