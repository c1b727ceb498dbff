#include "builtins/numconv.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "builtins/callargs.h"
#include "foundation/halting.h"
#include "values/bits.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/numbs.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/recstore.h"
#include "values/texts.h"

namespace {

Node wrong() { return atomcstr("Z"); }

// The digit of a numeral cell ((J d) rest): "K" or "H", or 0 for a cell of
// another shape.
unsigned char celldigit(const NodeRec* r) {
  const NodeRec *d = nullptr, *rest = nullptr;
  if (!cellparts(r, d, rest) || !atomtest(d)) return 0;
  unsigned char c = atombyts(d)[0];
  return c == 'K' || c == 'H' ? c : 0;
}

// lits of an integer or fraction: the list walked cell by cell; a later
// cell of another shape gives "K", an end other than "K" or a decimal atom
// "Z".
Node litsnumb(const Node& x) {
  const NodeRec* r = x.rec;
  for (int64_t i = 0; !atomtest(r); ++i) {
    haltstep(i);
    if (!celldigit(r)) return atomcstr("K");
    r = rghtrec(r);
  }
  if (!numbwell(x)) return wrong();  // the end is no "K" or decimal atom
  return bitsnode(listbits(x));
}

// The first eight bytes (fewer when there are fewer), little-endian, as a
// signed number.
Node litsbytes(const CallBytes& b) {
  uint64_t v = 0;
  for (int64_t i = b.n < 8 ? b.n : 8; i-- > 0;) v = v << 8 | b.p[i];
  return longnumb(static_cast<int64_t>(v));
}

// The numeral whose Bits is b, once it is known to fit.
Node numeralof(const Bits& b) {
  Bits t = bitstrim(b);
  if (!pairsfit(bitssize(t) + 2)) return wrong();
  return bitsterm(t);
}

// lots of a byte string of n bytes p, z of them zeros at its end: the
// numeral of 2^z (2v + 1), v the bytes before those zeros.
Node lotsbytes(const Text& p) {
  int64_t n = textleng(p), z = 0;
  while (z < n && textdata(p)[n - 1 - z] == 0) ++z;
  if (!pairsfit(8 * (n - z) + z + 3)) return wrong();
  Bits b = bitsshl(1, textpart(p, 0, n - z));
  bitsset(0, 1, b);
  return numeralof(bitsshl(z, b));
}

// The 64 bits of a real, lowest first, as a list ending in "K".
Node lotsreal(const Node& x) {
  uint64_t u = realpatt(x);
  Bits b = textsize(9);
  unsigned char* w = textwrit(b);
  for (int i = 0; i < 8; ++i) w[i] = static_cast<unsigned char>(u >> (8 * i));
  w[8] = 1;  // the end marker above bit 63
  return bitsterm(b);
}

// lots of a text: the text rebuilt as pairs, each group element after the
// last byte one pair and one atom more. A long text is measured by its
// groups first, so the rebuilt form stays within the cap.
Node lotstext(const Node& x) {
  int64_t n = zitsleng(x);
  if (n > sizecap) return wrong();
  constexpr int64_t pairatom = 2 * static_cast<int64_t>(sizeof(PairRec));
  // At most a group for every two bytes; counted when that bound is too
  // large for the cap or for the store.
  int64_t groups = n / 2 + 1;
  if (n > sizecap / pairatom || !recallow(static_cast<uint64_t>(n + groups * pairatom), false)) {
    recwant(static_cast<uint64_t>(n), true);
    Text body = brakbody(x);
    groups = 0;
    for (int64_t i = 0; i < n; ++i) {
      haltstep(i);
      groups += textdata(body)[i] == ']';
    }
    if (groups > (sizecap - n) / pairatom) return wrong();
  }
  recwant(static_cast<uint64_t>(n + groups * pairatom), false);
  return braklots(x);
}

// The decimal number at the start of the bytes, read up to a 0 byte.
Node realbytes(const CallBytes& b) { return realatom(std::strtod(textchrs(textmake(b.p, b.n)), nullptr)); }

}  // namespace

Node numblots(const Node& x) {
  if (atombegins(x.rec, 'K')) return callkeep(x.rec);
  if (!numbwell(x)) return wrong();
  std::vector<const NodeRec*> heads;
  const NodeRec* r = x.rec;
  for (; !atomtest(r); r = rghtrec(r)) {
    haltstep(static_cast<int64_t>(heads.size()));
    heads.push_back(leftrec(r));
  }
  Node list = nodenone();
  if (atombegins(r, 'K')) {
    if (!callroom(r)) return wrong();
    list = nodehold(const_cast<NodeRec*>(r));
  } else {
    Bits d = bitsdecimal(atomtext(nodehold(const_cast<NodeRec*>(r))));
    if (!pairsfit(static_cast<int64_t>(heads.size()) + bitssize(d) + 2)) return wrong();
    list = bitsterm(d);
  }
  if (!pairsfit(static_cast<int64_t>(heads.size()) + 2)) return wrong();
  for (size_t i = heads.size(); i-- > 0;) {
    haltstep(static_cast<int64_t>(i));
    if (!callroom(heads[i])) return wrong();
    list = applmake(nodehold(const_cast<NodeRec*>(heads[i])), std::move(list));
  }
  return list;
}

Node& lits(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  char kind = valukind(x);
  CallBytes bytes;
  switch (kind) {
    case 'e':
      return callgive(out, realexact(x));
    case 'a':
    case 'u':
      if (!callbytes(x, kind, bytes)) return callatom(out, "Z");
      return callgive(out, litsbytes(bytes));
    case 'i':
    case 'o':
      return callgive(out, litsnumb(x));
    default:
      return callatom(out, "Z");
  }
}

Node& lots(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  switch (valukind(x)) {
    case 'i':
    case 'o':
      return callgive(out, numblots(x));
    case 'e':
      return callgive(out, lotsreal(x));
    case 'u':
      return callgive(out, lotstext(x));
    case 'a':
      return callgive(out, lotsbytes(blobtext(x)));
    default:
      return callatom(out, atombegins(x.rec, 'K') ? "K" : "Z");
  }
}

Node& real(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  char kind = valukind(x);
  CallBytes bytes;
  switch (kind) {
    case 'e':
      return callgive(out, callkeep(x.rec));
    case 'a':
    case 'u':
      if (!callbytes(x, kind, bytes)) return callatom(out, "Z");
      return callgive(out, realbytes(bytes));
    case 'i':
      if (!numbwell(x)) return callatom(out, "Z");
      return callgive(out, numbfloat(x));
    case 'o':
      if (!numbwell(x)) return callatom(out, "Z");
      return callgive(out, numbreal(x));
    default: {
      if (!realtest(x)) return callatom(out, "Z");
      Text b = realread(x);
      double d;
      std::memcpy(&d, textdata(b), sizeof d);
      return callgive(out, realatom(d));
    }
  }
}
