#include "values/nodemaps.h"

#include <utility>

Node& mapnodeput(NodeMap& map, Text key) {
  return treeslot<TextOrder>(map, std::move(key), [] { return atomvoid(); })->elem.value;
}

void mapnodeerase(NodeMap& map, NodeMapNode* node) { treeerase(map, node); }

void mapnodecut(NodeMap& map, NodeMapNode* first, NodeMapNode* last) { treecut(map, first, last); }

void mapnodedrop(NodeMapNode* node) { treekill(node); }

void mapnodefree(NodeMap& map) {
  treekill(map);
  map = nullptr;
}

NodeMap mapnodecopy(const NodeMapNode* node) { return treecopy(node); }

void mapnodeclear(TreePair<Text, Node>& elem) {
  elem.value = nodenone();
  elem.key = Text();
}

NodeSetNode* nodesetfind(NodeSet map, Node key) { return treefind<NodeOrder>(map, key); }

NodeSetNode* nodesetput(NodeSet& map, Node node) {
  NodeSetNode* parent;
  int side;
  NodeSetNode* found = treeseek<NodeOrder>(map, node, &parent, &side);
  if (found) {
    nodeassign(found->elem, node);
    return found;
  }
  NodeSetNode* x = treenode(std::move(node));
  treelink(map, parent, side, x);
  return x;
}

void nodeseterase(NodeSet& map, NodeSetNode* node) { treeerase(map, node); }

void nodesetfree(NodeSet& map) {
  treekill(map);
  map = nullptr;
}
