// Texts: the language's string value, held as bracket text. A text is a
// node of the data class: an atom "[" elements "]", or a pair (L R) of two
// texts that stands for L with R added as its one last element. Written
// out, such a pair is L without its final "]", then R's element, then "]":
// R's byte when R is the name of a byte (see bytenames.h), R's whole bracket
// text otherwise. So [ab] joined with [cd] is [ab[cd]].
//
// Pairs are written out only when something needs the bytes, and every such
// use writes them out again. Every walk here runs on explicit stacks, so a
// text joined millions of times is handled like a short one, and gives up
// at the stop flag (foundation/halting.h) where a catcher is armed.
//
// Text arguments are taken over unless said otherwise; results are new
// references.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/node.h"

// The text atom "[" + t + "]".
Node brakwrap(Text t);
// Whether the record is a text's atom: every atom that begins "[" is.
inline bool brakatom(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == '['; }
// The size of a text atom's body, which lies between its first and its last
// byte (borrowed).
inline int64_t brakbodysize(const NodeRec* r) {
  int64_t n = atomsizerec(r);
  return n > 2 ? n - 2 : 0;
}
// The text atom "[" + a + b + "]" (na and nb bytes, borrowed), each byte
// copied once. roomy: the atom is the latest of a chain of appends, and its
// record gets room for as much again (while the record store has plenty),
// which brakgrow fills in place: the chain then copies each byte a bounded
// number of times in all.
Node brakjoin(const unsigned char* a, int64_t na, const unsigned char* b, int64_t nb, bool roomy);
// The text atom t (borrowed) with the nb bytes at b added to its body, in
// place, when its record has the room: true then, and t is the joined text.
// Nothing but the caller may see t (no other holder, no shared-node set),
// and b does not lie within t.
bool brakgrow(const Node& t, const unsigned char* b, int64_t nb);
// The text as one atom: an atom itself, a pair written out.
Node brakflat(Node t);
// The bytes between the outer brackets of the written-out text.
Text brakbody(Node t);
// True for the empty text "[]" (never for a pair).
bool braknull(Node t);
// All but the last element: a new atom, or a pair's left part.
Node brakinit(Node t);
// The last element as a text (a byte as its name), or a pair's right part.
Node braklast(Node t);
// "K" for the empty text, else ((J braklist(init)) braklist(last));
// refused (recwant) when the store has no room for it.
Node braklist(Node t);
// The text rebuilt as pairs: "[]" for the empty text, the text written out
// when its last element is a byte, else (braklots(init) braklots(last)).
Node braklots(Node t);
// The total size of the atoms the text is made of.
int64_t braksize(Node t);
// The body length of a text (borrowed) as its written-out form has it,
// without writing it out.
int64_t zitsleng(const Node& t);
// Asks the record store for room to write the text (borrowed) out, as one
// value (recwant), before a text made of shared parts, which can stand for
// far more than it holds, is written out; nothing for an atom, which holds
// its bytes already.
void brakwant(const Node& t);
// True when the node is of the data class (borrowed).
bool datatest(const Node& n);
// Checks that the node is of the data class.
void brakcheck(Node n);
