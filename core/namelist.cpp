#include "core/namelist.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Order of two name atoms by their payloads: negative when a sorts first.
int namecmpr(const NodeRec* a, const NodeRec* b) {
  int64_t na = atomsizerec(a), nb = atomsizerec(b);
  int c = std::memcmp(atombyts(a), atombyts(b), static_cast<size_t>(na < nb ? na : nb));
  if (c) return c;
  return na < nb ? -1 : na > nb ? 1 : 0;
}

// The cells (head rest) over the given heads, first head outermost, ending
// in tail. Every reference is taken over.
Node listbuild(std::vector<NodeRec*>& heads, Node tail) {
  Node list = std::move(tail);
  for (size_t i = heads.size(); i-- > 0;) list = applmake(nodehold(heads[i]), std::move(list));
  return list;
}

}  // namespace

Node listnull() { return atomcstr("()"); }

Node listone(Node name) { return applmake(std::move(name), listnull()); }

Node listfrom(std::vector<NodeRec*>& names) {
  std::sort(names.begin(), names.end(), [](const NodeRec* a, const NodeRec* b) { return namecmpr(a, b) < 0; });
  return listbuild(names, listnull());
}

Node listmerg(Node a, Node b) {
  const NodeRec* x = a.rec;
  const NodeRec* y = b.rec;
  // Where a holds every name of b, or b is empty, a is the merge itself:
  // within a term most parts name what their neighbours name.
  if (atomtest(x)) return b;
  bool within = true;
  for (const NodeRec *p = x, *q = y; within && !atomtest(q);) {
    int c = atomtest(p) ? 1 : namecmpr(leftrec(p), leftrec(q));
    within = c <= 0;
    if (!within) break;
    p = rghtrec(p);
    if (c == 0) q = rghtrec(q);
  }
  if (within) return a;
  std::vector<NodeRec*> heads;  // borrowed from a and b, which live to the end
  while (!atomtest(x) && !atomtest(y)) {
    int c = namecmpr(leftrec(x), leftrec(y));
    if (c <= 0) {
      heads.push_back(leftrec(x));
      x = rghtrec(x);
      if (c == 0) y = rghtrec(y);
    } else {
      heads.push_back(leftrec(y));
      y = rghtrec(y);
    }
  }
  Node tail = nodehold(const_cast<NodeRec*>(atomtest(x) ? y : x));
  return listbuild(heads, std::move(tail));
}

bool listhas(Node list, Node name) {
  for (const NodeRec* x = list.rec; !atomtest(x); x = rghtrec(x)) {
    int c = namecmpr(name.rec, leftrec(x));
    if (c == 0) return true;
    if (c < 0) return false;
  }
  return false;
}

Node listcut(Node list, Node name) {
  std::vector<NodeRec*> heads;
  for (const NodeRec* x = list.rec; !atomtest(x); x = rghtrec(x)) {
    int c = namecmpr(name.rec, leftrec(x));
    if (c < 0) break;
    if (c == 0) return listbuild(heads, nodehold(rghtrec(x)));
    heads.push_back(leftrec(x));
  }
  return list;
}

int64_t listsize(Node list) {
  int64_t n = 0;
  for (const NodeRec* x = list.rec; !atomtest(x); x = rghtrec(x)) ++n;
  return n;
}

Node listadd(Node list, Node name) {
  std::vector<NodeRec*> heads;
  const NodeRec* x = list.rec;
  for (; !atomtest(x); x = rghtrec(x)) {
    int c = namecmpr(name.rec, leftrec(x));
    if (c == 0) return list;
    if (c < 0) break;
    heads.push_back(leftrec(x));
  }
  heads.push_back(name.rec);
  return listbuild(heads, nodehold(const_cast<NodeRec*>(x)));
}
