#include "core/sharing.h"

#include <utility>

#include "core/tables.h"
#include "core/terms.h"
#include "foundation/workstack.h"

Node nodeshare(Node term) {
  NodeSet& pool = nodepool();
  struct Step {
    NodeRec* n;
    bool built;  // the children are shared, the pair is to be finished
  };
  WorkStack<Step> work;
  WorkStack<NodeRec*> done;  // each one new reference
  work.push({term.rec, false});
  while (!work.empty()) {
    Step s = work.pop();
    NodeRec* e = s.n;
    if (!s.built) {
      if (NodeSetNode* found = nodesetfind(pool, nodehold(e))) {
        Node stored = found->elem;
        done.push(nodegive(stored));
        continue;
      }
      if (atomtest(e)) {
        nodesetput(pool, nodehold(e));
        noderaise(e);
        done.push(e);
        continue;
      }
      work.push({e, true});
      work.push({rghtrec(e), false});
      work.push({leftrec(e), false});
      continue;
    }
    Node x = nodetake(done.pop());
    Node f = nodetake(done.pop());
    Node shared = f.rec == leftrec(e) && x.rec == rghtrec(e) ? nodehold(e) : applmake(std::move(f), std::move(x));
    nodesetput(pool, shared);
    done.push(nodegive(shared));
  }
  return nodetake(done.pop());
}

void nodeunshare(Node term) {
  NodeSet& pool = nodepool();
  WorkStack<NodeRec*> work;  // every record stays held by term while walked
  work.push(term.rec);
  while (!work.empty()) {
    NodeRec* e = work.pop();
    if (donerec(e)) continue;
    NodeSetNode* found = nodesetfind(pool, nodehold(e));
    if (!found) continue;
    nodeseterase(pool, found);
    if (atomtest(e)) continue;
    work.push(rghtrec(e));
    work.push(leftrec(e));
  }
}
