// NodeSet: the set of shared nodes, no two of them structurally equal
// (nodecmpr), each held by one reference of the set.
//
// A member is found by its structure through a hash of that structure,
// computed bottom-up (an atom's from its payload bytes, a pair's from its
// children's hashes), and each candidate of the hash is confirmed with the
// structural order; it is also found as a record of its own. Looking a term
// up therefore costs a walk over its part that is not yet shared, however
// deep it is, and a term already shared is answered at once. The set has no
// order: nothing that programs see depends on how it is kept.
//
// The hash of a member is kept with it, so a stored vector whose slots a
// program changes afterwards is still found as its own record and erased,
// while its new contents are not found by structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/wordtable.h"
#include "values/node.h"

class NodeSet {
 public:
  NodeSet() = default;
  NodeSet(const NodeSet&) = delete;
  NodeSet& operator=(const NodeSet&) = delete;
  NodeSet(NodeSet&& other) noexcept = default;
  NodeSet& operator=(NodeSet&& other) noexcept;
  ~NodeSet();

  WordTable forms;    // structural hash to member record
  WordTable members;  // member record to its structural hash
  // Members added and not yet in members, each with its hash, in the order
  // they came. Sharing a large term adds a member for most of its parts, in
  // the order they were made, and the checker then keeps only a few of
  // them: kept here until a look-up by record needs them, they are visited
  // in that order, and never placed one by one all over a large table.
  std::vector<WordSlot> fresh;
};

// The structural hashes of the records one walk meets: a member's is kept
// by the set; every other record's is remembered here, so that a term whose
// parts are shared by several parents is hashed once per record. The
// records must stay alive while the memo is used.
struct FormMemo {
  WordTable seen;
};

// The structural hash of e. Here and below, a record handed in is borrowed
// from a holder of its own (the set's reference alone does not do).
uint64_t formhash(NodeSet& set, FormMemo& memo, const NodeRec* e);

// The records of a term in post-order, left part first, for a walk that
// visits every part of a term once: each with its structural hash, the
// number of entries its part takes, and the entry where its parts are
// listed. A member, an atom, and a pair met before in the term (then listed
// where it was met first) take one entry.
struct FormEntry {
  NodeRec* rec;
  uint64_t hash;
  size_t size;
  size_t whole;
};
struct FormList {
  std::vector<FormEntry> entries;
  size_t pairs = 0;  // entries of pairs listed where they were met first
};
FormList formlist(NodeSet& set, NodeRec* term);

// The member structurally equal to e, whose structural hash is given, or
// null; the member is borrowed from the set.
NodeRec* nodesetseek(NodeSet& set, const NodeRec* e, uint64_t hash);
// The member structurally equal to e, or null; the member is borrowed from
// the set.
NodeRec* nodesetfind(NodeSet& set, FormMemo& memo, const NodeRec* e);
NodeRec* nodesetfind(NodeSet& set, const Node& e);
// Adds node (taken over) as a member; a member equal to it is replaced.
void nodesetput(NodeSet& set, FormMemo& memo, Node node);
void nodesetput(NodeSet& set, Node node);
// Adds node (taken over), whose structural hash is given and which no
// member equals, without looking for one.
void nodesetadd(NodeSet& set, uint64_t hash, Node node);
// Erases the member record and releases the set's reference on it.
void nodeseterase(NodeSet& set, NodeRec* member);
// Erases every member.
void nodesetfree(NodeSet& set);
size_t nodesetsize(const NodeSet& set);

// Keeps the members for which keep(member) holds and erases the others,
// the set built afresh at the size the kept ones need.
void nodesetkeep(NodeSet& set, bool (*keep)(NodeRec* member));
// Makes room for more further members, so that the tables do not grow
// again and again while a large term is added.
void nodesetroom(NodeSet& set, size_t more);

// Calls each(member) for every member, in no particular order; the set must
// not change meanwhile.
template <class Each>
void nodeseteach(const NodeSet& set, Each each) {
  for (size_t i = 0; set.members.slots && i <= set.members.mask; ++i)
    if (uint64_t r = set.members.slots[i].key) each(reinterpret_cast<NodeRec*>(r));
  for (const WordSlot& m : set.fresh) each(reinterpret_cast<NodeRec*>(m.key));
}
