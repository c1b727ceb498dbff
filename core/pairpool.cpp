#include "core/pairpool.h"

#include "foundation/workstack.h"

namespace {

// termfreeall on a work stack.
void termwalk(NodeRec* r) {
  WorkStack<NodeRec*, 32> later;
  for (;;) {
    NodeRec* left = leftrec(r);
    later.push(rghtrec(r));
    recfree(r);
    r = left;
    for (;;) {
      if (!nodelast(r)) {
        nodeshed(r);
      } else if (atomtest(r)) {
        nodefree(r);
      } else {
        break;
      }
      if (later.empty()) return;
      r = later.pop();
    }
  }
}

// The same walk on the native stack for the first levels: the pair, then
// its left child's term, then its right child's; below depth levels
// termwalk goes on.
void termdeep(NodeRec* r, int depth) {
  if (depth == 0) {
    termwalk(r);
    return;
  }
  NodeRec* left = leftrec(r);
  NodeRec* right = rghtrec(r);
  recfree(r);
  if (!nodelast(left)) {
    nodeshed(left);
  } else if (atomtest(left)) {
    nodefree(left);
  } else {
    termdeep(left, depth - 1);
  }
  if (!nodelast(right)) {
    nodeshed(right);
  } else if (atomtest(right)) {
    nodefree(right);
  } else {
    termdeep(right, depth - 1);
  }
}

}  // namespace

void termfreeall(NodeRec* r) {
  // r is a pair with its last reference. Left child first, then the right
  // one, as nodefree goes.
  termdeep(r, 24);
}
