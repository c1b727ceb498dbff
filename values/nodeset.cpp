#include "values/nodeset.h"

#include <cstring>
#include <utility>

#include "foundation/workstack.h"

namespace {

uint64_t recword(const NodeRec* r) { return reinterpret_cast<uintptr_t>(r); }
NodeRec* wordrec(uint64_t w) { return reinterpret_cast<NodeRec*>(static_cast<uintptr_t>(w)); }

// Never 0, which the tables keep for empty slots.
uint64_t nonzero(uint64_t h) { return h ? h : 1; }

// The hash of an atom's payload, as far as the structural order reads it.
uint64_t atomhash(const NodeRec* r) {
  const unsigned char* p = atombyts(r);
  int64_t n = atomsizerec(r);
  uint64_t h = 0x243f6a8885a308d3u ^ static_cast<uint64_t>(n);
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = wordmix(h ^ w);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, static_cast<size_t>(n));
  return nonzero(wordmix(h ^ tail));
}

// A pair's hash from its children's, in their order.
uint64_t pairhash(uint64_t left, uint64_t right) {
  return nonzero(wordmix(left * 0x9e3779b97f4a7c15u + (right << 23 | right >> 41) + 0x13198a2e03707344u));
}

// The hash of r when it is an atom, or a pair that the set or the memo
// knows, else 0. An atom's is computed afresh each time: each is asked for
// a few times at most, and the memo stays half as large.
uint64_t knownhash(const NodeSet& set, const FormMemo& memo, const NodeRec* r) {
  if (atomtest(r)) return atomhash(r);
  if (WordSlot* s = wordfind(set.members, recword(r))) return s->value;
  if (WordSlot* s = wordfind(memo.seen, recword(r))) return s->value;
  return 0;
}

void release(NodeSet& set) {
  nodeseteach(set, [](NodeRec* r) { nodefree(r); });
  wordfree(set.forms);
  wordfree(set.members);
}

}  // namespace

NodeSet& NodeSet::operator=(NodeSet&& other) noexcept {
  if (this != &other) {
    release(*this);
    forms = std::move(other.forms);
    members = std::move(other.members);
  }
  return *this;
}

NodeSet::~NodeSet() { release(*this); }

uint64_t formhash(const NodeSet& set, FormMemo& memo, const NodeRec* e) {
  if (uint64_t h = knownhash(set, memo, e)) return h;
  // Post-order over the pairs not known yet: a pair is hashed once both
  // children are.
  WorkStack<const NodeRec*> work;
  work.push(e);
  while (!work.empty()) {
    const NodeRec* r = work.top();
    uint64_t l = knownhash(set, memo, leftrec(r)), g = knownhash(set, memo, rghtrec(r));
    if (!l || !g) {
      if (!g) work.push(rghtrec(r));
      if (!l) work.push(leftrec(r));
      continue;
    }
    work.pop();
    if (!knownhash(set, memo, r)) wordadd(memo.seen, recword(r), pairhash(l, g));
  }
  return knownhash(set, memo, e);
}

NodeRec* nodesetfind(const NodeSet& set, FormMemo& memo, const NodeRec* e) {
  if (wordfind(set.members, recword(e))) return const_cast<NodeRec*>(e);
  uint64_t h = formhash(set, memo, e);
  for (WordSlot* s = wordfind(set.forms, h); s; s = wordnext(set.forms, s))
    if (nodeorder(wordrec(s->value), e) == 0) return wordrec(s->value);
  return nullptr;
}

NodeRec* nodesetfind(const NodeSet& set, const Node& e) {
  FormMemo memo;
  return nodesetfind(set, memo, e.rec);
}

void nodesetput(NodeSet& set, FormMemo& memo, Node node) {
  if (NodeRec* old = nodesetfind(set, memo, node.rec)) {
    if (old == node.rec) return;
    nodeseterase(set, old);
  }
  uint64_t h = formhash(set, memo, node.rec);
  wordroom(set.members, 1);
  wordroom(set.forms, 1);
  wordadd(set.members, recword(node.rec), h);
  wordadd(set.forms, h, recword(node.rec));
  nodegive(node);  // the set's reference
}

void nodesetput(NodeSet& set, Node node) {
  FormMemo memo;
  nodesetput(set, memo, std::move(node));
}

void nodeseterase(NodeSet& set, NodeRec* member) {
  WordSlot* m = wordfind(set.members, recword(member));
  MUST(m != nullptr);
  uint64_t h = m->value;
  worddrop(set.members, m);
  WordSlot* f = wordfind(set.forms, h);
  while (f && f->value != recword(member)) f = wordnext(set.forms, f);
  MUST(f != nullptr);
  worddrop(set.forms, f);
  nodefree(member);
}

void nodesetfree(NodeSet& set) { release(set); }

size_t nodesetsize(const NodeSet& set) { return set.members.used; }
