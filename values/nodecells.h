// Node handles in a CellList: each cell holds one reference.
#pragma once

#include "foundation/celllist.h"
#include "values/node.h"

inline void cellpushnode(CellList& list, Node n) { cellpush(list, reinterpret_cast<uint64_t>(nodegive(n))); }
inline void frntpushnode(CellList& list, Node n) { frntpush(list, reinterpret_cast<uint64_t>(nodegive(n))); }
// A new reference on the last or first value.
inline Node celltailnode(const CellList& list) { return nodehold(reinterpret_cast<NodeRec*>(celltail(list))); }
inline Node cellheadnode(const CellList& list) { return nodehold(reinterpret_cast<NodeRec*>(cellhead(list))); }
// Pops and hands the cell's reference to the caller.
inline Node cellpullnode(CellList& list) {
  Node n = nodetake(reinterpret_cast<NodeRec*>(celltail(list)));
  cellpull(list);
  return n;
}
inline Node frntpullnode(CellList& list) {
  Node n = nodetake(reinterpret_cast<NodeRec*>(cellhead(list)));
  frntpull(list);
  return n;
}
// Destroys a list of node values: releases each handle, first to last.
void cellfree(CellList& list);
