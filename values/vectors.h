// Vectors: a fixed-length array of values held in one atom, the byte 10
// followed by one unaligned 8-byte slot per element. A slot is a raw NodeRec
// pointer owning one reference, or null for an empty slot; the slot count is
// the header's 26-bit length field. Storing the atom "U" empties a slot and
// reading an empty slot gives a new atom "Z".
//
// Vectors are values: the one operation that writes into a vector, crayput,
// is for a vector its caller holds alone or a fresh copy. Every maker
// checks the slot limit as an invariant; the built-ins test it first and
// answer "Z" for a vector that would not fit.
#pragma once

#include <cstdint>

#include "values/node.h"

// The most slots a vector holds: the slot count lives in the header's
// length field.
inline constexpr int64_t craymost = nodelenglimit - 1;

// A new vector of n empty slots, 0 <= n <= craymost.
Node craynone(int64_t n);

// New vectors: v's slots then x; x then v's slots; a's slots then b's.
Node crayplus(Node v, Node x);
Node crayadds(Node x, Node v);
Node crayjoin(Node a, Node b);
// A new vector holding the same slots.
Node craycopy(Node v);

// A new reference to slot i (0 <= i < n, checked), "Z" for an empty slot.
Node crayslot(Node v, int64_t i);
// Stores x in slot i (0 <= i < n, checked) in place; the atom "U" empties it.
void crayput(Node v, int64_t i, const Node& x);
// Fills the still empty slot i of a vector being built with x as it is,
// which gains a reference; null leaves the slot empty.
void crayfill(NodeRec* v, int64_t i, NodeRec* x);

// Checks that the node is a vector.
void craycheck(Node v);
// The list ((J s0) ((J s1) ... K)) of the slot values, "Z" for empty slots.
Node craylist(Node v);

// The same on borrowed records: the slot count and the raw slot i.
inline int64_t craysize(const NodeRec* v) { return nodeleng(v); }
NodeRec* crayraw(const NodeRec* v, int64_t i);
