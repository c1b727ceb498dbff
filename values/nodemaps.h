// The node-valued instance of the ordered container (foundation/treemap.h):
// the Text to Node map (the definitions table, the prelude copy and the
// loaders' local maps). The set of shared nodes is values/nodeset.h.
//
// Every find and insert takes its key over. mapfind, mapabove and mapbelow
// of foundation/textmaps.h serve the Text to Node map as well.
#pragma once

#include "foundation/text.h"
#include "foundation/textmaps.h"
#include "foundation/treemap.h"
#include "values/node.h"

// ---- Text to Node map -----------------------------------------------------

using NodeMapNode = TreeNode<TreePair<Text, Node>>;
using NodeMap = TreeMap<TreePair<Text, Node>>;

// Map slot: the value of key, inserting a fresh empty atom when absent; a
// key already present is released.
Node& mapnodeput(NodeMap& map, Text key);
void mapnodeerase(NodeMap& map, NodeMapNode* node);
// Erases [first, last); last null means to the end.
void mapnodecut(NodeMap& map, NodeMapNode* first, NodeMapNode* last);
void mapnodedrop(NodeMapNode* node);
void mapnodefree(NodeMap& map);
// A new map holding a copy of the subtree at node.
NodeMap mapnodecopy(const NodeMapNode* node);
// Releases an element in place, the Node first, then the Text; the element
// is left holding no node and the empty Text.
void mapnodeclear(TreePair<Text, Node>& elem);
