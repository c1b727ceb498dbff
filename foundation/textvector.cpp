/*
 * Storage and operations for TextVector. Its slots come from raw operator new, so only the first
 * size of them hold constructed Text. Every routine here constructs, moves and destroys items by
 * hand to keep that true. listsort copies the items into a scratch vector, and mergsort merges
 * through it.
 */
#include "foundation/textvector.h"

#include <new>
#include <utility>

namespace {

Text* slotsmake(int64_t n) { return static_cast<Text*>(::operator new(static_cast<size_t>(n) * sizeof(Text))); }

void slotsfree(Text* items) { ::operator delete(items); }

}  // namespace

void listpush(TextVector& v, const Text& t) {
  Text keep = t;  // t may be an item of v itself, which the growth moves
  if (v.size == v.capacity) {
    int64_t wide = v.capacity ? 2 * v.capacity : 1;
    Text* grown = slotsmake(wide);
    for (int64_t i = 0; i < v.size; ++i) {
      new (&grown[i]) Text(std::move(v.items[i]));
      // Moved-from items are destroyed before the raw array is released, since operator delete
      // runs no destructors.
      v.items[i].~Text();
    }
    slotsfree(v.items);
    v.items = grown;
    v.capacity = wide;
  }
  new (&v.items[v.size]) Text(std::move(keep));
  ++v.size;
}

Text& listitem(TextVector& v, int64_t i) {
  MUST(i >= 0);
  MUST(i < v.size);
  return v.items[i];
}

void listdrop(TextVector& v, ListSpot first, ListSpot last) {
  // A position taken before a reallocation carries the old array and fails here.
  MUST(first.items == v.items);
  MUST(last.items == v.items);
  MUST(first.index <= last.index);
  if (first.index == last.index) return;
  MUST(first.index >= 0);
  MUST(last.index <= v.size);
  int64_t gap = last.index - first.index;
  // Dropping [1, 3) of five items gives gap 2: items 3 and 4 move to slots 1 and 2, the old slots
  // 3 and 4 are destroyed, and size becomes 3.
  for (int64_t i = last.index; i < v.size; ++i) v.items[i - gap] = std::move(v.items[i]);
  for (int64_t i = v.size - gap; i < v.size; ++i) v.items[i].~Text();
  v.size -= gap;
}

void mergsort(TextVector& scratch, TextVector& v, bool (*less)(const Text&, const Text&), int64_t start,
              int64_t count) {
  if (count < 2) return;
  MUST(scratch.size == v.size);
  MUST(start >= 0);
  MUST(count <= v.size - start);
  int64_t half = count / 2, mid = start + half, end = start + count;
  mergsort(scratch, v, less, start, half);
  mergsort(scratch, v, less, mid, count - half);
  int64_t i = start, j = mid;
  for (int64_t k = start; k < end; ++k) {
    // The left item is taken only when strictly less, so of two equal items the right one goes
    // first.
    if (j == end || (i < mid && less(v.items[i], v.items[j])))
      scratch.items[k] = v.items[i++];
    else
      scratch.items[k] = v.items[j++];
  }
  for (int64_t k = start; k < end; ++k) v.items[k] = scratch.items[k];
}

void listsort(TextVector& v, bool (*less)(const Text&, const Text&)) {
  TextVector scratch;
  scratch.items = v.size ? slotsmake(v.size) : nullptr;
  scratch.capacity = v.size;
  for (int64_t i = 0; i < v.size; ++i) {
    // Slots are constructed before assignment because mergsort copy-assigns into them; scratch's
    // destructor releases them on return.
    new (&scratch.items[i]) Text();
    scratch.items[i] = v.items[i];
  }
  scratch.size = v.size;
  mergsort(scratch, v, less, 0, v.size);
}

void listfree(TextVector& v) {
  for (int64_t i = 0; i < v.size; ++i) v.items[i].~Text();
  slotsfree(v.items);
  v.items = nullptr;
  v.size = 0;
  v.capacity = 0;
}
