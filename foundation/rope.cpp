#include "foundation/rope.h"

#include "foundation/halting.h"

RopeNode* ropeleaf(Text t) { return new RopeNode{static_cast<Text&&>(t), nullptr, nullptr}; }

namespace {

// The pieces of the subtree at r appended: the right spine holds one
// complete subtree per binary digit of the piece count; a complete tree gets
// a new root, otherwise the right child takes the append, like carrying in
// a binary counter.
RopeNode* nodepush(RopeNode* r, Text t) {
  if (!r) return ropeleaf(static_cast<Text&&>(t));
  RopeNode* top = r;
  for (;;) {
    int lefts = 0, rights = 0;
    for (RopeNode* n = r; n; n = n->left) ++lefts;
    for (RopeNode* n = r; n; n = n->right) ++rights;
    if (lefts == rights) break;
    r = r->right;
  }
  RopeNode* leaf = ropeleaf(static_cast<Text&&>(t));
  RopeNode* joined = new RopeNode{Text(), r, leaf};
  if (r == top) return joined;
  RopeNode* parent = top;
  while (parent->right != r) parent = parent->right;
  parent->right = joined;
  return top;
}

int64_t nodesize(const RopeNode* r) {
  int64_t size = 0;
  while (r) {
    if (!r->left) return size + textleng(r->piece);
    size += nodesize(r->left);  // left subtrees are complete: depth is log n
    r = r->right;
  }
  return size;
}

int64_t nodecopy(Text& dest, const RopeNode* r, int64_t offset) {
  while (r) {
    if (!r->left) {
      int64_t n = textleng(r->piece);
      haltcopy(textwrit(dest) + offset, textdata(r->piece), static_cast<size_t>(n));
      return offset + n;
    }
    offset = nodecopy(dest, r->left, offset);
    r = r->right;
  }
  return offset;
}

}  // namespace

Rope ropepush(Rope r, Text t) {
  r.root = nodepush(r.root, static_cast<Text&&>(t));
  return r;
}

void ropebyte(Rope& slot, unsigned char c) { ropeadd(slot, textchar(c)); }

int64_t ropesize(const Rope& r) { return nodesize(r.root); }

int64_t ropecopy(Text& dest, const Rope& r, int64_t offset) { return nodecopy(dest, r.root, offset); }

void ropefree(RopeNode* node) {
  if (!node) return;
  ropefree(node->left);
  ropefree(node->right);
  delete node;
}

void ropedrop(Rope& slot) {
  ropefree(slot.root);
  slot.root = nullptr;
}

Text ropeflat(Rope& slot) {
  Text flat = textsize(ropesize(slot));
  ropecopy(flat, slot, 0);
  ropedrop(slot);
  return flat;
}
