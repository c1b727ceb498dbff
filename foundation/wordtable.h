// WordTable: a hash table of word pairs, for the sets and memos that are
// looked up by a record's identity or by a hash computed elsewhere (node
// sharing keys its set by a hash of each node's structure).
//
// Open addressing with linear probing, kept at most half full. A key of 0
// marks an empty slot, so keys are never 0. One key may stand in several
// slots: a look-up visits the slots of its key in turn (wordfind, then
// wordnext) and the caller tells them apart by their values. Erasure moves
// the slots that follow back into the gap, so no markers of erased slots
// pile up; a slot pointer is valid until the next change of the table.
//
// The table owns only its slots: words that stand for records are the
// caller's to hold and release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct WordSlot {
  uint64_t key;  // 0: empty
  uint64_t value;
};

class WordTable {
 public:
  WordTable() = default;
  WordTable(const WordTable&) = delete;
  WordTable& operator=(const WordTable&) = delete;
  WordTable(WordTable&& other) noexcept : slots(std::move(other.slots)), mask(other.mask), used(other.used) {
    other.mask = other.used = 0;
  }
  WordTable& operator=(WordTable&& other) noexcept {
    slots = std::move(other.slots);
    mask = other.mask;
    used = other.used;
    other.mask = other.used = 0;
    return *this;
  }

  std::unique_ptr<WordSlot[]> slots;
  size_t mask = 0;  // slot count - 1; the count is a power of two, or 0
  size_t used = 0;
};

// A well-spread hash of a word: the home slot of a key comes from it, so
// keys that differ in a few bits (addresses) spread over the table.
inline uint64_t wordmix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9u;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebu;
  x ^= x >> 31;
  return x;
}

// The first slot holding key, or null.
inline WordSlot* wordfind(const WordTable& t, uint64_t key) {
  if (!t.used) return nullptr;
  for (size_t i = wordmix(key) & t.mask;; i = (i + 1) & t.mask) {
    WordSlot* s = &t.slots[i];
    if (s->key == key) return s;
    if (!s->key) return nullptr;
  }
}

// Asks for the slot where a look-up of key starts to be brought into the
// cache, for a look-up a little later. A prefetch never faults, so an empty
// table (no slots, mask 0) needs no test.
inline void wordnear(const WordTable& t, uint64_t key) {
  const WordSlot* home = t.slots.get() + (wordmix(key) & t.mask);
  __builtin_prefetch(home);
}

// The next slot after s holding s's key, or null.
inline WordSlot* wordnext(const WordTable& t, const WordSlot* s) {
  uint64_t key = s->key;
  for (size_t i = (static_cast<size_t>(s - t.slots.get()) + 1) & t.mask;; i = (i + 1) & t.mask) {
    WordSlot* n = &t.slots[i];
    if (n->key == key) return n;
    if (!n->key) return nullptr;
  }
}

// Adds the pair (key, value), key not 0, beside any slots the key has.
void wordadd(WordTable& t, uint64_t key, uint64_t value);
// Adds n pairs at once, in the order of their home slots rather than the
// order given: many pairs spread over a large table would otherwise each
// cost a miss of the cache.
void wordbulk(WordTable& t, const WordSlot* pairs, size_t n);
// Makes room for more further pairs, so that adding them cannot fail.
void wordroom(WordTable& t, size_t more);
// Erases the slot s; the table may shrink.
void worddrop(WordTable& t, WordSlot* s);
// Empties the table and gives back its slots.
void wordfree(WordTable& t);
