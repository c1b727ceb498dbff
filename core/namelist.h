// NameList: a sorted set of names built from nodes themselves. The empty
// list is the atom "()"; a list is a pair (head rest) whose head is a name
// atom and whose rest is again a list. Heads stand in strictly ascending
// order of their texts (unsigned bytes, a proper prefix first). Any atom
// where a list is expected ends the list.
//
// Lists are persistent: an operation builds new cells for the part it
// changes and shares the rest. Every operation takes its Node arguments over
// and returns a new reference; names are always compared by text, never by
// node.
#pragma once

#include <cstdint>
#include <vector>

#include "values/node.h"

Node listnull();
Node listone(Node name);
// The list of the given name atoms, borrowed, of distinct texts, in any
// order.
Node listfrom(std::vector<NodeRec*>& names);
// The sorted union; where both hold a name, a's head node is kept.
Node listmerg(Node a, Node b);
bool listhas(Node list, Node name);
// The list without the name; the same list when the name is absent.
Node listcut(Node list, Node name);
int64_t listsize(Node list);
// The list with the name in its place; the same list when already there.
Node listadd(Node list, Node name);
