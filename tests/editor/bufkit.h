// Shared helpers of the editor tests: the red-black shape check of the
// piece tree and the journal, a headless editor with one current buffer,
// the bells it rings, and the changed range's single-byte rules as an oracle.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/bufmap.h"
#include "editor/model/piecetree.h"
#include "foundation/text.h"
#include "foundation/treemap.h"
#include "tests/support/textstr.h"

// The red-black shape of any of the foundation's trees: no parent above the
// root, parent links, no red node with a red child, equal black heights, and
// what check(node) says of every node (empty when sound). Empty when sound,
// else what is broken.
template <class Elem, class Check>
std::string treefault(const TreeNode<Elem>* root, Check check) {
  if (!root) return "";
  if (root->parent) return "root has a parent";
  std::string why;
  // Black heights below each node, children before parents.
  auto walk = [&](auto& self, const TreeNode<Elem>* x) -> int64_t {
    if (!x) return 1;
    for (const TreeNode<Elem>* kid : {x->left, x->right}) {
      if (kid && kid->parent != x) why = "parent link broken";
      if (kid && x->colour == treered && kid->colour == treered) why = "red node with a red child";
    }
    if (why.empty()) why = check(x);
    if (!why.empty()) return -1;
    int64_t l = self(self, x->left);
    if (l < 0) return -1;
    int64_t r = self(self, x->right);
    if (r < 0) return -1;
    if (l != r) {
      why = "black heights differ";
      return -1;
    }
    return l + (x->colour == treeblack ? 1 : 0);
  };
  walk(walk, root);
  return why;
}
template <class Elem>
std::string treefault(const TreeNode<Elem>* root) {
  return treefault(root, [](const TreeNode<Elem>*) { return std::string(); });
}

// The bytes of a piece tree in order.
std::string spantext(const SpanNode* root);
// Every invariant of a piece tree: the red-black shape, counts and lengths.
std::string spanfault(const SpanNode* root);

// The buffer's text and its changed range, as "text [h, t)".
std::string bufshow(const TextBuf& b);

// Text of lines of words of random lengths, a newline every 40 to 100
// bytes, the same for the same seed.
std::string textlines(int64_t size, uint64_t seed);

// Every buffer and journal record dropped, then one buffer, current, over
// text under name with its base record, as opening a file leaves them.
void editopen(Text name, Text text);
// A headless editor: a terminal of the given size, no redraw hook, the
// buffer map holding only name over text (current, with its original) and
// the journal only its base record, as making a file's buffer leaves them.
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
// ---- The changed range byte by byte -------------------------------------

// A text, its original, the cursor and the changed range, kept by the
// single-byte rules written out plainly over std::string: the oracle for the
// buffer's bulk inserts, cuts and loads. Two rules keep the range true in
// texts whose length differs from the original's: a put into an empty range
// is taken unnarrowed only where the range lay (or in an unchanged text),
// and the forward narrowing collapses the range only in a text of the
// original's length.
struct RangeModel {
  std::string text, orig;
  int64_t cursor = 0, head = 0, tail = 0;
};

RangeModel rangemodel(const std::string& original);
// Puts c at the cursor (which stays), cuts the byte at the cursor, loads a
// whole text byte by byte from an empty range at 0 (the cursor kept).
void modelput(RangeModel& m, char c);
void modelcut(RangeModel& m);
void modelload(RangeModel& m, const std::string& text);
