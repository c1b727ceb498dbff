/*
 * Answers a data value applied to one argument. Each rule builds its answer as an owned Node from
 * the value's own accessors, then hands it out as a new reference through give.
 */
#include "core/dataapply.h"

#include <utility>

#include "values/blobs.h"
#include "values/integers.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

NodeRec* give(Node n) { return nodegive(n); }

Node pairv(Node x, Node y) { return appltwo(atomcstr("V"), std::move(x), std::move(y)); }

// (a (X J) rest).
Node unfold(NodeRec* a, Node rest) {
  return appltwo(nodehold(a), applmake(atomcstr("X"), atomcstr("J")), std::move(rest));
}

}  // namespace

NodeRec* crayrule(NodeRec* h, NodeRec* a) {
  // A "Z" argument is tested before the size, so even the empty vector answers its list.
  if (atomtest(a) && atombyts(a)[0] == 'Z') return give(craylist(nodehold(h)));
  int64_t n = craysize(h);
  if (n == 0) {
    if (natltest(nodehold(a))) {
      uint64_t size = numbuint(nodehold(a));
      // A natural above craymost, or any other argument to the empty vector, falls through to "Z".
      if (size <= static_cast<uint64_t>(craymost)) return give(craynone(static_cast<int64_t>(size)));
    }
    return give(atomcstr("Z"));
  }
  if (!hinttest(nodehold(a))) return give(atomcstr("Z"));
  int64_t i = numblong(nodehold(a));
  // A negative index counts from the end: with n = 5, -1 becomes 4, while -6 becomes -1 and
  // answers "Z".
  if (i < 0) i += n;
  if (i < 0 || i >= n) return give(atomcstr("Z"));
  return give(atomcstr(crayraw(h, i) ? "K" : "H"));
}

NodeRec* decirule(NodeRec* h) {
  Text t = atomtext(nodehold(h));
  return give(pairv(decihead(t), decirest(t)));
}

NodeRec* brakrule(NodeRec* h, NodeRec* a) {
  // The empty text answers this whatever the argument, even "G".
  if (braknull(nodehold(h))) return give(unfold(a, atomcstr("K")));
  if (atomtest(a) && atombyts(a)[0] == 'G') return give(pairv(brakinit(nodehold(h)), braklast(nodehold(h))));
  return give(unfold(a, braklist(nodehold(h))));
}

NodeRec* blobrule(NodeRec* h) {
  int64_t size = blobsize(nodehold(h));
  if (size == 0) return give(atomcstr("Z"));
  if (size == 1) return give(blobtree(nodehold(h)));
  return give(pairv(blobhead(nodehold(h)), blobtail(nodehold(h))));
}

NodeRec* realrule(NodeRec* h, NodeRec* a) { return give(applmake(realbits(nodehold(h)), nodehold(a))); }
