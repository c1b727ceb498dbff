/*
 * Gives a value its one-letter kind and checks truth atoms: valukind decides some atoms by their
 * first byte, else computes node information and then tests atom digits or a list's first cell;
 * boolcheck guards truenode.
 */
#include "values/kinds.h"

#include "values/nodeinfo.h"

char valukind(Node x) {
  const NodeRec* r = x.rec;
  if (atomtest(r)) {
    unsigned char c = atombyts(r)[0];
    if (c == ' ') return 'e';
    if (c == '(' && blobspan(r).size >= 0) return 'a';
    if (c == 10) return 'k';
  }
  // Node information is computed here, since infodata reads it next.
  inforec(x.rec);
  if (infodata(r)) return 'u';
  if (atomtest(r)) {
    const unsigned char* p = atombyts(r);
    if (p[0] < '0' || p[0] > '9') return 'w';
    // A leading "00" marks a fraction atom: "0012" is 'o', "012" is 'i'.
    return p[0] == '0' && p[1] == '0' ? 'o' : 'i';
  }
  const NodeRec* cell = leftrec(r);
  if (atomtest(cell)) return 'w';
  const NodeRec* head = leftrec(cell);
  if (!atomtest(head) || atombyts(head)[0] != 'J') return 'w';
  const NodeRec* digit = rghtrec(cell);
  if (!atomtest(digit)) return 'w';
  // First digit "H" marks a fraction numeral, "K" an integer.
  if (atombyts(digit)[0] == 'H') return 'o';
  if (atombyts(digit)[0] == 'K') return 'i';
  return 'w';
}

void boolcheck(Node x) {
  MUST(atomtest(x.rec) && (atombyts(x.rec)[0] == 'H' || atombyts(x.rec)[0] == 'K'));
}

int64_t truenode(Node x, int64_t weight) {
  boolcheck(x);
  return atombyts(x.rec)[0] == 'K' ? weight : 0;
}
