#include "core/pairpool.h"

#include "foundation/workstack.h"

PairPool::~PairPool() {
  while (first) {
    PairRec* next = reinterpret_cast<PairRec*>(first->left);
    std::free(first);
    first = next;
  }
  size = 0;
}

void termfreeall(NodeRec* r) {
  // r is a pair with its last reference. Left child first, then the right
  // one, as nodefree goes.
  WorkStack<NodeRec*, 32> later;
  for (;;) {
    NodeRec* left = leftrec(r);
    later.push(rghtrec(r));
    shellfree(r);
    r = left;
    for (;;) {
      if (!lastref(r)) {
        countdown(r);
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
