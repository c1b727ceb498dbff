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

// The limits of a definition's arguments and bound names, each written
// once, here. The language's other limits live beside what they bound,
// each written once there: the brackets' nesting (nestmost,
// core/brackets.h), the size of a built-in's result (sizecap,
// builtins/callargs.h), a vector's slots (craymost, values/vectors.h, from
// the length field of values/node.h) and the nesting of run-time loads
// (loaddeep, builtins/loading.h).
//
// A head takes at most aritymost arguments. A definition of more parameters
// is of the class arityfull, which takes any number of arguments and so is
// never applied in full; the checker refuses one.
inline constexpr int arityfull = 11;    // any number of arguments
inline constexpr int aritymost = arityfull - 1;
inline constexpr int aritylow = -51;    // the bottom, not counted further
// The letters "a" to "z", the one-byte names a binder takes: the letter
// "a" + i is bit i of a free-name mask and slot i of a table of the
// letters' values.
inline constexpr int lettercount = 26;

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
inline void infoknown(NodeRec* r);
inline bool infodata(const NodeRec* r) { return nodeclass(r) == 0 && nodeflag(r); }
// Whether a node of computed information, as the right child of a pair,
// makes work pending there: not done (of arity below 1, or a pair with
// pending work inside). The header word is read once.
inline bool infopend(uint64_t head) {
  uint64_t cls = head & (nodeclassmask << nodeclassshift);
  // A class of arity below 1 lies below this one; the data class is 0.
  constexpr uint64_t one = uint64_t{1 + nodeclassbias} << nodeclassshift;
  return cls != 0 && ((head & nodeflagbit) || cls < one);
}
// Deriving the information of pairs made by substitution. A pair made from
// the pair old by putting closed values for the free occurrences of the
// letters gone has as children old's children, each shared, a letter's
// value, or made so in turn. Its free names are old's without the letters
// gone as long as no value makes a binding form where a letter stood, which
// pairinfo would read as one: that is the case when its left child's head
// is no letter (the class of a letter's application takes any number of
// arguments) and each child made anew shows such free names itself
// (infokept). When moreover the left child has old's left child's class and
// flag and the right child is pending as old's was, the pair has old's class
// and flag too: all that pairinfo would compute.
//
// Whether the pair r made from old with the letters gone shows old's free
// names without them (its information computed, not of the data class).
inline bool infokept(const NodeRec* r, const NodeRec* old, uint32_t gone) {
  uint64_t h = r->head;
  uint64_t names = (old->head >> nodelengshift) & nodelengmask & ~uint64_t{gone};
  return (h & (nodeclassmask << nodeclassshift)) && ((h >> nodelengshift) & nodelengmask) == names;
}
// The information's header bits of a pair made from old with the letters
// gone, from the header words of old, of old's children and of the new
// children, whose made ones pass infokept; 0 when it must be computed.
inline uint64_t infoderive(uint64_t oh, uint64_t olh, uint64_t orh, uint64_t lh, uint64_t rh, uint32_t gone) {
  constexpr uint64_t classbits = nodeclassmask << nodeclassshift;
  constexpr uint64_t full = uint64_t{arityfull + nodeclassbias} << nodeclassshift;
  constexpr uint64_t least = uint64_t{1} << nodeclassshift;
  // 0 < class < full: the full class is the last one.
  bool same = (lh & classbits) - least < full - least && !((lh ^ olh) & nodeinfobits) && (oh & classbits) &&
              (rh & nodeinfobits) && infopend(rh) == infopend(orh);
  if (!same) return 0;
  uint64_t names = (oh >> nodelengshift) & nodelengmask & ~uint64_t{gone};
  return (oh & nodeinfobits) | (names << nodelengshift);
}
// The information of the new pair r made so from old: derived where the
// children made anew are kept and infoderive can, else left to infoknown.
// Answers whether r is kept itself (infokept).
inline bool infofrom(NodeRec* r, const NodeRec* old, uint32_t gone, bool kept) {
  uint64_t info = kept ? infoderive(old->head, leftrec(old)->head, rghtrec(old)->head, leftrec(r)->head,
                                    rghtrec(r)->head, gone)
                       : 0;
  if (info) {
    r->head = (r->head & nodecountmask) | info;
    return true;
  }
  infoknown(r);
  return infokept(r, old, gone);
}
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
// Whether g, the head of a pair in function position, begins no binding
// form: an atom other than a lambda's or a brace's, or a pair whose own
// head is no brace's atom.
inline bool plainhead(const NodeRec* g) {
  if (!atomtest(g)) {
    const NodeRec* h = leftrec(g);
    return !atomtest(h) || atombyts(h)[0] != '{';
  }
  unsigned char c = atombyts(g)[0];
  return c != '\\' && c != '{';
}
inline void infoknown(NodeRec* r) {
  constexpr uint64_t classbits = nodeclassmask << nodeclassshift;
  constexpr uint64_t least = uint64_t{1} << nodeclassshift;
  constexpr uint64_t one = uint64_t{1 + nodeclassbias} << nodeclassshift;
  constexpr uint64_t full = uint64_t{arityfull + nodeclassbias} << nodeclassshift;
  const NodeRec* f = leftrec(r);
  const NodeRec* x = rghtrec(r);
  uint64_t fh = f->head, xh = x->head;
  // The common case spelt out: a function part of a class, that begins no
  // binding form, applied to anything not of the data class. The pair takes
  // one argument less (any number stays any number, the bottom stays the
  // bottom), has work pending when either part has or the argument is not
  // done, and shows the free names of both: all that pairinfo would find.
  if ((fh & classbits) && (xh & classbits) && ((fh & nodeatombit) || plainhead(leftrec(f)))) {
    uint64_t cls = fh & classbits;
    if (cls != full && cls > least) cls -= least;
    bool pending = ((fh | xh) & nodeflagbit) || (xh & classbits) < one;
    uint64_t mask = childmask(f) | childmask(x);
    r->head = (r->head & ~(nodeinfobits | (nodelengmask << nodelengshift))) | cls | (pending ? nodeflagbit : 0) |
              (mask << nodelengshift);
    return;
  }
  if ((fh & nodeinfobits) && (xh & nodeinfobits)) pairinfo(r);
}
// shuttest of a record whose information is already computed: numbers,
// texts and vectors keep sizes in their length field, data pairs too; any
// other node keeps its free-name mask there.
bool shutrec(const NodeRec* r);
