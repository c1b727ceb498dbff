#include "values/intarith.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "foundation/evalplain.h"
#include "values/declimbs.h"
#include "values/digits10.h"
#include "values/encoders.h"
#include "values/integers.h"
#include "values/numerals.h"
#include "values/recstore.h"

// The drivers read each operand's magnitude once into machine words and
// write the result atom in place; the results are the decimal atoms that the
// digit-string routines of values/digits10.h would give.

namespace {

// The magnitudes of the last long results the drivers wrote, with the bytes
// they wrote: a long computation mostly takes the result of one step as an
// operand of the next, and comparing its bytes with those kept costs far
// less than reading them again. The bytes are compared in full, so an atom
// that a program wrote into, or a new atom at a released one's address, is
// never taken for what it is not. A few entries, each of a bounded size;
// the one used longest ago goes. Entries stay in their places until one is
// replaced, so an operand reads its kept magnitude where it lies.
struct Kept {
  const NodeRec* rec = nullptr;
  uint64_t used = 0;  // the tick of its last use
  std::vector<unsigned char> text;
  DecLimbs magn;
};
constexpr size_t keptcount = 4;
constexpr int64_t keepleast = 512, keepmost = int64_t{1} << 20;  // bytes

struct KeptSet {
  std::array<Kept, keptcount> entries;
  uint64_t tick = 0;
};

KeptSet& kept() {
  static KeptSet set;
  return set;
}

// The entry holding the bytes p[0, n) of the atom r; null when there is
// none.
const Kept* keptfind(const NodeRec* r, const unsigned char* p, int64_t n) {
  KeptSet& k = kept();
  for (Kept& e : k.entries) {
    if (e.rec != r || static_cast<int64_t>(e.text.size()) != n || std::memcmp(e.text.data(), p, static_cast<size_t>(n)) != 0)
      continue;
    e.used = ++k.tick;
    return &e;
  }
  return nullptr;
}

// Keeps the magnitude of the atom r just written, in place of the entry
// used longest ago.
void keepnew(const NodeRec* r, int64_t n, DecLimbs magn) {
  if (evalplain || n < keepleast || n > keepmost) return;
  KeptSet& k = kept();
  Kept* old = &k.entries[0];
  for (Kept& e : k.entries)
    if (e.used < old->used) old = &e;
  const unsigned char* p = atombyts(r);
  old->rec = r;
  old->used = ++k.tick;
  old->text.assign(p, p + n);
  old->magn = static_cast<DecLimbs&&>(magn);
}

// The magnitude and sign of an operand. A decimal atom is read in place and
// every byte is tested on the way, so a byte that is not a digit makes the
// operand no number (false), as does a numeral list that is no numeral
// throughout. The atom "K" counts as zero.
//
// The magnitude is read into own, and magn points at it, or at the kept one
// when the atom is kept: that one stays put until the next result is kept.
bool operand(const Node& x, DecLimbs& own, const DecLimbs*& magn, bool& nega) {
  hintmust(x);
  magn = &own;
  Text listtext;
  const unsigned char* p;
  int64_t n;
  if (atomtest(x.rec)) {
    p = atombyts(x.rec);
    n = atomsizerec(x.rec);
    if (p[0] == 'K') {
      own.clear();
      nega = false;
      return true;
    }
    if (n >= keepleast && !evalplain) {
      if (const Kept* k = keptfind(x.rec, p, n)) {
        magn = &k->magn;
        nega = p[0] == '0';
        return true;
      }
    }
  } else {
    listtext = numbdeci(x);
    p = textdata(listtext);
    n = textleng(listtext);
    if (n == 0) return false;
  }
  nega = n > 1 && p[0] == '0';
  int64_t i = 0;
  while (i < n && p[i] == '0') ++i;
  return tensscan(p + i, n - i, own) || !atomtest(x.rec);
}

// The same into magn, a copy when it is kept.
bool operand(const Node& x, DecLimbs& magn, bool& nega) {
  const DecLimbs* read;
  if (!operand(x, magn, read, nega)) return false;
  if (read != &magn) magn = *read;
  return true;
}


// Floored or ceiled quotient of two magnitudes, b not zero.
DecLimbs quotient(bool down, const DecLimbs& a, const DecLimbs& b) {
  DecLimbs q, r;
  tensdivs(a, b, &q, &r);
  if (!down && !r.empty()) q = tensadds(q, tenssmall(1));
  return q;
}

// A new decimal atom of a signed magnitude, written in place.
Node tensnode(DecLimbs a, bool nega) {
  int64_t n = tenssize(a, nega);
  // Held before it is written: the writing may give up at the stop flag.
  Node out = nodehold(atomspace(static_cast<size_t>(n)));
  NodeRec* r = out.rec;
  tensfill(atombyts(r), a, nega);
  if (n < nodelenglimit) nodesetleng(r, static_cast<uint64_t>(n));
  keepnew(r, n, static_cast<DecLimbs&&>(a));
  return out;
}

// a + b for signed magnitudes; a zero sum is "0".
Node signedsum(const DecLimbs& a, bool na, const DecLimbs& b, bool nb) {
  if (na == nb) return tensnode(tensadds(a, b), na);
  if (tenscmpr(a, b) < 0) return tensnode(tenssubs(b, a), nb);
  return tensnode(tenssubs(a, b), na);
}

Node wrong() { return atomcstr("Z"); }

}  // namespace

Node plushint(Node x, Node y) {
  int64_t a, b;
  if (hintword(x.rec, a) && hintword(y.rec, b)) return longnumb(a + b);
  DecLimbs owna, ownb;
  const DecLimbs *ma, *mb;
  bool na, nb;
  if (!operand(x, owna, ma, na) || !operand(y, ownb, mb, nb)) return wrong();
  return signedsum(*ma, na, *mb, nb);
}

Node dashhint(Node x, Node y) {
  int64_t a, b;
  if (hintword(x.rec, a) && hintword(y.rec, b)) return longnumb(a - b);
  DecLimbs owna, ownb;
  const DecLimbs *ma, *mb;
  bool na, nb;
  if (!operand(x, owna, ma, na) || !operand(y, ownb, mb, nb)) return wrong();
  return signedsum(*ma, na, *mb, !nb);
}

Node multhint(Node x, Node y) {
  DecLimbs owna, ownb;
  const DecLimbs *ma, *mb;
  bool na, nb;
  if (!operand(x, owna, ma, na) || !operand(y, ownb, mb, nb)) return wrong();
  // The product has at most the digits of both and a sign: a product past
  // the store's budget is refused before it is computed, which for long
  // numbers takes far longer than writing it.
  recwant(static_cast<uint64_t>(tenssize(*ma, false) + tenssize(*mb, false) + 1), true);
  return tensnode(tensmult(*ma, *mb), na != nb);
}

Node overhint(Node x, Node y) {
  DecLimbs ma, mb;
  bool na, nb;
  if (!operand(x, ma, na) || !operand(y, mb, nb)) return wrong();
  if (mb.empty()) return wrong();
  bool same = na == nb;
  // Signs that differ: the magnitudes' quotient rounded up, then negated.
  return tensnode(quotient(same, ma, mb), !same);
}

Node centhint(Node x, Node y) {
  DecLimbs ma, mb;
  bool na, nb;
  if (!operand(x, ma, na) || !operand(y, mb, nb)) return wrong();
  if (mb.empty()) return wrong();
  DecLimbs r;
  tensdivs(ma, mb, nullptr, &r);
  if (na != nb && !r.empty()) r = tenssubs(mb, r);
  return tensnode(static_cast<DecLimbs&&>(r), false);
}

Node powahint(Node x, Node y) {
  DecLimbs a, e;
  bool nx, ny;
  if (!operand(x, a, nx) || !operand(y, e, ny)) return wrong();
  if (ny) return atomcstr("0");
  if (e.empty()) return atomcstr("1");
  // 10^19 is even: the lowest limb's parity is the exponent's.
  bool nega = nx && (e[0] & 1);
  // 0 and 1 stay as they are under any positive exponent, however long.
  if (a.empty() || tensunit(a)) return tensnode(static_cast<DecLimbs&&>(a), nega);
  std::vector<uint64_t> bits = tensbins(e);
  if (bits.size() == 1) return tensnode(tenspowr(a, bits[0]), nega);
  // An exponent of 2^64 or more: the power has more digits than any memory
  // holds, so this runs until memory gives out, as any exact method must.
  DecLimbs p = a;
  for (size_t w = bits.size(); w-- > 0;) {
    int top = w + 1 == bits.size() ? 62 - __builtin_clzll(bits[w]) : 63;
    for (int i = top; i >= 0; --i) {
      p = tenssqua(p);
      if ((bits[w] >> i) & 1) p = tensmult(p, a);
    }
  }
  return tensnode(static_cast<DecLimbs&&>(p), nega);
}

Node hintnega(Node x) {
  hintmust(x);
  if (atomtest(x.rec)) {
    const unsigned char* p = atombyts(x.rec);
    if (p[0] == 'K' || (p[0] == '0' && atomsizerec(x.rec) == 1)) return x;
    if (p[0] == '0') return atomfrom(texttail(atomtext(x), 1));
    return atomfrom(textjoin(textcstr("0"), atomtext(x)));
  }
  Text t = numbdeci(x);
  if (textleng(t) == 0) return wrong();
  return atomfrom(decinega(t));
}

Node overstep(bool down, Node a, Node b) {
  natlmust(a);
  natlmust(b);
  if (numbzero(b)) return atomcstr("K");
  return tensnode(quotient(down, tensmagn(hinttext(a)), tensmagn(hinttext(b))), false);
}
