// The node information cache. The evaluator asks at every step how many
// more arguments a term takes, whether something reducible lies inside it
// and which single-letter variables occur free in it. nodeinfo computes
// these once per node and keeps them in the header word:
//   class number 0, flag 0   not yet computed (placeholder atoms stay so)
//   class number 0, flag 1   the data class: a text atom or a pair of texts
//   class number c > 0       arity classarity (values/node.h), -51..11;
//                            beside it, the flag marks a pair with
//                            pending work inside
// The length field of a pair holds its free-name mask (bit i for the letter
// "a" + i), or, for a data-class pair, its text size when known.
//
// A name's arity is the number of leading lambdas of its definition in the
// definitions table, read once when the name is first met.
#pragma once

#include <cstdint>

#include "values/node.h"

inline constexpr int arityfull = 11;    // any number of arguments
inline constexpr int aritylow = -51;    // the bottom, not counted further

// Computes the information of the node and of everything below it that is
// not computed yet, children first, without native recursion.
void nodeinfo(Node n);
// 1 for the data class, else classarity (-52 for a placeholder).
int nodearity(Node n);
// True when the node is closed: an atom beginning with a digit, "[" or byte
// 10, a data-class pair, or any other node whose length field is 0.
bool shuttest(Node n);
// shuttest, which must hold.
void shutmust(Node n);
// Writes the class number of arity (-52..11, see nodeclassbias), keeping
// the flags.
void arityput(NodeRec* r, int arity);
// Writes the length field (below 2^26), keeping every other bit.
void lengput(NodeRec* r, int64_t value);

// Borrowed-record forms for hot paths. infodata: the data class.
void inforec(NodeRec* r);
// The information of the pair r, whose children have theirs and whose own
// is not computed.
void pairinfo(NodeRec* r);
// The information of a new pair r computed at once when both its children
// have theirs (the same as inforec would compute later); any other pair is
// left for inforec. Inline, as the evaluator calls it for most pairs it
// makes.
inline void infoknown(NodeRec* r) {
  constexpr uint64_t known = (nodeclassmask << nodeclassshift) | nodeflagbit;
  if ((leftrec(r)->head & known) && (rghtrec(r)->head & known)) pairinfo(r);
}
inline bool infodata(const NodeRec* r) { return nodeclass(r) == 0 && nodeflag(r); }
// The free-name mask a node of computed information shows as a child: 0 for
// the atoms whose length field holds a size (numbers, texts, vectors) and
// for data-class pairs. Inline, as substitution asks it of every part it
// walks.
inline __attribute__((always_inline)) uint32_t childmask(const NodeRec* r) {
  uint64_t head = r->head;
  uint32_t leng = static_cast<uint32_t>((head >> nodelengshift) & nodelengmask);
  // An empty length field is an empty mask, whatever the node holds.
  if (leng == 0) return 0;
  if (head & nodeatombit) {
    unsigned char c = atombyts(r)[0];
    if ((c >= '0' && c <= '9') || c == '[' || c == 10) return 0;
    return leng;
  }
  bool data = !((head >> nodeclassshift) & nodeclassmask) && (head & nodeflagbit);
  return data ? 0 : leng;
}
// shuttest of a record whose information is already computed: numbers,
// texts and vectors keep sizes in their length field, data pairs too; any
// other node keeps its free-name mask there.
bool shutrec(const NodeRec* r);
