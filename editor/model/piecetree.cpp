#include "editor/model/piecetree.h"

#include <utility>

void TreeSummary<SpanPiece>::mend(SpanNode* x) {
  int64_t size = int64_t{x->elem.leng} + spancount(x->left) + spancount(x->right);
  MUST(size >= 1);
  MUST(size <= spanmost);
  x->elem.size = static_cast<uint32_t>(size);
}

SpanNode* spannode(Text back, int64_t from, int64_t leng) {
  MUST(leng >= 1);
  MUST(leng <= spanmost);
  MUST(from >= 0 && from + leng <= textleng(back));
  uint32_t n = static_cast<uint32_t>(leng);
  return treenode(SpanPiece{std::move(back), static_cast<uint32_t>(from), n, n, 0});
}

SpanNode* spanchar(unsigned char c) { return treenode(SpanPiece{Text(), 0, 1, 1, c}); }

SpanNode* spanmake(const Text& text) {
  int64_t n = textleng(text);
  if (n == 0) return nullptr;
  MUST(n <= spanmost);
  return spannode(text, 0, n);
}

void spanfree(SpanNode* x) {
  if (x) {
    ++spangen;
    spanlow = 0;
  }
  treekill(x);
}

SpanSpot spanfind(SpanNode* root, int64_t i) {
  if (i >= spancount(root)) return SpanSpot{nullptr, 0};
  MUST(i >= 0);
  SpanNode* x = root;
  for (;;) {
    int64_t before = spancount(x->left);
    if (i < before) {
      x = x->left;
      continue;
    }
    i -= before;
    if (i < x->elem.leng) return SpanSpot{x, i};
    i -= x->elem.leng;
    x = x->right;
    MUST(x != nullptr);
  }
}

void spanlink(SpanNode*& root, SpanNode* n, SpanNode* x) {
  ++spangen;
  if (!n) {
    if (!root)
      treelink(root, static_cast<SpanNode*>(nullptr), 0, x);
    else
      treelink(root, treelast(root), 1, x);
  } else if (!n->left) {
    treelink(root, n, 0, x);
  } else {
    treelink(root, treelast(n->left), 1, x);
  }
  // x's offset: the bytes before it in its subtree and in every subtree it
  // lies to the right of.
  int64_t at = spancount(x->left);
  for (const SpanNode* c = x; c->parent; c = c->parent)
    if (c->parent->right == c) at += spancount(c->parent->left) + c->parent->elem.leng;
  if (at < spanlow) spanlow = at;
}

SpanNode* spanhalf(SpanNode*& root, SpanSpot at) {
  SpanNode* x = at.node;
  MUST(spanisrun(x));
  MUST(at.offset >= 1 && at.offset < x->elem.leng);
  SpanNode* tail = spannode(x->elem.back, x->elem.from + at.offset, x->elem.leng - at.offset);
  // The first half keeps the node: pointers to it stay good.
  ++spangen;
  x->elem.leng = static_cast<uint32_t>(at.offset);
  treemendup(x);
  spanlink(root, treesucc(x), tail);
  return tail;
}

SpanNode* spanpart(SpanNode*& root, int64_t i) {
  if (i == spancount(root)) return nullptr;
  SpanSpot at = spanfind(root, i);
  MUST(at.node != nullptr);
  if (at.offset == 0) return at.node;
  return spanhalf(root, at);
}

bool spanokay(const SpanNode* x) {
  if (!x) return true;
  for (const SpanNode* kid : {x->left, x->right}) {
    if (!kid) continue;
    if (kid->parent != x) return false;
    if (x->colour == treered && kid->colour == treered) return false;
  }
  return spanokay(x->left) && spanokay(x->right);
}

void spandrop(SpanNode*& root, SpanNode* n) {
#ifdef QUON_TREE_CHECKS
  // Walks the whole tree: a build setting for debug and test builds only.
  MUST(root == nullptr || (root->parent == nullptr && spanokay(root)));
#endif
  ++spangen;
  spanlow = 0;
  treeerase(root, n);
}

unsigned char spanread(SpanWalk& w, int64_t i) {
  if (SpanNode* x = w.node) {
    int64_t leng = x->elem.leng;
    if (i >= w.head && i < w.head + leng) return spanbytes(x)[i - w.head];
    if (i == w.head + leng) {
      if (SpanNode* s = treesucc(x)) {
        w.node = s;
        w.head = i;
        return spanbytes(s)[0];
      }
    } else if (i == w.head - 1) {
      if (SpanNode* p = treepred(x)) {
        w.node = p;
        w.head -= p->elem.leng;
        return spanbytes(p)[p->elem.leng - 1];
      }
    }
  }
  SpanSpot at = spanfind(w.root, i);
  MUST(at.node != nullptr);
  w.node = at.node;
  w.head = i - at.offset;
  return spanbytes(at.node)[at.offset];
}

SpanRuns spanruns(SpanNode* root, int64_t from, int64_t n) {
  MUST(from >= 0 && n >= 0 && from + n <= spancount(root));
  SpanRuns runs;
  if (n == 0) return runs;
  SpanSpot at = spanfind(root, from);
  for (SpanNode* x = at.node; n > 0; x = treesucc(x)) {
    int64_t k = x == at.node ? at.offset : 0;
    int64_t take = x->elem.leng - k < n ? x->elem.leng - k : n;
    runs.push_back(SpanRun{spanbytes(x) + k, take});
    n -= take;
  }
  return runs;
}
