#include "builtins/callargs.h"

#include <cstdint>

#include "values/blobs.h"
#include "values/declimbs.h"
#include "values/encoders.h"
#include "values/integers.h"
#include "values/recstore.h"
#include "values/texts.h"

namespace {

bool digitsonly(const NodeRec* r) {
  int64_t n = atomsizerec(r);
  return n > 0 && tenspure(atombyts(r), n);
}

}  // namespace

bool callspine(const CallFrame& f, int i) {
  const NodeRec* spine = f.appl;
  for (int k = f.arity - 1 - i;; --k) {
    if (nodecount(spine) != 1) return false;
    if (k == 0) break;
    spine = leftrec(spine);
  }
  // The application's pair, the evaluator's reference for the call and the
  // call's own.
  return nodecount(f.args[i].rec) == 3;
}

bool numbwell(const Node& x) {
  const NodeRec* r = x.rec;
  if (atomtest(r)) return digitsonly(r);
  if (!bitslist(x)) return false;
  while (!atomtest(r)) r = rghtrec(r);
  unsigned char c = atombyts(r)[0];
  return c < '0' || c > '9' || digitsonly(r);
}

bool callhint(const Node& v) {
  if (!hinttest(v)) return false;
  return (atomtest(v.rec) && atombyts(v.rec)[0] == 'K') || numbwell(v);
}

bool callword(const Node& v, int64_t& w) {
  if (!callhint(v)) return false;
  w = numblong(v);
  return true;
}

CallCount callcount(const Node& n) {
  CallCount c{!signtest(n), false, 0};
  bool small;
  if (atomtest(n.rec)) {
    int64_t digits = atomsizerec(n.rec) - (c.nega ? 1 : 0);
    small = digits <= 19;  // below 10^19 < 2^64: the low 64 bits are the value
  } else {
    small = numbbitlen(n) - 1 <= 64;
  }
  if (!small) return c;
  uint64_t magn = numbuint(n);
  if (magn > static_cast<uint64_t>(INT64_MAX)) return c;
  c.fits = true;
  c.value = c.nega ? -static_cast<int64_t>(magn) : static_cast<int64_t>(magn);
  return c;
}

bool callbytes(const Node& x, char kind, CallBytes& b) {
  if (kind == 'a') {
    b.p = atombyts(x.rec) + blobbody(x);
    b.n = blobsize(x);
    return true;
  }
  if (atomtest(x.rec)) {
    b.p = atombyts(x.rec) + 1;
    b.n = atomsizerec(x.rec) - 2;
    return true;
  }
  int64_t leng = zitsleng(x);
  if (leng > sizecap) return false;
  // Written out only where the store has room for it: a text made of shared
  // parts can stand for far more than it holds.
  recwant(static_cast<uint64_t>(leng), true);
  b.held = brakbody(x);
  b.p = textdata(b.held);
  b.n = textleng(b.held);
  return true;
}
