#include "builtins/joins.h"

#include <utility>

#include "builtins/callargs.h"
#include "foundation/evalplain.h"
#include "foundation/halting.h"
#include "values/blobs.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/recstore.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

Node wrong() { return atomcstr("Z"); }

// The bytes a value adds to a "+" join.
Text partbytes(const Node& v) {
  switch (valukind(v)) {
    case 'a':
      return blobtext(v);
    case 'u':
      return brakbody(v);
    case 'e':
      return realtext(v);
    default:
      return numbdeci(v);
  }
}

// A value's part where it lies: a byte string's bytes and a text atom's
// body are read in place; the rest is written out into held.
struct Part {
  Text held;
  const unsigned char* p = nullptr;
  int64_t n = 0;
};

Part partof(const Node& v) {
  Part part;
  const NodeRec* r = v.rec;
  char k = valukind(v);
  if (k == 'a') {
    part.p = atombyts(r) + blobbody(v);
    part.n = blobsize(v);
    return part;
  }
  if (k == 'u' && atomtest(r)) {
    part.p = atombyts(r) + 1;
    part.n = brakbodysize(r);
    return part;
  }
  part.held = partbytes(v);
  part.p = textdata(part.held);
  part.n = textleng(part.held);
  return part;
}

// The length of a value's part when it is known without building it: the
// containers, which may be large; numbers and reals are built outright.
int64_t partleng(const Node& v) {
  char k = valukind(v);
  if (k == 'a') return blobsize(v);
  if (k == 'u') return zitsleng(v);
  return 0;
}

int64_t capadd(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

}  // namespace

Node postplus(const Node& x, const Node& y) {
  int64_t most = capadd(partleng(x), partleng(y));
  if (most > sizecap) return wrong();
  // Asked for before the parts are written out and joined: each is as long
  // as the result may be.
  recwant(static_cast<uint64_t>(most), true);
  Text a = partbytes(x), b = partbytes(y);
  if (textleng(a) + textleng(b) > sizecap) return wrong();
  return blobmake(textjoin(a, std::move(b)));
}

Node zitsplus(const Node& x, const Node& y, bool grow) {
  grow = grow && x.rec != y.rec && !evalplain;
  if (brakatom(x.rec) && brakatom(y.rec)) {
    // The commonest: two atoms, their bodies where they lie.
    int64_t na = brakbodysize(x.rec), nb = brakbodysize(y.rec);
    if (na + nb > sizecap) return wrong();
    const unsigned char* b = atombyts(y.rec) + 1;
    if (grow && brakgrow(x, b, nb)) return x;
    return brakjoin(atombyts(x.rec) + 1, na, b, nb, grow);
  }
  int64_t most = capadd(partleng(x), partleng(y));
  if (most > sizecap) return wrong();
  // A text made with "-" is written out for the join: asked for first, as
  // its parts may be shared and stand for far more than they hold.
  recwant(static_cast<uint64_t>(most + 2), true);
  Part a = partof(x), b = partof(y);
  if (a.n + b.n > sizecap) return wrong();
  if (grow && brakgrow(x, b.p, b.n)) return x;
  return brakjoin(a.p, a.n, b.p, b.n, grow);
}

Node vectplus(const Node& x, const Node& y) {
  if (craysize(x.rec) + craysize(y.rec) > craymost) return wrong();
  return crayjoin(x, y);
}

namespace {

// The cut shared by byte strings and texts: bytes is x's bytes.
Text bytecut(const Text& bytes, const CallCount& n, bool& ok) {
  int64_t leng = textleng(bytes);
  ok = n.fits && (n.value < 0 ? -n.value : n.value) <= leng;
  if (!ok) return Text();
  if (n.value > 0) return texttail(bytes, n.value);
  return textpart(bytes, 0, leng + n.value);
}

// The repetition shared by byte strings and texts; empty is "()" or "[]".
Node bytemult(const Text& bytes, const CallCount& n, bool post) {
  if (n.nega) return wrong();
  int64_t leng = textleng(bytes);
  if ((n.fits && n.value == 0) || leng == 0) return atomcstr(post ? "()" : "[]");
  if (!n.fits || n.value > sizecap / leng) return wrong();
  recwant(static_cast<uint64_t>(leng * n.value + 2), true);
  Text r = textreps(bytes, n.value);
  return post ? blobmake(std::move(r)) : brakwrap(std::move(r));
}

}  // namespace

Node postdash(const Node& x, const Node& n) {
  bool ok;
  Text r = bytecut(blobtext(x), callcount(n), ok);
  if (!ok) return wrong();
  return blobmake(std::move(r));
}

Node zitsdash(const Node& x, const Node& n) {
  // A lazy text is measured before it is written out: one whose body is
  // longer than any text a join may make cannot be written out at all, and
  // one the store has no room for is not written out either.
  if (!atomtest(x.rec)) {
    int64_t leng = zitsleng(x);
    if (leng > sizecap) return wrong();
    recwant(static_cast<uint64_t>(leng), true);
  }
  bool ok;
  Text r = bytecut(brakbody(x), callcount(n), ok);
  if (!ok) return wrong();
  return brakwrap(std::move(r));
}

Node vectdash(const Node& x, const Node& n) {
  CallCount c = callcount(n);
  int64_t slots = craysize(x.rec);
  if (!c.fits) return wrong();
  int64_t m = c.value < 0 ? -c.value : c.value;
  if (m > slots) return wrong();
  return vectpart(x, c.value > 0 ? 0 : m, slots - m);
}

Node zitslazy(const Node& x, const Node& y) { return applmake(x, y); }

Node postmult(const Node& x, const Node& n) { return bytemult(blobtext(x), callcount(n), true); }

Node zitsmult(const Node& x, const Node& n) {
  // The size first: a long lazy text is not written out only to be refused,
  // nor for a result that needs none of it.
  CallCount c = callcount(n);
  if (c.nega) return wrong();
  if (c.fits && c.value == 0) return atomcstr("[]");
  int64_t leng = zitsleng(x);
  if (leng == 0) return atomcstr("[]");
  if (!c.fits || c.value > sizecap / leng) return wrong();
  recwant(static_cast<uint64_t>(leng * c.value + 2), true);
  return bytemult(brakbody(x), c, false);
}

Node vectmult(const Node& x, const Node& n) {
  CallCount c = callcount(n);
  if (c.nega) return wrong();
  int64_t slots = craysize(x.rec);
  if (slots == 0 || (c.fits && c.value == 0)) return craynone(0);
  if (!c.fits || c.value > craymost / slots) return wrong();
  int64_t total = slots * c.value;
  Node r = craynone(total);
  for (int64_t i = 0; i < total; ++i) {
    haltstep(i);
    NodeRec* s = crayraw(x.rec, i % slots);
    if (s && !callroom(s)) return wrong();
    crayfill(r.rec, i, s);
  }
  return r;
}

Node vectpart(const Node& v, int64_t from, int64_t n) {
  Node r = craynone(n);
  for (int64_t i = 0; i < n; ++i) {
    haltstep(i);
    NodeRec* s = crayraw(v.rec, from + i);
    if (s && !callroom(s)) return wrong();
    crayfill(r.rec, i, s);
  }
  return r;
}

Node vectover(const Node& x, const Node& y) {
  if (craysize(x.rec) >= craymost) return wrong();
  return crayplus(x, y);
}

Node vectcent(const Node& x, const Node& y) {
  if (craysize(y.rec) >= craymost) return wrong();
  return crayadds(x, y);
}
