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
  // A stored node stands for its whole structure; an atom not stored yet is
  // stored as it is; a pair is built from its children's representatives
  // (itself when they are its own children) and stored. The walk goes over
  // the term's list of forms, which holds every part's hash: a part is
  // looked up before its own parts are.
  FormList list = formlist(pool, term.rec);
  const std::vector<FormEntry>& forms = list.entries;
  // Room for every pair; atoms are mostly found, and the few new ones grow
  // the set as they come.
  nodesetroom(pool, list.pairs);
  struct Step {
    size_t at;
    bool join;
  };
  WorkStack<Step> work;
  NodeStack done;
  work.push({forms.size() - 1, false});
  // The set's slots of a large term's parts, and the parts' records, lie
  // all over memory. The walk meets the parts it looks up roughly in the
  // list's backward order and the pairs it stores in its forward order, so
  // the slot and record of the entry a few places further that way are
  // asked for ahead of time.
  constexpr size_t ahead = 24;
  while (!work.empty()) {
    Step k = work.pop();
    const FormEntry& f = forms[k.at];
    NodeRec* e = f.rec;
    if (k.join ? k.at + ahead < forms.size() : k.at >= ahead) {
      const FormEntry& next = forms[k.join ? k.at + ahead : k.at - ahead];
      wordnear(pool.forms, next.hash);
      __builtin_prefetch(next.rec);
    }
    if (k.join) {
      // Nothing equal to e was stored when it was opened, and nothing
      // stored since while its parts were shared can equal it.
      Node x = done.pop();
      Node l = done.pop();
      Node shared = l.rec == leftrec(e) && x.rec == rghtrec(e) ? nodehold(e) : applmake(std::move(l), std::move(x));
      nodesetadd(pool, f.hash, shared);
      done.push(std::move(shared));
      continue;
    }
    if (NodeRec* found = nodesetseek(pool, e, f.hash)) {
      done.push(nodehold(found));
      continue;
    }
    if (atomtest(e)) {
      nodesetadd(pool, f.hash, nodehold(e));
      done.push(nodehold(e));
      continue;
    }
    // A pair listed where it was met first (its first place may have been
    // found whole, which stored none of its parts).
    size_t at = forms[f.whole].size > 1 ? f.whole : k.at;
    MUST(forms[at].size > 1);
    size_t right = at - 1, left = right - forms[right].size;
    work.push({at, true});
    work.push({right, false});
    work.push({left, false});
  }
  return done.pop();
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
  if (nodesetfind(pool, atom) != atom.rec) return;
  std::unordered_map<const NodeRec*, bool> seen{{atom.rec, true}};
  std::vector<NodeRec*> above;
  nodeseteach(pool, [&](NodeRec* r) {
    if (reaches(r, seen)) above.push_back(r);
  });
  // Erased as the records they are: the set keeps each one's hash of the
  // old bytes.
  for (NodeRec* r : above) nodeseterase(pool, r);
}
