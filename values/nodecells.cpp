/*
 * Walks the cell chain, releasing each held node reference and deleting its cell.
 */
#include "values/nodecells.h"

void cellfree(NodeCells& list) {
  CellList& cells = list.cells;
  for (Cell* cell = cells.first; cell;) {
    // Read before the cell is deleted.
    Cell* next = cell->next;
    nodefree(reinterpret_cast<NodeRec*>(cell->value));
    delete cell;
    cell = next;
  }
  cells.first = cells.last = nullptr;
}
