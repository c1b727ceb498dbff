// Node handles in a CellList: each cell holds one reference, which the list
// releases with the cell.
#pragma once

#include "foundation/celllist.h"
#include "values/node.h"

struct NodeCells;
// Destroys a list of node values: releases each handle, first to last, and
// leaves the list empty.
void cellfree(NodeCells& list);

struct NodeCells {
  NodeCells() noexcept = default;
  NodeCells(NodeCells&& other) noexcept = default;
  NodeCells& operator=(NodeCells&& other) noexcept {
    cellfree(*this);
    cells = static_cast<CellList&&>(other.cells);
    return *this;
  }
  ~NodeCells() { cellfree(*this); }

  CellList cells;  // each value a NodeRec* owning one reference
};

inline bool cellnone(const NodeCells& list) { return cellnone(list.cells); }
inline void cellpushnode(NodeCells& list, Node n) { cellpush(list.cells, reinterpret_cast<uint64_t>(nodegive(n))); }
inline void frntpushnode(NodeCells& list, Node n) { frntpush(list.cells, reinterpret_cast<uint64_t>(nodegive(n))); }
// A new reference on the last or first value.
inline Node celltailnode(const NodeCells& list) { return nodehold(reinterpret_cast<NodeRec*>(celltail(list.cells))); }
inline Node cellheadnode(const NodeCells& list) { return nodehold(reinterpret_cast<NodeRec*>(cellhead(list.cells))); }
// Pops and hands the cell's reference to the caller.
inline Node cellpullnode(NodeCells& list) {
  Node n = nodetake(reinterpret_cast<NodeRec*>(celltail(list.cells)));
  cellpull(list.cells);
  return n;
}
inline Node frntpullnode(NodeCells& list) {
  Node n = nodetake(reinterpret_cast<NodeRec*>(cellhead(list.cells)));
  frntpull(list.cells);
  return n;
}
