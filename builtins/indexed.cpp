#include "builtins/indexed.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "builtins/callargs.h"
#include "builtins/joins.h"
#include "foundation/evalplain.h"
#include "foundation/halting.h"
#include "values/bits.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/kinds.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/recstore.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

Node wrong() { return atomcstr("Z"); }

// An index into a container of length n: a negative one counts from the
// end. False when it lies outside.
bool within(int64_t& i, int64_t n) {
  if (i < 0) i += n;
  return i >= 0 && i < n;
}

// A truth atom's bit: 1 for an atom beginning "K", 0 for one beginning
// "H", -1 for anything else.
int truthbit(const Node& v) {
  if (atombegins(v.rec, 'K')) return 1;
  if (atombegins(v.rec, 'H')) return 0;
  return -1;
}

// The Bits of a number and its highest set bit; false for a number that
// is not well formed.
bool numbits(const Node& c, Bits& b, int64_t& top) {
  if (!numbwell(c)) return false;
  b = listbits(c);
  top = bitssize(b);
  return true;
}

// A number's bit index: one below -top is outside, a negative one counts
// down from the highest set bit.
bool bitwithin(int64_t& i, int64_t top) {
  if (i < -top) return false;
  if (i < 0) i += top;
  return true;
}

Node lookat(const Node& c, int64_t i) {
  char kind = valukind(c);
  switch (kind) {
    case 'a':
    case 'u': {
      CallBytes b;
      if (!callbytes(c, kind, b) || !within(i, b.n)) return wrong();
      return longnumb(b.p[i]);
    }
    case 'k': {
      if (!within(i, craysize(c.rec))) return wrong();
      const NodeRec* s = crayraw(c.rec, i);
      return s ? callkeep(s) : wrong();  // an empty slot reads as Z
    }
    case 'e':
      if (i < 0) i += 64;
      if (i < 0 || i > 64) return wrong();
      return atomcstr(i < 64 && (realpatt(c) >> i & 1) ? "K" : "H");
    case 'i':
    case 'o': {
      Bits b;
      int64_t top;
      if (!numbits(c, b, top) || !bitwithin(i, top)) return wrong();
      return atomcstr(bitsget(i, b) ? "K" : "H");
    }
    default:
      return wrong();
  }
}

// cork of a byte string or text: byte i becomes the low byte of v.
Node corkbytes(const CallArgs<3>& args, char kind, int64_t i) {
  const Node& c = args[0];
  int64_t w;
  if (!callword(args[2], w)) return wrong();
  unsigned char byte = static_cast<unsigned char>(w);
  CallBytes b;
  if (!callbytes(c, kind, b) || !within(i, b.n)) return wrong();
  if (kind == 'u' && (b.p[i] == '[' || b.p[i] == ']' || byte == '[' || byte == ']')) return wrong();
  if (atomtest(c.rec) && args.sole(0) && !evalplain) {
    // Nothing else can see the container: the byte is written where it is.
    const_cast<unsigned char*>(b.p)[i] = byte;
    return c;
  }
  Text copy = textmake(b.p, b.n);
  textwrit(copy)[i] = byte;
  return kind == 'a' ? blobmake(std::move(copy)) : brakwrap(std::move(copy));
}

Node corkslot(const CallArgs<3>& args, int64_t i) {
  const Node& c = args[0];
  const Node& v = args[2];
  int64_t n = craysize(c.rec);
  if (!within(i, n)) return wrong();
  if (!atombegins(v.rec, 'U') && !callroom(v.rec)) return wrong();
  if (args.sole(0) && !evalplain) {
    crayput(c, i, v);
    return c;
  }
  Node r = vectpart(c, 0, n);
  if (atombegins(r.rec, 'Z')) return r;
  crayput(r, i, v);
  return r;
}

Node corkreal(const Node& c, int64_t i, const Node& v) {
  int bit = truthbit(v);
  if (i < -64 || i > 63 || bit < 0) return wrong();
  if (i < 0) i += 64;
  uint64_t u = maskbit(i, bit, realpatt(c));
  double d;
  std::memcpy(&d, &u, sizeof d);
  return realatom(d);
}

Node corknumb(const Node& c, int64_t i, const Node& v) {
  int bit = truthbit(v);
  Bits b;
  int64_t top;
  if (bit < 0 || !numbits(c, b, top) || !bitwithin(i, top)) return wrong();
  // A bit far above the number makes it that long, and its decimal atom
  // longer still. Clearing a bit above it changes nothing.
  if (bit == 0 && i >= bitslen(b)) return bitsnode(bitstrim(b));
  if (static_cast<double>(i) / decibits > static_cast<double>(sizecap)) return wrong();
  // Asked for before the bit string grows to it (bitstext asks again for
  // the exact atom).
  recwant(static_cast<uint64_t>(decibound(i)), true);
  bitsset(i, bit, b);
  if (bitsiszero(b)) return wrong();
  return bitsnode(bitstrim(b));
}

Node trimmed(const Node& c, int64_t i, int64_t j) {
  char kind = valukind(c);
  if (kind == 'a' || kind == 'u') {
    if (i == j) return atomcstr(kind == 'a' ? "()" : "[]");
  } else if (kind != 'k') {
    return wrong();
  }
  CallBytes b;
  int64_t n;
  if (kind == 'k') {
    n = craysize(c.rec);
  } else {
    if (!callbytes(c, kind, b)) return wrong();
    n = b.n;
  }
  if (i < 0) i += n;
  if (j < 0) j += n;
  if (i < 0 || j < 0 || j < i || i > n || j > n) return wrong();
  if (kind == 'k') return vectpart(c, i, j - i);
  if (kind == 'a') return blobmake(textmake(b.p + i, j - i));
  int64_t depth = 0;
  for (int64_t k = i; k < j; ++k) {
    haltstep(k - i);
    depth += b.p[k] == '[' ? 1 : b.p[k] == ']' ? -1 : 0;
    if (depth < 0) return wrong();
  }
  if (depth != 0) return wrong();
  return brakwrap(textmake(b.p + i, j - i));
}

}  // namespace

Node& cray(Node& out, Node& app) {
  CallArgs<0> args(app);
  // One empty vector for the whole process, never released.
  static NodeRec* const empty = [] {
    NodeRec* r = atomraw(1);
    atombyts(r)[0] = 10;
    noderaise(r);
    return r;
  }();
  return callgive(out, callkeep(empty));
}

Node& look(Node& out, Node& app) {
  CallArgs<2> args(app);
  int64_t i;
  if (!callword(args[1], i)) return callatom(out, "Z");
  return callgive(out, lookat(args[0], i));
}

Node& cork(Node& out, Node& app) {
  CallArgs<3> args(app);
  const Node& c = args[0];
  int64_t i;
  if (!callword(args[1], i)) return callatom(out, "Z");
  switch (char kind = valukind(c)) {
    case 'a':
    case 'u':
      return callgive(out, corkbytes(args, kind, i));
    case 'k':
      return callgive(out, corkslot(args, i));
    case 'e':
      return callgive(out, corkreal(c, i, args[2]));
    case 'i':
    case 'o':
      return callgive(out, corknumb(c, i, args[2]));
    default:
      return callatom(out, "Z");
  }
}

Node& trim(Node& out, Node& app) {
  CallArgs<3> args(app);
  int64_t i, j;
  if (!callword(args[1], i) || !callword(args[2], j)) return callatom(out, "Z");
  return callgive(out, trimmed(args[0], i, j));
}
