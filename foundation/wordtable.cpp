#include "foundation/wordtable.h"

#include <bit>
#include <vector>

#include "foundation/must.h"

namespace {

void place(WordSlot* slots, size_t mask, uint64_t key, uint64_t value) {
  size_t i = wordmix(key) & mask;
  while (slots[i].key) i = (i + 1) & mask;
  slots[i] = {key, value};
}

size_t slotcount(const WordTable& t) { return t.slots ? t.mask + 1 : 0; }

void resize(WordTable& t, size_t count) {
  std::unique_ptr<WordSlot[]> slots(new WordSlot[count]());
  for (size_t i = 0, n = slotcount(t); i < n; ++i)
    if (t.slots[i].key) place(slots.get(), count - 1, t.slots[i].key, t.slots[i].value);
  t.slots = std::move(slots);
  t.mask = count - 1;
}

}  // namespace

void wordroom(WordTable& t, size_t more) {
  size_t count = slotcount(t);
  if (2 * (t.used + more) <= count) return;
  size_t grown = count ? count : 16;
  while (2 * (t.used + more) > grown) grown *= 2;
  resize(t, grown);
}

void wordadd(WordTable& t, uint64_t key, uint64_t value) {
  MUST(key != 0);
  wordroom(t, 1);
  place(t.slots.get(), t.mask, key, value);
  ++t.used;
}

void wordbulk(WordTable& t, const WordSlot* pairs, size_t n) {
  wordroom(t, n);
  size_t count = t.mask + 1;
  // Sorted by the high bits of the home slot into groups of about 64 slots,
  // one pass to count and one to place, then added group by group, each
  // over a stretch of the table that the cache holds.
  int bits = 0;
  while ((count >> bits) > 64 && bits < 12) ++bits;
  if (n < 1024 || bits == 0) {
    for (size_t i = 0; i < n; ++i) wordadd(t, pairs[i].key, pairs[i].value);
    return;
  }
  int shift = std::countr_zero(count) - bits;
  std::vector<size_t> starts((size_t{1} << bits) + 1);
  for (size_t i = 0; i < n; ++i) ++starts[((wordmix(pairs[i].key) & t.mask) >> shift) + 1];
  for (size_t g = 1; g < starts.size(); ++g) starts[g] += starts[g - 1];
  std::vector<WordSlot> sorted(n);
  for (size_t i = 0; i < n; ++i) {
    MUST(pairs[i].key != 0);
    sorted[starts[(wordmix(pairs[i].key) & t.mask) >> shift]++] = pairs[i];
  }
  for (const WordSlot& s : sorted) place(t.slots.get(), t.mask, s.key, s.value);
  t.used += n;
}

void worddrop(WordTable& t, WordSlot* s) {
  size_t hole = static_cast<size_t>(s - t.slots.get());
  MUST(hole <= t.mask && s->key);
  // Every slot up to the next empty one that may move back into the hole
  // (its home does not lie between the hole and itself) does, and leaves
  // its own place as the new hole.
  for (size_t i = (hole + 1) & t.mask; t.slots[i].key; i = (i + 1) & t.mask) {
    size_t home = wordmix(t.slots[i].key) & t.mask;
    if (((i - home) & t.mask) >= ((i - hole) & t.mask)) {
      t.slots[hole] = t.slots[i];
      hole = i;
    }
  }
  t.slots[hole] = {0, 0};
  --t.used;
  // A table that has lost most of its pairs gives the room back.
  size_t count = slotcount(t);
  if (count > 16 && 8 * t.used < count) resize(t, count / 2);
}

void wordfree(WordTable& t) {
  t.slots.reset();
  t.mask = 0;
  t.used = 0;
}
