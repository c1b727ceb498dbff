#include "values/nodecells.h"

void cellfree(CellList& list) {
  for (Cell* cell = list.first; cell;) {
    Cell* next = cell->next;
    nodefree(reinterpret_cast<NodeRec*>(cell->value));
    delete cell;
    cell = next;
  }
  list.first = list.last = nullptr;
}
