// The rules' memory of head names: what a name at the head of a redex was
// found to be, its DefTable entry and its registry entry (either possibly
// null), kept in a slot so that the next redex headed by the same atom is
// contracted without a look-up.
//
// The tree nodes stay where they are until an entry is erased, and entries
// are erased only outside an evaluation or by the run-time loaders "load"
// and "road"; every evaluation's start and every call of those two
// therefore begin a new generation (namefresh), and a slot of an older one
// is not used. A slot is keyed by the atom record; since a record can be
// released and its memory made into another atom, a hit is confirmed by the
// name itself: by the first namewords words of the atom's payload as the
// slot found them, which every record's memory holds (values/recstore.h:
// no block is smaller than recsmall), then, for a name that does not end
// within them, by the rest of its bytes.
//
// A name of one byte, as the truth atoms "K" and "H" the relations answer
// afresh and the operator constants, has a slot of its own, keyed by the
// byte: the byte is the whole name, so a hit needs only the generation.
//
// A slot also keeps what the rules (core/rules.cpp) prepared for the name:
// the definition's body prepared for substitution, made at the first
// expansion for the value the entry then holds: that value stays alive and
// unchanged while the entry holds it, and within one generation the entry
// of a name with parameters is never given another. The same holds for the
// value a constant keeps once it is done: no memo frame is opened for it
// again within the generation, so a slot remembers it and answers it at
// once.
//
// The hit test is inline: the rules ask it at nearly every contraction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/bodycode.h"
#include "core/registry.h"
#include "core/subst.h"
#include "foundation/text.h"
#include "values/node.h"
#include "values/nodeinfo.h"
#include "values/nodemaps.h"
#include "values/recstore.h"

inline constexpr size_t namewords = 2;
static_assert(sizeof(NodeRec) + namewords * 8 <= recsmall, "the words a slot confirms lie in every record");

struct NameSlot {
  const NodeRec* atom = nullptr;
  uint64_t gen = 0;
  uint64_t words[namewords] = {};  // the atom's first payload words
  bool longname = false;           // its 0 byte lies beyond them
  NodeMapNode* def = nullptr;
  BuiltinNode* builtin = nullptr;
  bool loads = false;
  // What the rules prepared for the entry, which namefill keeps while the
  // slot is refilled for the same entry within its generation.
  const NodeRec* planned = nullptr;  // the value the plan was made for
  int binders = -1;                  // its parameters; -1: none prepared
  uint8_t order[aritymost];          // their letters - "a", outermost first
  SubstPlan plan;
  CodeOwner code;                 // with the plan, the body's code or none
  const NodeRec* kept = nullptr;  // a constant's value, found done
};

// The generation of the memory: whatever was learnt of the names in an
// older one may no longer hold (compiled bodies, core/bodycode.h, are valid
// in the one they were made in).
inline uint64_t namegen();
// Begins a new generation: called wherever an evaluation starts, since
// DefTable may have changed in between, and after every run-time load.
inline void namefresh();
// The slot of the atom h, whose payload is p.
inline NameSlot& nameslot(const NodeRec* h, const unsigned char* p);

// The memory itself, reached only through the three functions above.
class NameMemory {
  static constexpr size_t slotcount = 512;
  static inline NameSlot slots[slotcount];  // by the atom's address
  static inline NameSlot byteslots[256];    // the names of one byte, by the byte
  static inline uint64_t gen = 1;
  friend uint64_t namegen();
  friend void namefresh();
  friend NameSlot& nameslot(const NodeRec* h, const unsigned char* p);
};

inline uint64_t namegen() { return NameMemory::gen; }
inline void namefresh() { ++NameMemory::gen; }
inline NameSlot& nameslot(const NodeRec* h, const unsigned char* p) {
  if (p[1] == 0) return NameMemory::byteslots[p[0]];
  return NameMemory::slots[(reinterpret_cast<uintptr_t>(h) >> 4) % NameMemory::slotcount];
}

// Whether the name p (its final 0 included) is the key's.
bool samename(const Text& key, const unsigned char* p);

inline uint64_t nameword(const unsigned char* p, size_t i) {
  uint64_t w;
  std::memcpy(&w, p + 8 * i, sizeof w);
  return w;
}

// Whether the slot's atom, found at the address h again, still holds the
// name the slot was filled for.
inline bool namesame(const NameSlot& slot, const unsigned char* p) {
  for (size_t i = 0; i < namewords; ++i)
    if (nameword(p, i) != slot.words[i]) return false;
  return !slot.longname || samename(slot.def ? slot.def->elem.key : slot.builtin->elem.key, p);
}

// The slot of the atom h when it holds h's entries, else null. A slot is
// only ever filled for an atom the rules read as a name, and a hit means
// the same bytes, so a hit also tells that h is a name.
inline NameSlot* namehit(const NodeRec* h) {
  const unsigned char* p = atombyts(h);
  NameSlot& slot = nameslot(h, p);
  if (slot.gen != namegen()) return nullptr;
  if (p[1] != 0 && (slot.atom != h || !namesame(slot, p))) return nullptr;
  return &slot;
}

// The entries of the head name h, looked up and kept in its slot; answers
// the slot, or null when h has none.
NameSlot* namefill(const NodeRec* h, NodeMapNode*& def, BuiltinNode*& builtin, bool& loads);

// The entries of the head name h; answers its slot, or null when it has
// none. A hit is answered inline.
inline NameSlot* namefind(const NodeRec* h, NodeMapNode*& def, BuiltinNode*& builtin, bool& loads) {
  NameSlot* slot = namehit(h);
  if (!slot) return namefill(h, def, builtin, loads);
  def = slot->def;
  builtin = slot->builtin;
  loads = slot->loads;
  return slot;
}
