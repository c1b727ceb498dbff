#include "values/nodeset.h"

#include <algorithm>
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

// Brings the table of members by record up to date.
void settle(NodeSet& set) {
  if (set.fresh.empty()) return;
  wordbulk(set.members, set.fresh.data(), set.fresh.size());
  set.fresh.clear();
}

// Whether r is a member. A member is held by the set and by whoever hands
// it over or holds a record above it, so a count of 1 tells at once that r
// is none, which spares the look-up for most of a term not shared yet.
WordSlot* memberslot(NodeSet& set, const NodeRec* r) {
  if (nodecount(r) <= 1) return nullptr;
  settle(set);
  return wordfind(set.members, recword(r));
}

// The hash of r when it is an atom, or a pair that the set or the memo
// knows, else 0. An atom's is computed afresh each time: each is asked for
// a few times at most, and the memo stays half as large.
uint64_t knownhash(NodeSet& set, const FormMemo& memo, const NodeRec* r) {
  if (atomtest(r)) return atomhash(r);
  if (WordSlot* s = memberslot(set, r)) return s->value;
  if (WordSlot* s = wordfind(memo.seen, recword(r))) return s->value;
  return 0;
}

void release(NodeSet& set) {
  nodeseteach(set, [](NodeRec* r) { nodefree(r); });
  wordfree(set.forms);
  wordfree(set.members);
  std::vector<WordSlot>().swap(set.fresh);
}

}  // namespace

NodeSet& NodeSet::operator=(NodeSet&& other) noexcept {
  if (this != &other) {
    release(*this);
    forms = std::move(other.forms);
    members = std::move(other.members);
    fresh = std::move(other.fresh);
    other.fresh.clear();
  }
  return *this;
}

NodeSet::~NodeSet() { release(*this); }

uint64_t formhash(NodeSet& set, FormMemo& memo, const NodeRec* e) {
  if (uint64_t h = knownhash(set, memo, e)) return h;
  // Post-order over the pairs not known yet, their hashes on a stack of
  // their own: a pair is opened (its children's known hashes stacked, the
  // others walked), then joined from its children's two hashes.
  struct Step {
    const NodeRec* r;
    bool join;
  };
  WorkStack<Step> work;
  WorkStack<uint64_t> hashes;
  work.push({e, false});
  while (!work.empty()) {
    Step k = work.pop();
    if (k.join) {
      uint64_t g = hashes.pop(), l = hashes.pop();
      uint64_t h = pairhash(l, g);
      // A record met twice on the way (a part shared within the term) may
      // be known by now.
      if (!wordfind(memo.seen, recword(k.r))) wordadd(memo.seen, recword(k.r), h);
      hashes.push(h);
      continue;
    }
    if (uint64_t h = k.r == e ? 0 : knownhash(set, memo, k.r)) {
      hashes.push(h);
      continue;
    }
    work.push({k.r, true});
    work.push({rghtrec(k.r), false});
    work.push({leftrec(k.r), false});
  }
  return hashes.pop();
}

FormList formlist(NodeSet& set, NodeRec* term) {
  FormList out;
  std::vector<FormEntry>& list = out.entries;
  WordTable seen;  // a pair held more than once, to its entry
  struct Step {
    NodeRec* r;
    bool join;
  };
  WorkStack<Step> work;
  work.push({term, false});
  while (!work.empty()) {
    Step k = work.pop();
    NodeRec* r = k.r;
    size_t at = list.size();
    if (k.join) {
      size_t right = at - 1, left = right - list[right].size;
      list.push_back({r, pairhash(list[left].hash, list[right].hash), 1 + list[left].size + list[right].size, at});
      ++out.pairs;
      if (nodecount(r) > 1) wordadd(seen, recword(r), at);
      continue;
    }
    if (atomtest(r)) {
      list.push_back({r, atomhash(r), 1, at});
      continue;
    }
    if (WordSlot* m = memberslot(set, r)) {
      list.push_back({r, m->value, 1, at});
      continue;
    }
    if (WordSlot* s = nodecount(r) > 1 ? wordfind(seen, recword(r)) : nullptr) {
      list.push_back({r, list[s->value].hash, 1, static_cast<size_t>(s->value)});
      continue;
    }
    work.push({r, true});
    work.push({rghtrec(r), false});
    work.push({leftrec(r), false});
  }
  return out;
}

NodeRec* nodesetseek(NodeSet& set, const NodeRec* e, uint64_t hash) {
  if (memberslot(set, e)) return const_cast<NodeRec*>(e);
  for (WordSlot* s = wordfind(set.forms, hash); s; s = wordnext(set.forms, s))
    if (nodeorder(wordrec(s->value), e) == 0) return wordrec(s->value);
  return nullptr;
}

NodeRec* nodesetfind(NodeSet& set, FormMemo& memo, const NodeRec* e) {
  if (memberslot(set, e)) return const_cast<NodeRec*>(e);
  return nodesetseek(set, e, formhash(set, memo, e));
}

NodeRec* nodesetfind(NodeSet& set, const Node& e) {
  FormMemo memo;
  return nodesetfind(set, memo, e.rec);
}

void nodesetput(NodeSet& set, FormMemo& memo, Node node) {
  if (NodeRec* old = nodesetfind(set, memo, node.rec)) {
    if (old == node.rec) return;
    nodeseterase(set, old);
  }
  uint64_t h = formhash(set, memo, node.rec);
  nodesetadd(set, h, std::move(node));
}

void nodesetadd(NodeSet& set, uint64_t hash, Node node) {
  wordroom(set.forms, 1);
  set.fresh.push_back({recword(node.rec), hash});
  wordadd(set.forms, hash, recword(node.rec));
  nodegive(node);  // the set's reference
}

void nodesetput(NodeSet& set, Node node) {
  FormMemo memo;
  nodesetput(set, memo, std::move(node));
}

void nodeseterase(NodeSet& set, NodeRec* member) {
  settle(set);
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

void nodesetkeep(NodeSet& set, bool (*keep)(NodeRec* member)) {
  NodeSet kept;
  // The set's reference of a kept member passes to the new set. The members
  // lie all over memory in the order of the table: each is asked for a few
  // places ahead, so that its record is on the way by the time keep reads it.
  constexpr size_t ahead = 8;
  auto sort = [&](WordSlot& m, const WordSlot* next) {
    if (next->key) __builtin_prefetch(wordrec(next->key));
    NodeRec* r = wordrec(m.key);
    if (keep(r))
      kept.fresh.push_back(m);
    else
      nodefree(r);
    m = {0, 0};
  };
  for (size_t i = 0, n = set.members.slots ? set.members.mask + 1 : 0; i < n; ++i)
    if (set.members.slots[i].key) sort(set.members.slots[i], &set.members.slots[std::min(i + ahead, n - 1)]);
  for (size_t i = 0, n = set.fresh.size(); i < n; ++i) sort(set.fresh[i], &set.fresh[std::min(i + ahead, n - 1)]);
  wordfree(set.members);
  wordfree(set.forms);
  std::vector<WordSlot>().swap(set.fresh);
  wordroom(kept.forms, kept.fresh.size());
  for (const WordSlot& m : kept.fresh) wordadd(kept.forms, m.value, m.key);
  set = std::move(kept);
}

void nodesetroom(NodeSet& set, size_t more) {
  wordroom(set.forms, more);
  // Grown in proportion, so that many small terms added one after another
  // do not copy the list each time.
  size_t need = set.fresh.size() + more;
  if (need > set.fresh.capacity()) set.fresh.reserve(std::max(need, 2 * set.fresh.capacity()));
}

size_t nodesetsize(const NodeSet& set) { return set.members.used + set.fresh.size(); }
