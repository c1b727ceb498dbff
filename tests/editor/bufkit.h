// Shared helpers of the editor tests: the piece tree's whole-shape check,
// texts as std::string, and a headless editor with one current buffer.
#pragma once

#include <cstdint>
#include <string>

#include "editor/bufmap.h"
#include "editor/piecetree.h"
#include "foundation/text.h"

std::string str(const Text& t);
Text bytes(const std::string& s);

// The bytes of a piece tree in order.
std::string spantext(const SpanNode* root);
// Every invariant of a piece tree: no parent above the root, parent links,
// counts, lengths, no red node with a red child, equal black heights. Empty
// when sound, else what is broken.
std::string spanfault(const SpanNode* root);

// The buffer's text and its changed range, as "text [h, t)".
std::string bufshow(const TextBuf& b);

// A headless editor: a terminal of the given size, no redraw hook, and the
// buffer map holding only name over text (current, with its original).
void editfresh(const std::string& name, const std::string& text, int64_t cols = 20, int64_t rows = 6);

// Captures what the editor writes to its terminal output (descriptor 1)
// while alive: the bell shows as the byte 7.
class TermTap {
 public:
  TermTap();
  ~TermTap();
  TermTap(const TermTap&) = delete;
  TermTap& operator=(const TermTap&) = delete;
  // Everything written since the last call.
  std::string take();

 private:
  int pipefd[2];
  int saved;
};
