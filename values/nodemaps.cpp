/*
 * Thin wrappers binding the generic ordered-tree routines to the Text-to-Node map, each forwarding
 * its arguments unchanged; only insertion adds anything, supplying an empty atom as a new key's
 * value.
 */
#include "values/nodemaps.h"

#include <utility>

Node& mapnodeput(NodeMap& map, Text key) {
  return treeslot<TextOrder>(map.root, std::move(key), [] { return atomvoid(); })->elem.value;
}

void mapnodeerase(NodeMap& map, NodeMapNode* node) { treeerase(map.root, node); }

void mapnodecut(NodeMap& map, NodeMapNode* first, NodeMapNode* last) { treecut(map.root, first, last); }

void mapnodedrop(NodeMapNode* node) { treekill(node); }

void mapnodefree(NodeMap& map) { treeclear(map); }

NodeMap mapnodecopy(const NodeMapNode* node) { return NodeMap(treecopy(node)); }

void mapnodeclear(TreePair<Text, Node>& elem) {
  elem.value = nodenone();
  elem.key = Text();
}
