// A paste in a real terminal: keys that reach build/quon in one piece end
// with the screen and the saved text that the same keys give typed one at
// a time with a pause after each.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/quonkit.h"
#include "tests/support/child.h"
#include "tests/support/ptyterm.h"
#include "tests/support/sandbox.h"

namespace {

std::string lines() {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// What the keys leave: the screen, the terminal cursor, the saved file.
struct Final {
  std::vector<std::string> screen;
  int x = -1, y = -1;
  std::string saved;
};

// The keys typed into a fresh notes.txt in dir: the message line shows the
// file's path, the same for every run in one directory.
Final typed(ScratchDir& dir, const std::vector<std::string>& keys, bool together) {
  Final end;
  std::string file = dir.put("notes.txt", lines());
  PtyTerm term;
  EXPECT_TRUE(ptyopen(term, quon(dir.path, {"notes.txt"})));
  EXPECT_TRUE(ptyshows(term, "File ")) << screen(term);
  if (together) {
    std::string all;
    for (const std::string& k : keys) all += k;
    ptykeys(term, all);
  } else {
    for (const std::string& k : keys) {
      ptykeys(term, k);
      for (int tries = 0; tries < 1000 && ptyqueued(term) != 0; ++tries) usleep(10000);
      usleep(30000);
    }
  }
  // C-g rings the bell after the last screen and draws nothing: once it
  // rings, every key before it is handled and shown.
  int bells = ptybells(term);
  ptykeys(term, "\x07");
  EXPECT_TRUE(ptyrang(term, bells)) << screen(term);
  end.screen = ptyscreen(term);
  EXPECT_TRUE(ptycursor(term, end.x, end.y));
  bells = ptybells(term);
  ptykeys(term, "\x17\x07");
  EXPECT_TRUE(ptyrang(term, bells)) << screen(term);
  end.saved = filebytes(file);
  endsbyctrlc(term);
  return end;
}

TEST(QuonPaste, PastedKeysEndAsTypedOnes) {
  struct Row {
    const char* what;
    std::vector<std::string> keys;
  } rows[] = {
      {"plain text", {"p", "a", "s", "t", "e", "d", " ", "t", "e", "x", "t", " ", "w", "r", "a", "p", "s", " ", "a", "t", " ", "t", "h", "e", " ", "e", "d", "g", "e"}},
      {"text with newlines", {"o", "n", "e", "\r", "t", "w", "o", "\r", "\r", "t", "h", "r", "e", "e", "\r"}},
      {"Ctrl+K and Ctrl+Space among the typed bytes",
       {"\x0b", "\x0b", "\x0b", "a", "b", std::string(1, '\0'), "\r", std::string(1, '\0'), "c", "\x7f"}},
      {"Esc with a command key", {"\x1b" "f", "e", "n", "d", "\x1b" "h", "t", "o", "p", "\x0e", "\x0e", "!"}},
      {"the cursor up among them", {"a", "b", "\r", "c", "d", "e", "\x10", "x", "\x10", "y"}},
  };
  for (const Row& r : rows) {
    ScratchDir dir;
    Final apart = typed(dir, r.keys, false), together = typed(dir, r.keys, true);
    EXPECT_EQ(together.screen, apart.screen) << r.what;
    EXPECT_EQ(together.x, apart.x) << r.what;
    EXPECT_EQ(together.y, apart.y) << r.what;
    EXPECT_EQ(together.saved, apart.saved) << r.what;
    EXPECT_NE(apart.saved, lines()) << r.what;
  }
}

}  // namespace
