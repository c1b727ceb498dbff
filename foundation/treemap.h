// TreeMap: the one ordered container of the system, a red-black tree with
// parent links. A map object owns the pointer to the root node (null =
// empty); there is no size, no header node and no sentinel, and "end" is
// null. The free functions below work on root pointers and nodes, so that a
// tree kept inside another record (the piece tree of a buffer) uses them
// too; a map is handed to them as map.root.
//
// A node holds its element words first (one word for a set, a key and a
// value for a map), then parent, left, right and the colour byte. Every
// instance in the system is this one template with its own element type and
// order; the named operations of each instance are thin wrappers over the
// free functions here (textmaps.h, values/nodemaps.h, core/registry.h,
// editor/model/bufmap.h).
//
// Ownership: the TreeMap owns the tree, the tree its nodes and each node its
// element; erasing or destroying a node runs the element's destructor, which
// releases its Text and Node handles (a map's value before its key), and the
// TreeMap's destructor destroys whatever tree it still holds. A TreeMap is
// moved, never copied (treecopy makes a new tree).
//
// Positions are node pointers. Erasure trades whole nodes with the successor
// instead of moving elements between nodes, so a position on any surviving
// node stays valid and keeps its element; range erase relies on that.
//
// A tree whose nodes keep a summary of their subtree (the piece tree's byte
// counts) says so through TreeSummary; the red-black code below then mends
// the summaries wherever the shape under a node changes, so every tree
// shares one repair logic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "foundation/must.h"
#include "foundation/rootowner.h"
#include "foundation/text.h"

inline constexpr unsigned char treered = 1;
inline constexpr unsigned char treeblack = 0;

template <class Elem>
struct TreeNode {
  Elem elem;
  TreeNode* parent;
  TreeNode* left;
  TreeNode* right;
  unsigned char colour;  // treered or treeblack
};

// The element of a map: its key, then its value.
template <class K, class V>
struct TreePair {
  K key;
  V value;
};

template <class T>
struct TreeIsPair : std::false_type {};
template <class K, class V>
struct TreeIsPair<TreePair<K, V>> : std::true_type {};

// The key of an element: a set's element is its own key.
template <class Elem>
inline const Elem& treekey(const Elem& e) {
  return e;
}
template <class K, class V>
inline const K& treekey(const TreePair<K, V>& e) {
  return e.key;
}

// Key orders. cmpr answers a negative number when a sorts before b, 0 when
// they are equal and a positive number when a sorts after b.
struct TextOrder {
  // Unsigned bytes, the first difference decides, a proper prefix first.
  static int cmpr(const Text& a, const Text& b) { return textcmpr(a, b); }
};
struct IntOrder {
  static int cmpr(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }
};
struct WordOrder {
  static int cmpr(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }
};
struct AddrOrder {
  static int cmpr(const void* a, const void* b) {
    uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

// ---- Subtree summaries ---------------------------------------------------

// The default: no summary. An element type that keeps one specialises this
// with on = true and a mend(node) that recomputes the node's summary from
// its own element and its children's summaries.
template <class Elem>
struct TreeSummary {
  static constexpr bool on = false;
};

// ---- Node memory -------------------------------------------------------

// The default: every node from the heap. An element type whose trees make
// and free many nodes specialises this with a make(elem) that answers a
// node with the element moved in, links null and colour black, and a
// kill(node) that destroys the element and frees the node.
template <class Elem>
struct TreeStore {
  static TreeNode<Elem>* make(Elem&& elem) {
    return new TreeNode<Elem>{std::move(elem), nullptr, nullptr, nullptr, treeblack};
  }
  static void kill(TreeNode<Elem>* x) { delete x; }
};

// Recomputes the summaries from x up to the root.
template <class Elem>
inline void treemendup(TreeNode<Elem>* x) {
  if constexpr (TreeSummary<Elem>::on)
    for (; x; x = x->parent) TreeSummary<Elem>::mend(x);
}

// ---- Shape helpers ----------------------------------------------------

template <class Elem>
inline bool treeisred(const TreeNode<Elem>* x) {
  return x && x->colour == treered;
}

template <class Elem>
inline TreeNode<Elem>*& treekid(TreeNode<Elem>* x, int side) {
  return side ? x->right : x->left;
}

// 1 when x hangs on its parent's right, 0 on its left; x must have a parent.
template <class Elem>
inline int treeisright(const TreeNode<Elem>* x) {
  MUST(x->parent != nullptr);
  return x->parent->right == x ? 1 : 0;
}

template <class Elem>
inline TreeNode<Elem>* treefrst(TreeNode<Elem>* x) {
  if (x)
    while (x->left) x = x->left;
  return x;
}

template <class Elem>
inline TreeNode<Elem>* treelast(TreeNode<Elem>* x) {
  if (x)
    while (x->right) x = x->right;
  return x;
}

// In-order successor and predecessor (null after the last / before the first).
template <class Elem>
inline TreeNode<Elem>* treesucc(TreeNode<Elem>* x) {
  if (x->right) return treefrst(x->right);
  while (x->parent && x->parent->right == x) x = x->parent;
  return x->parent;
}

template <class Elem>
inline TreeNode<Elem>* treepred(TreeNode<Elem>* x) {
  if (x->left) return treelast(x->left);
  while (x->parent && x->parent->left == x) x = x->parent;
  return x->parent;
}

template <class Elem>
inline TreeNode<Elem>* treetop(TreeNode<Elem>* x) {
  while (x->parent) x = x->parent;
  return x;
}

// Rotation of x toward side d (0 = left, 1 = right): the child on the other
// side moves up into x's place and x becomes its child on side d.
template <class Elem>
void treerotate(TreeNode<Elem>* x, int d) {
  TreeNode<Elem>* y = treekid(x, 1 - d);
  MUST(y != nullptr);
  TreeNode<Elem>* inner = treekid(y, d);
  treekid(x, 1 - d) = inner;
  if (inner) inner->parent = x;
  treekid(y, d) = x;
  TreeNode<Elem>* up = x->parent;
  y->parent = up;
  if (up) {
    if (up->left == x)
      up->left = y;
    else
      up->right = y;
  }
  x->parent = y;
  // The subtree holds what it held; only x and y see new children.
  if constexpr (TreeSummary<Elem>::on) {
    TreeSummary<Elem>::mend(x);
    TreeSummary<Elem>::mend(y);
  }
}

// ---- Search -------------------------------------------------------------

template <class Ord, class Elem, class Key>
TreeNode<Elem>* treefind(TreeNode<Elem>* x, const Key& key) {
  while (x) {
    int c = Ord::cmpr(key, treekey(x->elem));
    if (c < 0)
      x = x->left;
    else if (c > 0)
      x = x->right;
    else
      return x;
  }
  return nullptr;
}

// Descends as a unique-key insertion does: answers the node with an equal
// key, or null with *parent and *side naming where a new node would hang
// (*parent null for the empty map).
template <class Ord, class Elem, class Key>
TreeNode<Elem>* treeseek(TreeNode<Elem>* x, const Key& key, TreeNode<Elem>** parent, int* side) {
  *parent = nullptr;
  *side = 0;
  while (x) {
    int c = Ord::cmpr(key, treekey(x->elem));
    if (c == 0) return x;
    *parent = x;
    *side = c > 0;
    x = treekid(x, *side);
  }
  return nullptr;
}

// ---- Insertion ----------------------------------------------------------

// Links the new node x as p's child on side and restores the red-black rules.
// The root may be left red; a later repair that meets a red parent without
// a parent of its own turns it black.
template <class Elem>
void treefixins(TreeNode<Elem>* p, int side, TreeNode<Elem>* x) {
  x->parent = p;
  x->colour = treered;
  treekid(p, side) = x;
  treemendup(x);
  while (p->colour != treeblack) {
    TreeNode<Elem>* g = p->parent;
    if (!g) {
      p->colour = treeblack;
      return;
    }
    TreeNode<Elem>* u = g->left == p ? g->right : g->left;
    if (treeisred(u)) {
      p->colour = treeblack;
      u->colour = treeblack;
      g->colour = treered;
      x = g;
      p = g->parent;
      if (!p) return;
      continue;
    }
    int pside = g->right == p ? 1 : 0;
    if (treekid(p, 1 - pside) == x) {
      // x is the inner grandchild: lift it into p's place first.
      treerotate(p, pside);
      p = x;
    }
    treerotate(g, 1 - pside);
    p->colour = treeblack;
    g->colour = treered;
    return;
  }
}

// Hangs the new node x (links cleared, colour black) under parent on side,
// or makes it the root of the empty map, and stores the new root.
template <class Elem>
void treelink(TreeNode<Elem>*& root, TreeNode<Elem>* parent, int side, TreeNode<Elem>* x) {
  if (!parent) {
    root = x;
    treemendup(x);
    return;
  }
  treefixins(parent, side, x);
  // Only the repair's last rotation can lift a node above the old root.
  root = treetop(root);
}

template <class Elem>
TreeNode<Elem>* treenode(Elem&& elem) {
  return TreeStore<Elem>::make(std::move(elem));
}

// Set insert: an equal stored element is replaced by the given one (the
// stored handle is assigned), else a new node holds it.
template <class Ord, class Elem>
TreeNode<Elem>* treeput(TreeNode<Elem>*& root, Elem elem) {
  TreeNode<Elem>* parent;
  int side;
  TreeNode<Elem>* found = treeseek<Ord>(root, treekey(elem), &parent, &side);
  if (found) {
    found->elem = std::move(elem);
    return found;
  }
  TreeNode<Elem>* x = treenode(std::move(elem));
  treelink(root, parent, side, x);
  return x;
}

// Map slot: the node with an equal key (the given key is released), or a new
// node with the key and make() as its value.
template <class Ord, class K, class V, class Make>
TreeNode<TreePair<K, V>>* treeslot(TreeNode<TreePair<K, V>>*& root, K key, Make make) {
  TreeNode<TreePair<K, V>>* parent;
  int side;
  TreeNode<TreePair<K, V>>* found = treeseek<Ord>(root, key, &parent, &side);
  if (found) return found;
  TreeNode<TreePair<K, V>>* x = treenode(TreePair<K, V>{std::move(key), make()});
  treelink(root, parent, side, x);
  return x;
}

// Multi insert: always a new node; equal keys go right, so they keep their
// order of insertion.
template <class Ord, class Elem>
TreeNode<Elem>* treemult(TreeNode<Elem>*& root, Elem elem) {
  TreeNode<Elem>* parent = nullptr;
  int side = 0;
  for (TreeNode<Elem>* x = root; x; x = treekid(x, side)) {
    parent = x;
    side = Ord::cmpr(treekey(elem), treekey(x->elem)) < 0 ? 0 : 1;
  }
  TreeNode<Elem>* x = treenode(std::move(elem));
  treelink(root, parent, side, x);
  return x;
}

// ---- Erasure --------------------------------------------------------------

// Trades the places of nodes a and b in the tree: links and colours are
// exchanged, elements stay in their nodes.
template <class Elem>
void treeswap(TreeNode<Elem>* a, TreeNode<Elem>* b) {
  MUST(a != nullptr);
  MUST(b != nullptr);
  if (a == b) return;
  using N = TreeNode<Elem>;
  // At most six neighbours: the parents and children of a and b.
  N* near[6];
  int count = 0;
  N* cand[6] = {a->parent, a->left, a->right, b->parent, b->left, b->right};
  for (N* c : cand) {
    if (!c || c == a || c == b) continue;
    bool seen = false;
    for (int i = 0; i < count; ++i) seen = seen || near[i] == c;
    if (!seen) near[count++] = c;
  }
  auto turn = [a, b](N*& link) {
    if (link == a)
      link = b;
    else if (link == b)
      link = a;
  };
  for (int i = 0; i < count; ++i) {
    turn(near[i]->parent);
    turn(near[i]->left);
    turn(near[i]->right);
  }
  std::swap(a->parent, b->parent);
  std::swap(a->left, b->left);
  std::swap(a->right, b->right);
  std::swap(a->colour, b->colour);
  // When a and b were parent and child, each now points at itself.
  if (a->parent == a) a->parent = b;
  if (a->left == a) a->left = b;
  if (a->right == a) a->right = b;
  if (b->parent == b) b->parent = a;
  if (b->left == b) b->left = a;
  if (b->right == b) b->right = a;
}

// Unlinks the black childless node n and restores the red-black rules.
template <class Elem>
void treefixdel(TreeNode<Elem>* n) {
  using N = TreeNode<Elem>;
  int d = treeisright(n);
  N* p = n->parent;
  treekid(p, d) = nullptr;
  treemendup(p);
  N* s = treekid(p, 1 - d);
  N* nearkid = treekid(s, d);
  N* farkid = treekid(s, 1 - d);
  if (s->colour == treeblack) {
    for (;;) {
      if (treeisred(farkid)) goto farred;
      if (treeisred(nearkid)) goto nearred;
      if (p->colour == treered) {
        s->colour = treered;
        p->colour = treeblack;
        return;
      }
      s->colour = treered;
      N* x = p;
      p = x->parent;
      if (!p) return;
      d = treeisright(x);
      s = treekid(p, 1 - d);
      nearkid = treekid(s, d);
      farkid = treekid(s, 1 - d);
      if (s->colour != treeblack) break;
    }
  }
  // The sibling is red.
  treerotate(p, d);
  p->colour = treered;
  s->colour = treeblack;
  s = nearkid;
  farkid = treekid(s, 1 - d);
  if (treeisred(farkid)) goto farred;
  nearkid = treekid(s, d);
  if (!treeisred(nearkid)) {
    s->colour = treered;
    p->colour = treeblack;
    return;
  }
nearred:
  // The near child is red and the far one is not.
  treerotate(s, 1 - d);
  s->colour = treered;
  nearkid->colour = treeblack;
  farkid = s;
  s = nearkid;
farred:
  treerotate(p, d);
  s->colour = p->colour;
  p->colour = treeblack;
  farkid->colour = treeblack;
}

// Removes node n from the tree, destroys its element, frees it and stores
// the new root. Positions on every other node stay valid.
template <class Elem>
void treeerase(TreeNode<Elem>*& root, TreeNode<Elem>* n) {
  MUST(n != nullptr);
  using N = TreeNode<Elem>;
  if (!n->parent && !n->left && !n->right) {
    TreeStore<Elem>::kill(n);
    root = nullptr;
    return;
  }
  N* keep = n->parent ? n->parent : n->left ? n->left : n->right;
  if (n->left && n->right) treeswap(n, treefrst(n->right));
  N* child = n->left ? n->left : n->right;
  // Summaries travel with their nodes through the swap; every node whose
  // subtree lost n lies on the path from n's parent up.
  if (!child) {
    if (n->colour == treered) {
      treekid(n->parent, treeisright(n)) = nullptr;
      treemendup(n->parent);
    } else {
      treefixdel(n);
    }
  } else {
    N* up = n->parent;
    child->parent = up;
    if (up) treekid(up, treeisright(n)) = child;
    child->colour = treeblack;
    treemendup(up);
  }
  // The old root, when it survives, is never rotated far below the new one.
  N* from = root != n ? root : keep;
  TreeStore<Elem>::kill(n);
  root = treetop(from);
}

// Erases first and every following node up to, not including, last (null:
// to the end). A walk that reaches the end without meeting last fails.
template <class Elem>
void treecut(TreeNode<Elem>*& root, TreeNode<Elem>* first, TreeNode<Elem>* last) {
  if (first == last) return;
  MUST(first != nullptr);
  for (TreeNode<Elem>* x = first;;) {
    TreeNode<Elem>* y = treesucc(x);
    treeerase(root, x);
    if (y == last) return;
    MUST(y != nullptr);
    x = y;
  }
}

// ---- Bounds -------------------------------------------------------------

// Answer of a descent that ended at node x wanting side.
template <class Elem>
inline TreeNode<Elem>* treemiss(TreeNode<Elem>* x, int side) {
  return side ? treesucc(x) : x;
}

// The first node whose key does not sort before key, or null.
template <class Ord, class Elem, class Key>
TreeNode<Elem>* treelowr(TreeNode<Elem>* x, const Key& key) {
  while (x) {
    int c = Ord::cmpr(key, treekey(x->elem));
    if (c == 0) {
      // Step back to the first of the run of equal keys.
      for (TreeNode<Elem>* p = treepred(x); p && Ord::cmpr(key, treekey(p->elem)) == 0; p = treepred(p)) x = p;
      return x;
    }
    int side = c > 0;
    if (!treekid(x, side)) return treemiss(x, side);
    x = treekid(x, side);
  }
  return nullptr;
}

// The first node whose key sorts after key, or null.
template <class Ord, class Elem, class Key>
TreeNode<Elem>* treeuppr(TreeNode<Elem>* x, const Key& key) {
  while (x) {
    int c = Ord::cmpr(key, treekey(x->elem));
    if (c == 0) {
      do x = treesucc(x);
      while (x && Ord::cmpr(key, treekey(x->elem)) == 0);
      return x;
    }
    int side = c > 0;
    if (!treekid(x, side)) return treemiss(x, side);
    x = treekid(x, side);
  }
  return nullptr;
}

// ---- Positions ----------------------------------------------------------

// Answers the position's node and moves the position to its successor.
template <class Elem>
TreeNode<Elem>* treenext(TreeNode<Elem>*& pos) {
  MUST(pos != nullptr);
  TreeNode<Elem>* x = pos;
  pos = treesucc(x);
  return x;
}

template <class Elem>
TreeNode<Elem>* treederf(TreeNode<Elem>* const& pos) {
  MUST(pos != nullptr);
  return pos;
}

// ---- Copy, destroy, height ------------------------------------------------

// A new tree equal to the subtree at x: elements shared (each handle copied),
// colours kept. The recursion is bounded by the tree's height.
template <class Elem>
TreeNode<Elem>* treecopy(const TreeNode<Elem>* x) {
  if (!x) return nullptr;
  TreeNode<Elem>* c = TreeStore<Elem>::make(Elem(x->elem));
  c->colour = x->colour;
  c->left = treecopy<Elem>(x->left);
  if (c->left) c->left->parent = c;
  c->right = treecopy<Elem>(x->right);
  if (c->right) c->right->parent = c;
  if constexpr (TreeSummary<Elem>::on) TreeSummary<Elem>::mend(c);
  return c;
}

// Destroys the subtree at top, children before parents, without recursion.
// top's parent, if any, keeps its (now dangling) link: callers destroy whole
// trees or detached subtrees.
template <class Elem>
void treekill(TreeNode<Elem>* top) {
  TreeNode<Elem>* x = top;
  while (x) {
    if (x->left) {
      x = x->left;
    } else if (x->right) {
      x = x->right;
    } else {
      TreeNode<Elem>* up = x == top ? nullptr : x->parent;
      if (up) {
        if (up->left == x)
          up->left = nullptr;
        else
          up->right = nullptr;
      }
      TreeStore<Elem>::kill(x);
      x = up;
    }
  }
}

// 0 for no tree, else 1 + the larger height of the two children. The
// recursion is bounded by the height itself.
template <class Elem>
int64_t treehigh(const TreeNode<Elem>* x) {
  if (!x) return 0;
  int64_t l = treehigh<Elem>(x->left), r = treehigh<Elem>(x->right);
  return 1 + (l > r ? l : r);
}

// ---- The owner ----------------------------------------------------------------

template <class Elem>
using TreeMap = RootOwner<TreeNode<Elem>, treekill<Elem>>;

// The first and last node of a map, or null.
template <class Elem>
inline TreeNode<Elem>* treefrst(const TreeMap<Elem>& map) {
  return treefrst(map.root);
}
template <class Elem>
inline TreeNode<Elem>* treelast(const TreeMap<Elem>& map) {
  return treelast(map.root);
}

// Destroys every node and leaves the map empty.
template <class Elem>
inline void treeclear(TreeMap<Elem>& map) {
  treekill(map.root);
  map.root = nullptr;
}
