// Values of the data forms applied as functions. Each takes exactly one
// argument and mostly unfolds into the combinator shapes programs take
// apart: a pair (V x y), list cells of "J" ending in "K", trees of bits.
//
//   vector h, argument a    "Z": the list of its slots; the empty vector and
//                           a natural n below 2^26: a new vector of n empty
//                           slots; an index (negative counts from the end):
//                           "K" when that slot is filled, "H" when empty;
//                           anything else "Z"
//   decimal number          (V first-digit rest), the argument dropped: the
//                           numeral cell the atom stands for
//   text h, argument a      the empty text: (a (X J) K); "G": (V head last);
//                           otherwise (a (X J) list), list its "J" tree
//   byte string             empty: "Z"; one byte: its tree of eight bits;
//                           else (V first-part last-part)
//   real h, argument a      (bits a), bits the tree of its 64 bits
//
// All take borrowed records and answer a new reference.
#pragma once

#include "values/node.h"

NodeRec* crayrule(NodeRec* h, NodeRec* a);
NodeRec* decirule(NodeRec* h);
NodeRec* brakrule(NodeRec* h, NodeRec* a);
NodeRec* blobrule(NodeRec* h);
NodeRec* realrule(NodeRec* h, NodeRec* a);
