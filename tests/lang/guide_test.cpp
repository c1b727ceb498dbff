// The language guide, docs/LANGUAGE.md, against the system it describes.
//
// An example is a fenced block opened by the line "```quon" and the line
// right after its closing fence, which reads "=> `", then exactly the text
// the Eval command shows on its message line, then "`":
//
//   ```quon
//   fact 10, fact\n\n<2?1;n*fact(n-1)
//   ```
//   => `3628800`
//
// The lines of the block, joined by newlines, are the program; the shown
// text runs from the line's first backquote to its last. Every example runs
// in a process of its own, as the editor's first Eval after start does
// (the random generator seeded with 0), through the road Eval takes, and
// what it shows must be the expected text byte for byte. Fenced blocks of
// any other kind are not run; a "quon" block without its result line is a
// fault of the guide.
//
// The guide's tables name the built-ins: every name in the registry must
// stand in backquotes in the first cell of some table row.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/registry.h"
#include "core/running.h"
#include "platform/crand.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

std::vector<std::string> guidelines() {
  std::ifstream file(QUON_GUIDE, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << QUON_GUIDE;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

struct Example {
  size_t line;  // of the opening fence, counted from 1
  std::string program;
  std::string shown;
};

// The examples in the order they stand; a malformed one is a failure of
// its own, reported at its line.
std::vector<Example> examples(const std::vector<std::string>& lines) {
  std::vector<Example> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "```quon") continue;
    size_t close = i + 1;
    while (close < lines.size() && lines[close].rfind("```", 0) != 0) ++close;
    std::string result = close + 1 < lines.size() ? lines[close + 1] : "";
    size_t first = result.find('`'), last = result.rfind('`');
    if (close >= lines.size() || result.rfind("=> `", 0) != 0 || last == first) {
      ADD_FAILURE() << "LANGUAGE.md:" << i + 1 << ": a quon block needs its closing fence and then a line => `shown`";
      i = close;
      continue;
    }
    Example e{i + 1, "", result.substr(first + 1, last - first - 1)};
    for (size_t k = i + 1; k < close; ++k) e.program += (k > i + 1 ? "\n" : "") + lines[k];
    found.push_back(e);
    i = close + 1;
  }
  return found;
}

// What Eval shows for the program in a fresh process; a program may end
// the process or write to the terminal, neither of which reaches the text.
std::string shownalone(const std::string& program, ChildEnd& end) {
  FILE* shown = std::tmpfile();
  if (!shown) {
    ADD_FAILURE() << "tmpfile failed";
    return "";
  }
  end = runchild([&] {
    plat::srand(0);
    Text text;
    progrun(0, txt(program), text);
    std::string bytes = str(text);
    std::fwrite(bytes.data(), 1, bytes.size(), shown);
    std::fflush(shown);
  });
  std::rewind(shown);
  std::string bytes;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, shown)) > 0;) bytes.append(buf, n);
  std::fclose(shown);
  return bytes;
}

TEST(Guide, EveryExampleShowsWhatTheGuideSays) {
  for (const Example& e : examples(guidelines())) {
    ChildEnd end;
    std::string got = shownalone(e.program, end);
    EXPECT_TRUE(end.status == 0 && got == e.shown)
        << "LANGUAGE.md:" << e.line << ":\n" << e.program << "\n  expected " << e.shown << "\n  shown    " << got
        << (end.status == 0 ? "" : "\n  the evaluation did not end normally: " + end.err);
  }
}

// The names in backquotes in the first cells of the guide's table rows.
std::set<std::string> tablenames(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] != '|') continue;
    std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      names.insert(cell.substr(open + 1, close - open - 1));
      open = close + 1;
    }
  }
  return names;
}

TEST(Guide, TablesNameEveryBuiltIn) {
  std::set<std::string> named = tablenames(guidelines());
  for (BuiltinNode* b = treefrst(builtintable()); b; b = treesucc(b))
    EXPECT_TRUE(named.count(str(b->elem.key))) << str(b->elem.key) << " is in no table of LANGUAGE.md";
}

}  // namespace
