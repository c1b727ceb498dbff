#include "foundation/rope.h"

#include <cstring>

RopeNode* ropeleaf(Text t) { return new RopeNode{static_cast<Text&&>(t), nullptr, nullptr}; }

Rope ropepush(Rope r, Text t) {
  if (!r) return ropeleaf(static_cast<Text&&>(t));
  // The right spine holds one complete subtree per binary digit of the
  // piece count; a complete tree gets a new root, otherwise the right child
  // takes the append, like carrying in a binary counter.
  Rope top = r;
  for (;;) {
    int lefts = 0, rights = 0;
    for (Rope n = r; n; n = n->left) ++lefts;
    for (Rope n = r; n; n = n->right) ++rights;
    if (lefts == rights) break;
    r = r->right;
  }
  RopeNode* joined = new RopeNode{Text(), nullptr, ropeleaf(static_cast<Text&&>(t))};
  joined->left = r;
  if (r == top) return joined;
  Rope parent = top;
  while (parent->right != r) parent = parent->right;
  parent->right = joined;
  return top;
}

void ropebyte(Rope& slot, unsigned char c) { slot = ropepush(slot, textchar(c)); }

int64_t ropesize(Rope r) {
  int64_t size = 0;
  while (r) {
    if (!r->left) return size + textleng(r->piece);
    size += ropesize(r->left);  // left subtrees are complete: depth is log n
    r = r->right;
  }
  return size;
}

int64_t ropecopy(Text& dest, Rope r, int64_t offset) {
  while (r) {
    if (!r->left) {
      int64_t n = textleng(r->piece);
      if (n) std::memcpy(textwrit(dest) + offset, textdata(r->piece), static_cast<size_t>(n));
      return offset + n;
    }
    offset = ropecopy(dest, r->left, offset);
    r = r->right;
  }
  return offset;
}

void ropefree(RopeNode* node) {
  if (!node) return;
  ropefree(node->left);
  ropefree(node->right);
  delete node;
}

void ropedrop(Rope& slot) {
  ropefree(slot);
  slot = nullptr;
}

Text ropeflat(Rope& slot) {
  Text flat = textsize(ropesize(slot));
  ropecopy(flat, slot, 0);
  ropedrop(slot);
  return flat;
}
