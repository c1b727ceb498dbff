#include "core/sharing.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "core/rebuild.h"
#include "core/tables.h"
#include "core/terms.h"
#include "foundation/workstack.h"

Node nodeshare(Node term) {
  NodeSet& pool = nodepool();
  FormMemo memo;  // the term's records live through the walk, held by term
  // A stored node stands for its whole structure; an atom not stored yet is
  // stored as it is; a pair is built from its children's representatives
  // (itself when they are its own children) and stored.
  auto open = [&](NodeRec* e, TermParts& p) -> Node {
    if (NodeRec* found = nodesetfind(pool, memo, e)) return nodehold(found);
    if (atomtest(e)) {
      nodesetput(pool, memo, nodehold(e));
      return nodehold(e);
    }
    p = {{leftrec(e), rghtrec(e)}, 2};
    return nodenone();
  };
  auto join = [&](NodeRec* e, Node f, Node x) -> Node {
    Node shared = f.rec == leftrec(e) && x.rec == rghtrec(e) ? nodehold(e) : applmake(std::move(f), std::move(x));
    nodesetput(pool, memo, shared);
    return shared;
  };
  return termrebuild(term.rec, open, join);
}

void nodeunshare(Node term) {
  NodeSet& pool = nodepool();
  FormMemo memo;
  WorkStack<NodeRec*> work;  // every record stays held by term while walked
  work.push(term.rec);
  while (!work.empty()) {
    NodeRec* e = work.pop();
    if (donerec(e)) continue;
    NodeRec* found = nodesetfind(pool, memo, e);
    if (!found) continue;
    nodeseterase(pool, found);
    if (atomtest(e)) continue;
    work.push(rghtrec(e));
    work.push(leftrec(e));
  }
}

namespace {

// Whether the walk down from root meets a record that seen marks true; every
// record's answer is kept in seen, so that walks from every stored node
// together visit each record once.
bool reaches(const NodeRec* root, std::unordered_map<const NodeRec*, bool>& seen) {
  WorkStack<const NodeRec*> work;
  work.push(root);
  while (!work.empty()) {
    const NodeRec* r = work.top();
    if (seen.count(r)) {
      work.pop();
      continue;
    }
    if (atomtest(r)) {
      seen[r] = false;
      work.pop();
      continue;
    }
    auto left = seen.find(leftrec(r));
    if (left == seen.end()) {
      work.push(leftrec(r));
      continue;
    }
    auto right = seen.find(rghtrec(r));
    if (right == seen.end()) {
      work.push(rghtrec(r));
      continue;
    }
    bool meets = left->second || right->second;
    seen[r] = meets;
    work.pop();
  }
  return seen[root];
}

}  // namespace

void atomunshare(const Node& atom) {
  NodeSet& pool = nodepool();
  NodeSetNode* found = nodesetfind(pool, atom);
  if (!found || found->elem.rec != atom.rec) return;
  std::unordered_map<const NodeRec*, bool> seen{{atom.rec, true}};
  std::vector<Node> above;
  for (NodeSetNode* s = treefrst(pool); s; s = treesucc(s))
    if (reaches(s->elem.rec, seen)) above.push_back(s->elem);
  // Found again by content, which still holds the old bytes.
  for (const Node& n : above) nodeseterase(pool, nodesetfind(pool, n));
}
