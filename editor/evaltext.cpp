// The evaluation driver, build/evaltext: the Eval command's road on a
// program text read from the file named by the argument (standard input
// without one). Writes the message-line text and a newline to standard
// output. Built in every build, beside the editor; the tests and the
// benchmarks run it as a whole program.
#include <cstdio>
#include <string>

#include "core/running.h"
#include "ffi/registry.h"
#include "foundation/text.h"

int main(int argc, char** argv) {
  // The editor's own start-up of what programs see: the same answers.
  fullstart();
  FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (!in) {
    std::perror(argv[1]);
    return 2;
  }
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
  if (in != stdin) std::fclose(in);
  Text shown = evaltext(textmake(bytes.data(), static_cast<int64_t>(bytes.size())));
  std::fwrite(textdata(shown), 1, static_cast<size_t>(textleng(shown)), stdout);
  std::fputc('\n', stdout);
  return 0;
}
