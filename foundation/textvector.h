// TextVector: a growable array of Text handles with checked access, range
// erase and merge sort. The vector holds one reference on each item and
// releases them, with its array, when it goes; it is moved, never copied.
#pragma once

#include <cstdint>

#include "foundation/text.h"

struct TextVector;
// Releases every item and frees the array; the vector is left empty.
void listfree(TextVector& v);

struct TextVector {
  TextVector() noexcept = default;
  TextVector(TextVector&& other) noexcept : size(other.size), items(other.items), capacity(other.capacity) {
    other.size = other.capacity = 0;
    other.items = nullptr;
  }
  TextVector& operator=(TextVector&& other) noexcept {
    listfree(*this);
    size = other.size;
    items = other.items;
    capacity = other.capacity;
    other.size = other.capacity = 0;
    other.items = nullptr;
    return *this;
  }
  TextVector(const TextVector&) = delete;
  TextVector& operator=(const TextVector&) = delete;
  ~TextVector() { listfree(*this); }

  int64_t size = 0;        // items in use
  Text* items = nullptr;   // capacity slots, the first size of them live
  int64_t capacity = 0;
};

// A position: the vector, its items array as it was when the position was
// taken, and an index. Erasing with a position taken before the array moved
// is an assertion failure.
struct ListSpot {
  TextVector* vector;
  Text* items;
  int64_t index;
};

inline ListSpot listspot(TextVector& v, int64_t index) { return ListSpot{&v, v.items, index}; }

// Appends a copy of t, doubling the capacity when full (0 becomes 1).
void listpush(TextVector& v, const Text& t);
// Item i (borrowed slot); 0 <= i < size.
Text& listitem(TextVector& v, int64_t i);
// Erases the items [first, last), moving the later ones down.
void listdrop(TextVector& v, ListSpot first, ListSpot last);
// Sorts by less with mergsort. Of two items that compare equal, the one from
// the later half of a merge goes first: the sort is not stable.
void listsort(TextVector& v, bool (*less)(const Text&, const Text&));
void mergsort(TextVector& scratch, TextVector& v, bool (*less)(const Text&, const Text&), int64_t start,
              int64_t count);
