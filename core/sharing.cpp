#include "core/sharing.h"

#include <utility>

#include "core/rebuild.h"
#include "core/tables.h"
#include "core/terms.h"
#include "foundation/workstack.h"

Node nodeshare(Node term) {
  NodeSet& pool = nodepool();
  // A stored node stands for its whole structure; an atom not stored yet is
  // stored as it is; a pair is built from its children's representatives
  // (itself when they are its own children) and stored.
  auto open = [&pool](NodeRec* e, TermParts& p) -> Node {
    if (NodeSetNode* found = nodesetfind(pool, nodehold(e))) return found->elem;
    if (atomtest(e)) {
      nodesetput(pool, nodehold(e));
      return nodehold(e);
    }
    p = {{leftrec(e), rghtrec(e)}, 2};
    return nodenone();
  };
  auto join = [&pool](NodeRec* e, Node f, Node x) -> Node {
    Node shared = f.rec == leftrec(e) && x.rec == rghtrec(e) ? nodehold(e) : applmake(std::move(f), std::move(x));
    nodesetput(pool, shared);
    return shared;
  };
  return termrebuild(term.rec, open, join);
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
