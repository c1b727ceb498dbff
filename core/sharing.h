// Node sharing: after checking, structurally equal subterms across all
// definitions become one and the same node, kept in NodeSet (core/tables.h),
// so that memory stays small and identity stands for equality. The first
// representative of a structure stays the representative.
#pragma once

#include "values/node.h"

// The shared representative of term (taken over): the stored node equal to
// it, or the term built from stored children and stored itself.
Node nodeshare(Node term);
// Withdraws term's subterms (term taken over) from NodeSet, outermost
// first, stopping at subterms in normal form (those stay shared) and at
// subterms not stored.
void nodeunshare(Node term);
// Withdraws the atom (borrowed) from NodeSet before its bytes change in
// place, with every stored pair above it: NodeSet finds its members by a
// hash of their content, and those would no longer be found by what they
// hold once the bytes change. Nothing happens when the atom is not the
// stored representative of its bytes.
void atomunshare(const Node& atom);
