#include "editor/model/piecetree.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#define SLAB_HIDE(at, n) ASAN_POISON_MEMORY_REGION(at, n)
#define SLAB_SHOW(at, n) ASAN_UNPOISON_MEMORY_REGION(at, n)
#else
#define SLAB_HIDE(at, n) ((void)(at), (void)(n))
#define SLAB_SHOW(at, n) ((void)(at), (void)(n))
#endif

namespace {

// Typing makes a node per byte, so a paste of a megabyte makes a million
// of them. From the heap they land among the journal's records and the
// blocks every key frees, and a walk over the text (a save, a search)
// misses the cache at nearly every node; freeing them sends the heap over
// a million small blocks once more. From slabs of their own, handed out in
// the order they are asked for, the nodes of a paste lie in the order of
// the text, a walk reads memory straight on, and a slab whose nodes are
// all free goes back at once. Each slab also keeps the bytes of its byte
// nodes in a row, by place: a subtree of nodes typed one after another
// (marked flat) is copied as one block, not walked.
//
// A slab is aligned to its size, so a node finds its slab by its address.
// It is the one in use (slabnow), on the list of slabs with free nodes, or
// full. Freed nodes are linked through their first word.
constexpr size_t slabbytes = size_t{1} << 18;

struct SpanSlab {
  SpanSlab* prev;  // the list of slabs with free nodes, but slabnow
  SpanSlab* next;
  SpanNode* free;  // freed nodes of this slab
  uint32_t live;   // nodes handed out and not freed
  uint32_t made;   // nodes handed out from the untouched tail
  bool listed;
};

// After the header, the byte of each byte node of the slab, by its place
// (so that the bytes of a flat subtree lie in a row), then the nodes.
constexpr uint32_t slabholds =
    static_cast<uint32_t>((slabbytes - sizeof(SpanSlab) - alignof(SpanNode)) / (sizeof(SpanNode) + 1));
constexpr size_t slabhead =
    (sizeof(SpanSlab) + slabholds + alignof(SpanNode) - 1) / alignof(SpanNode) * alignof(SpanNode);
static_assert(slabhead + size_t{slabholds} * sizeof(SpanNode) <= slabbytes);

SpanSlab* slabnow = nullptr;
SpanSlab* slabopen = nullptr;  // the list's first slab

SpanSlab* slabof(SpanNode* x) {
  return reinterpret_cast<SpanSlab*>(reinterpret_cast<uintptr_t>(x) & ~uintptr_t{slabbytes - 1});
}

SpanNode* slabnode(SpanSlab* s, uint32_t k) {
  return reinterpret_cast<SpanNode*>(reinterpret_cast<char*>(s) + slabhead + size_t{k} * sizeof(SpanNode));
}

// The slab's copy of the byte of the node at x.
unsigned char* slabbyte(const SpanNode* x) {
  uintptr_t at = reinterpret_cast<uintptr_t>(x), s = at & ~uintptr_t{slabbytes - 1};
  return reinterpret_cast<unsigned char*>(s + sizeof(SpanSlab) + (at - s - slabhead) / sizeof(SpanNode));
}

// The address of the node k places on from x in its slab (k may be
// negative); only compared, never followed.
uintptr_t slabstep(const SpanNode* x, int64_t k) {
  return reinterpret_cast<uintptr_t>(x) + static_cast<uintptr_t>(k) * sizeof(SpanNode);
}

void slablist(SpanSlab* s) {
  s->prev = nullptr;
  s->next = slabopen;
  if (slabopen) slabopen->prev = s;
  slabopen = s;
  s->listed = true;
}

void slabunlist(SpanSlab* s) {
  (s->prev ? s->prev->next : slabopen) = s->next;
  if (s->next) s->next->prev = s->prev;
  s->listed = false;
}

// A slab with a free node: the one in use, else one from the list, else a
// new one.
SpanSlab* slabroom() {
  if (slabnow && (slabnow->free || slabnow->made < slabholds)) return slabnow;
  if (slabopen) {
    slabnow = slabopen;
    slabunlist(slabnow);
    return slabnow;
  }
  void* mem = ::operator new(slabbytes, std::align_val_t{slabbytes});
  slabnow = new (mem) SpanSlab{nullptr, nullptr, nullptr, 0, 0, false};
  SLAB_HIDE(slabnode(slabnow, 0), slabholds * sizeof(SpanNode));
  return slabnow;
}

// Asks for the memory some nodes on from x: the nodes of typed text lie in
// the text's order, so a walk in that order finds them there when it comes.
// Far enough ahead that the descents into small right subtrees, whose nodes
// lie just on, find them there too; a walk over the nodes of a paste then
// takes half the time, or less.
void spanahead(const SpanNode* x) {
  constexpr uintptr_t ahead = 64 * sizeof(SpanNode);
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(x) + ahead));
}

}  // namespace

SpanNode* TreeStore<SpanPiece>::make(SpanPiece&& piece) {
  SpanSlab* s = slabroom();
  SpanNode* x;
  if (s->free) {
    x = s->free;
    SLAB_SHOW(x, sizeof(SpanNode));
    std::memcpy(&s->free, static_cast<const void*>(x), sizeof s->free);
  } else {
    x = slabnode(s, s->made++);
    SLAB_SHOW(x, sizeof(SpanNode));
  }
  ++s->live;
  *slabbyte(x) = piece.solo;
  piece.flat = textleng(piece.back) == 0;
  return new (x) SpanNode{std::move(piece), nullptr, nullptr, nullptr, treeblack};
}

void TreeStore<SpanPiece>::kill(SpanNode* x) {
  SpanSlab* s = slabof(x);
  x->~SpanNode();
  std::memcpy(static_cast<void*>(x), &s->free, sizeof s->free);
  s->free = x;
  SLAB_HIDE(x, sizeof(SpanNode));
  --s->live;
  if (s == slabnow) {
    // Emptied, the slab in use starts again from its first place: the next
    // nodes lie in the order they are asked for, not the order freed.
    if (s->live == 0) {
      s->free = nullptr;
      s->made = 0;
    }
    return;
  }
  if (s->live == 0) {
    if (s->listed) slabunlist(s);
    s->~SpanSlab();
    ::operator delete(s, std::align_val_t{slabbytes});
  } else if (!s->listed) {
    slablist(s);
  }
}

void TreeSummary<SpanPiece>::mend(SpanNode* x) {
  int64_t size = int64_t{x->elem.leng} + spancount(x->left) + spancount(x->right);
  MUST(size >= 1);
  MUST(size <= spanmost);
  x->elem.size = static_cast<uint32_t>(size);
  x->elem.flat = spanflat(x);
}

bool spanflat(const SpanNode* x) {
  // Typed in order, the nodes of a paste lie one after another; a flat
  // left subtree must end on the place before x, a flat right one start
  // on the place after it (its first node lies as many places before its
  // top as its top's left subtree has nodes). Places in two slabs never
  // follow one another: a slab's nodes end before the next one's header.
  if (spanisrun(x)) return false;
  if (const SpanNode* l = x->left)
    if (!l->elem.flat || slabstep(l, spancount(l->right) + 1) != reinterpret_cast<uintptr_t>(x)) return false;
  if (const SpanNode* r = x->right)
    if (!r->elem.flat || slabstep(r, -spancount(r->left) - 1) != reinterpret_cast<uintptr_t>(x)) return false;
  return true;
}

void spancopy(const SpanNode* x, int64_t from, int64_t n, unsigned char* to) {
  while (n > 0) {
    if (x->elem.flat) {
      // Its first node, as many places before x as x's left subtree has.
      const auto* first = reinterpret_cast<const SpanNode*>(slabstep(x, -spancount(x->left)));
      std::memcpy(to, slabbyte(first) + from, static_cast<size_t>(n));
      return;
    }
    int64_t left = spancount(x->left);
    if (from < left) {
      int64_t k = std::min(n, left - from);
      spancopy(x->left, from, k, to);
      to += k;
      n -= k;
      from = left;
    }
    from -= left;
    int64_t own = x->elem.leng;
    if (from < own && n > 0) {
      int64_t k = std::min(n, own - from);
      if (own == 1)
        *to = spanbytes(x)[0];
      else
        std::memcpy(to, spanbytes(x) + from, static_cast<size_t>(k));
      to += k;
      n -= k;
      from = 0;
    } else {
      from -= own;
    }
    x = x->right;
  }
}

SpanNode* spannode(Text back, int64_t from, int64_t leng) {
  MUST(leng >= 1);
  MUST(leng <= spanmost);
  MUST(from >= 0 && from + leng <= textleng(back));
  uint32_t n = static_cast<uint32_t>(leng);
  return treenode(SpanPiece{std::move(back), static_cast<uint32_t>(from), n, n, 0, false});
}

SpanNode* spanchar(unsigned char c) { return treenode(SpanPiece{Text(), 0, 1, 1, c, true}); }

SpanNode* spanmake(const Text& text) {
  int64_t n = textleng(text);
  if (n == 0) return nullptr;
  MUST(n <= spanmost);
  return spannode(text, 0, n);
}

void spanfree(SpanNode* x) {
  if (!x) return;
  ++spangen;
  spanlow = 0;
  // In text order, with the nodes still to come on a stack (a tree of 2^30
  // nodes is at most 60 deep): a node is freed once its right child is
  // read, and the walk reads memory straight on where typing laid the
  // nodes out, as spannext does.
  SpanNode* stack[64];
  int depth = 0;
  for (;;) {
    for (; x; x = x->left) {
      MUST(depth < 64);
      stack[depth++] = x;
    }
    if (depth == 0) return;
    x = stack[--depth];
    spanahead(x);
    SpanNode* right = x->right;
    TreeStore<SpanPiece>::kill(x);
    x = right;
  }
}

SpanNode* spannext(SpanNode* x) {
  spanahead(x);
  if (!x->right) return treesucc(x);
  // The right children on the way down are the nodes the descents after
  // this one start from: asked for now, they are there by then.
  for (x = x->right; x->left; x = x->left)
    if (x->right) __builtin_prefetch(x->right);
  return x;
}

namespace {

std::vector<SpanNode*>& spanlist() {
  static std::vector<SpanNode*> late;
  return late;
}

}  // namespace

void spanlate(SpanNode* x) {
  if (!x) return;
  try {
    spanlist().push_back(x);
  } catch (const std::bad_alloc&) {
    spanfree(x);
  }
}

bool spanreap() {
  std::vector<SpanNode*>& late = spanlist();
  if (late.empty()) return false;
  for (SpanNode* x : late) spanfree(x);
  late.clear();
  return true;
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
  for (SpanNode* x = at.node; n > 0; x = spannext(x)) {
    int64_t k = x == at.node ? at.offset : 0;
    int64_t take = x->elem.leng - k < n ? x->elem.leng - k : n;
    runs.push_back(SpanRun{spanbytes(x) + k, take});
    n -= take;
  }
  return runs;
}
