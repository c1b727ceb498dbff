/*
 * Each push links a new cell to its neighbour at one end, and each pull unlinks one and deletes
 * it, so first and last stay null together exactly when the list is empty. The peeks and pulls
 * need a non-empty list; chainfree is what the destructor and the move assignment call.
 */
#include "foundation/celllist.h"

#include "foundation/must.h"

void cellpush(CellList& list, uint64_t value) {
  Cell* cell = new Cell{value, list.last, nullptr};
  if (list.last) {
    list.last->next = cell;
  } else {
    list.first = cell;
  }
  list.last = cell;
}

void frntpush(CellList& list, uint64_t value) {
  Cell* cell = new Cell{value, nullptr, list.first};
  if (list.first) {
    list.first->prev = cell;
  } else {
    list.last = cell;
  }
  list.first = cell;
}

uint64_t celltail(const CellList& list) {
  MUST(list.last != nullptr);
  return list.last->value;
}

uint64_t cellhead(const CellList& list) {
  MUST(list.first != nullptr);
  return list.first->value;
}

Cell* cellfront(const CellList& list) {
  MUST(list.first != nullptr);
  return list.first;
}

void cellpull(CellList& list) {
  MUST(list.last != nullptr);
  Cell* cell = list.last;
  list.last = cell->prev;
  if (list.last) {
    list.last->next = nullptr;
  } else {
    list.first = nullptr;
  }
  delete cell;
}

void frntpull(CellList& list) {
  MUST(list.first != nullptr);
  Cell* cell = list.first;
  list.first = cell->next;
  if (list.first) {
    list.first->prev = nullptr;
  } else {
    list.last = nullptr;
  }
  delete cell;
}

void chainfree(CellList& list) {
  for (Cell* cell = list.first; cell;) {
    // Read before the delete, since the cell cannot be touched after it.
    Cell* next = cell->next;
    delete cell;
    cell = next;
  }
  list.first = list.last = nullptr;
}
