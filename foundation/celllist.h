// CellList: a doubly linked list of one-word values, used as a stack or a
// double-ended queue of positions, bytes and node handles. There is no size
// field: users test for emptiness and walk it when they need a count.
#pragma once

#include <cstdint>

struct Cell {
  uint64_t value;
  Cell* prev;  // toward first, null at the first cell
  Cell* next;  // toward last, null at the last cell
};

struct CellList {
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
void chainfree(CellList& list);                  // frees every cell, first to last
