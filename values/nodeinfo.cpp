#include "values/nodeinfo.h"

#include <cstring>
#include <utility>

#include "foundation/names.h"
#include "foundation/workstack.h"
#include "values/deftable.h"

namespace {

inline bool infoset(const NodeRec* r) { return r->head & nodeinfobits; }

// The arity a node shows as a function part or an argument: the data class
// counts as taking one argument.
int infoarity(const NodeRec* r) { return infodata(r) ? 1 : classarity(r); }

bool atomstarts(const NodeRec* r, unsigned char c) { return atomtest(r) && atombyts(r)[0] == c; }

// The number of leading lambda forms ((\ v) body) of a definition body.
int lambdas(const NodeRec* b) {
  int count = 0;
  while (!atomtest(b)) {
    const NodeRec* head = leftrec(b);
    if (atomtest(head)) break;
    const NodeRec* slash = leftrec(head);
    if (!atomtest(slash) || atombyts(slash)[0] != '\\' || atombyts(slash)[1] != 0) break;
    if (count < arityfull) ++count;
    b = rghtrec(b);
  }
  return count;
}

void atominfo(NodeRec* r) {
  const unsigned char* p = atombyts(r);
  switch (p[0]) {
    case '`':
      return;  // a placeholder keeps its number in the length field
    case 10:
    case ')':
      arityput(r, 1);
      return;
    case ']':
      arityput(r, 2);
      return;
    case '[':
      nodesetflag(r, true);
      return;
    case ' ':
    case '(':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      // Reals, byte strings and numbers are never names; arithmetic makes
      // many of them, so they are answered before any name text is built.
      arityput(r, 1);
      return;
  }
  // Any other atom's payload ends at its 0 byte.
  size_t n = std::strlen(reinterpret_cast<const char*>(p));
  if (!namebytes(p, static_cast<int64_t>(n))) {
    arityput(r, 1);
    return;
  }
  if (NodeMapNode* def = mapfindbytes(deftable(), p, n)) {
    arityput(r, lambdas(def->elem.value.rec));
    nodesetflag(r, false);
    return;
  }
  // Only single-letter variables may be undefined: the checker has made
  // sure of that before anything is evaluated.
  MUST(n == 1);
  unsigned char c = p[0];
  MUST(c >= 'a' && c < 128);
  MUST(c <= 'z');
  arityput(r, arityfull);
  lengput(r, int64_t{1} << (c - 'a'));
}

}  // namespace

void pairinfo(NodeRec* r) {
  const NodeRec* f = leftrec(r);
  const NodeRec* x = rghtrec(r);
  bool fdata = infodata(f), xdata = infodata(x);
  if (fdata && xdata) {
    nodesetflag(r, true);
    uint64_t lf = nodeleng(f), lx = nodeleng(x);
    if (lf >= 2 && lx >= 2 && lf + lx < static_cast<uint64_t>(nodelenglimit)) lengput(r, static_cast<int64_t>(lf + lx));
    return;
  }
  int af = infoarity(f);
  arityput(r, fdata ? 0 : af == arityfull || af <= aritylow ? af : af - 1);
  if (!atomtest(f) && atomstarts(leftrec(f), '\\')) {
    // A lambda form: its binder is not free in it, and nothing in its body
    // is pending until it is applied.
    lengput(r, static_cast<int64_t>(~childmask(f) & childmask(x) & nodelengmask));
    return;
  }
  bool pending = (!fdata && nodeflag(f)) || (!xdata && nodeflag(x)) || infoarity(x) < 1;
  nodesetflag(r, pending);
  uint64_t mask;
  if (atomtest(f)) {
    mask = childmask(f) | childmask(x);
  } else if (atomtest(leftrec(f))) {
    // ({ a) binds a in what follows; any other atom head is plain.
    mask = atomstarts(leftrec(f), '{') ? childmask(x) : childmask(f) | childmask(x);
  } else if (atomstarts(leftrec(leftrec(f)), '{')) {
    // ({ a b) applied to the body c: the free names of b, and of c without a.
    mask = (~childmask(rghtrec(leftrec(f))) & childmask(x)) | childmask(f);
  } else {
    mask = childmask(f) | childmask(x);
  }
  lengput(r, static_cast<int64_t>(mask & nodelengmask));
}

void arityput(NodeRec* r, int arity) {
  MUST(arity <= arityfull);
  MUST(arity >= -nodeclassbias);
  nodesetclass(r, static_cast<uint32_t>(arity + nodeclassbias));
}

void lengput(NodeRec* r, int64_t value) {
  MUST(value < nodelenglimit);
  nodesetleng(r, static_cast<uint64_t>(value));
}

namespace {

// The information of the pair r, not computed, and of everything below it,
// children first, left before right, on a work stack.
void infowalk(NodeRec* root);

// The same as infowalk, on the native stack for the first levels: a term
// deeper than depth goes on with infowalk below that.
void infodeep(NodeRec* r, int depth) {
  if (depth == 0) {
    infowalk(r);
    return;
  }
  NodeRec* left = leftrec(r);
  if (!infoset(left)) {
    if (atomtest(left)) {
      atominfo(left);
    } else {
      infodeep(left, depth - 1);
    }
  }
  NodeRec* right = rghtrec(r);
  if (!infoset(right)) {
    if (atomtest(right)) {
      atominfo(right);
    } else {
      infodeep(right, depth - 1);
    }
  }
  pairinfo(r);
}

}  // namespace

void inforec(NodeRec* root) {
  if (infoset(root)) return;
  if (atomtest(root)) {
    atominfo(root);
    return;
  }
  // Most pairs are made over children that already know theirs.
  if (infoset(leftrec(root)) && infoset(rghtrec(root))) {
    pairinfo(root);
    return;
  }
  infodeep(root, 24);
}

namespace {

void infowalk(NodeRec* root) {
  // Children first. A frame's phase says which child it has handed out;
  // phases rather than the cache decide progress, since a pair headed by a
  // placeholder may still read as not computed afterwards.
  struct Frame {
    NodeRec* r;
    int phase;
  };
  WorkStack<Frame> stack;
  stack.push({root, 0});
  while (!stack.empty()) {
    Frame& top = stack.top();
    NodeRec* r = top.r;
    if (top.phase == 2) {
      pairinfo(r);
      stack.pop();
      continue;
    }
    NodeRec* child = top.phase == 0 ? leftrec(r) : rghtrec(r);
    ++top.phase;
    if (infoset(child)) continue;
    if (atomtest(child)) {
      atominfo(child);
    } else {
      stack.push({child, 0});
    }
  }
}

}  // namespace

void nodeinfo(Node n) { inforec(n.rec); }

int nodearity(Node n) {
  inforec(n.rec);
  return infoarity(n.rec);
}

bool shuttest(Node n) {
  inforec(n.rec);
  return shutrec(n.rec);
}

bool shutrec(const NodeRec* r) { return childmask(r) == 0; }

void shutmust(Node n) { MUST(shuttest(std::move(n))); }
