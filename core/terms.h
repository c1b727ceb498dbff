// The tests on terms that the evaluator, substitution, the term analysis
// and node sharing all ask: is a term in normal form, and which binding
// form, if any, is it.
//
//   done        of the data class, or taking at least one more argument
//               with no pending work inside (a literal, a partial
//               application of done arguments, a lambda form)
//   form letter "u" for a lambda form ((\ x) b), "i" for a brace form
//               ((({ a) b) c), "o" for everything else
#pragma once

#include "values/node.h"
#include "values/nodeinfo.h"

// Whether e is done; e is taken over.
bool nodedone(Node e);
// The form letter of e; e is taken over.
unsigned char formkind(Node e);

// The backslash atom (payload exactly one backslash) and the atom "{".
inline bool slashatom(const NodeRec* r) {
  return atomtest(r) && atombyts(r)[0] == '\\' && atombyts(r)[1] == 0;
}
inline bool braceatom(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == '{' && atombyts(r)[1] == 0; }

// Whether a head beginning with the byte c is linear: the machine applies
// it to its arguments as they stand, without evaluating them first. The
// byte minus "&" selects a bit of this mask: & A B C D E F H I J K L N Q R
// T U V X Z. "|" lies outside the range and is tested apart.
inline bool linearbyte(unsigned char c) {
  constexpr uint64_t linearmask = 0x15D97DF8000001;
  unsigned d = static_cast<unsigned>(c) - '&';
  return (d < 53 && ((linearmask >> d) & 1)) || c == '|';
}

// Whether c is a letter, "a" to "z": a name of one byte that a binder
// takes, which substitution replaces.
inline bool letterbyte(unsigned char c) { return static_cast<unsigned>(c - 'a') < lettercount; }

// Whether the head of e's spine is linear, e's information computed: down
// the left children through pairs not of the data class.
inline bool linearrec(const NodeRec* e) {
  while (!atomtest(e)) {
    if (infodata(e)) return false;
    e = leftrec(e);
  }
  return linearbyte(atombyts(e)[0]);
}

// The node information of e, computed when it is not there yet.
inline void infonow(NodeRec* e) {
  if (!(e->head & nodeinfobits)) inforec(e);
}

// The same on borrowed records. donerec computes the node information first.
bool donerec(NodeRec* e);
inline unsigned char formrec(const NodeRec* e) {
  if (atomtest(e)) return 'o';
  const NodeRec* f = leftrec(e);
  if (atomtest(f)) return 'o';
  const NodeRec* g = leftrec(f);
  if (atomtest(g)) return slashatom(g) ? 'u' : 'o';
  return braceatom(leftrec(g)) ? 'i' : 'o';
}

// Whether the machine counts e as done (its information computed): the
// data class, a value taking more arguments with no pending work, and a
// node whose class the header cannot hold (a backquote placeholder not
// yet rewritten, or an application headed by one), which the machine
// never takes apart.
inline bool machdone(const NodeRec* e) {
  uint64_t head = e->head;
  uint32_t cls = static_cast<uint32_t>(head >> nodeclassshift) & nodeclassmask;
  if (cls == 0) return true;
  if (head & nodeflagbit) return false;
  return static_cast<int>(cls) - nodeclassbias >= 1;  // arity at least 1
}
