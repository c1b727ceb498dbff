// CellList: a doubly linked list of one-word values, used as a stack or a
// double-ended queue of positions, bytes and node handles. There is no size
// field: users test for emptiness and walk it when they need a count.
//
// The list owns its cells and frees them when it goes; it is moved, never
// copied. Its values are plain words: a list whose values own something
// (values/nodecells.h) is a type of its own that releases them.
#pragma once

#include <cstdint>

struct Cell {
  uint64_t value;
  Cell* prev;  // toward first, null at the first cell
  Cell* next;  // toward last, null at the last cell
};

struct CellList;
// Frees every cell, first to last, and leaves the list empty.
void chainfree(CellList& list);

struct CellList {
  CellList() noexcept = default;
  CellList(CellList&& other) noexcept : first(other.first), last(other.last) { other.first = other.last = nullptr; }
  CellList& operator=(CellList&& other) noexcept {
    chainfree(*this);
    first = other.first;
    last = other.last;
    other.first = other.last = nullptr;
    return *this;
  }
  CellList(const CellList&) = delete;
  CellList& operator=(const CellList&) = delete;
  ~CellList() { chainfree(*this); }

  Cell* first = nullptr;
  Cell* last = nullptr;
};

inline bool cellnone(const CellList& list) { return list.first == nullptr; }

void cellpush(CellList& list, uint64_t value);   // at the end
void frntpush(CellList& list, uint64_t value);   // at the front
uint64_t celltail(const CellList& list);         // the last value
uint64_t cellhead(const CellList& list);         // the first value
Cell* cellfront(const CellList& list);           // the first cell
void cellpull(CellList& list);                   // drops the last cell
void frntpull(CellList& list);                   // drops the first cell
