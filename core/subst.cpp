#include "core/subst.h"

#include "core/pairpool.h"
#include "core/terms.h"
#include "foundation/workstack.h"
#include "values/nodeinfo.h"

namespace {

inline uint32_t letterbit(unsigned char c) { return c >= 'a' && c <= 'z' ? uint32_t{1} << (c - 'a') : 0; }

inline uint32_t binderbit(const NodeRec* a) { return atomtest(a) ? letterbit(atombyts(a)[0]) : 0; }

// A pair to be rebuilt. kid[0] and kid[1] receive the new children (right
// part first for a plain pair, value then body for a brace, the body for a
// lambda); a kid that needs rebuilding itself gets a frame above this one,
// which fills the kid in when it is done.
struct Frame {
  NodeRec* n;
  NodeRec* kid[2];
  uint32_t letters;
  int32_t parent;  // index of the frame waiting for this one, -1 for none
  uint8_t slot;    // the parent's kid this one fills
  uint8_t form;    // 'o', 'u' or 'i'
  bool ready;      // the kids have been looked at
};

// What a part becomes when that needs no frame of its own; null when it is
// a pair holding an occurrence.
inline NodeRec* quick(NodeRec* const* vals, NodeRec* c, uint32_t live) {
  if (!(childmask(c) & live)) {
    noderaise(c);
    return c;
  }
  if (!atomtest(c)) return nullptr;
  // Only the variable's own atom is replaced: a placeholder atom keeps a
  // line number, not a name, in its length field.
  const unsigned char* p = atombyts(c);
  NodeRec* put = p[1] == 0 && (letterbit(p[0]) & live) ? vals[p[0] - 'a'] : c;
  noderaise(put);
  return put;
}

// The parts of the pair n of the given form and the letters live in each;
// answers their number.
inline int partsof(NodeRec* n, unsigned char form, uint32_t letters, NodeRec* part[2], uint32_t live[2]) {
  live[0] = letters;
  live[1] = letters;
  switch (form) {
    case 'u':  // ((\ x) b): x is bound in b
      part[0] = rghtrec(n);
      live[0] &= ~binderbit(rghtrec(leftrec(n)));
      return 1;
    case 'i':  // ((({ a) w) d): w lies outside a's scope, d inside it
      part[0] = rghtrec(leftrec(n));
      part[1] = rghtrec(n);
      live[1] &= ~binderbit(rghtrec(leftrec(leftrec(n))));
      return 2;
    default:  // (f y)
      part[0] = rghtrec(n);
      part[1] = leftrec(n);
      return 2;
  }
}

// A new pair over l and r, its information computed while its children
// are at hand: the machine asks for it as soon as the result is its focus.
inline NodeRec* pairmade(NodeRec* l, NodeRec* r) {
  NodeRec* p = pairnew(l, r);
  infoknown(p);
  return p;
}

// The pair n of the given form rebuilt over its new kids. The kids come as
// two values, not an array: read back as one wide load from the two
// separate stores that wrote it, an array would stall the step.
inline NodeRec* rebuilt(NodeRec* n, unsigned char form, NodeRec* kid0, NodeRec* kid1) {
  switch (form) {
    case 'u': {
      NodeRec* head = leftrec(n);
      noderaise(head);
      return pairmade(head, kid0);
    }
    case 'i': {
      NodeRec* bind = leftrec(leftrec(n));
      noderaise(bind);
      return pairmade(pairmade(bind, kid0), kid1);
    }
    default:
      return pairmade(kid1, kid0);
  }
}

// The pair e, which holds an occurrence, rebuilt on a work stack.
NodeRec* substwalk(NodeRec* e, NodeRec* const* vals, uint32_t letters) {
  NodeRec* result = nullptr;
  WorkStack<Frame, 32> work;
  work.push({e, {nullptr, nullptr}, letters, -1, 0, formrec(e), false});
  while (!work.empty()) {
    Frame& f = work.top();
    int32_t self = static_cast<int32_t>(work.size() - 1);
    if (!f.ready) {
      f.ready = true;
      NodeRec* part[2];
      uint32_t live[2];
      int parts = partsof(f.n, f.form, f.letters, part, live);
      // The kids that need frames of their own; f is not used once pushing
      // may have moved the stack.
      NodeRec* later[2];
      uint32_t laterlive[2];
      uint8_t laterslot[2];
      int count = 0;
      for (int i = 0; i < parts; ++i) {
        f.kid[i] = quick(vals, part[i], live[i]);
        if (!f.kid[i]) {
          later[count] = part[i];
          laterlive[count] = live[i];
          laterslot[count++] = static_cast<uint8_t>(i);
        }
      }
      for (int j = 0; j < count; ++j)
        work.push({later[j], {nullptr, nullptr}, laterlive[j], self, laterslot[j], formrec(later[j]), false});
      continue;
    }
    NodeRec* made = rebuilt(f.n, f.form, f.kid[0], f.kid[1]);
    int32_t parent = f.parent;
    uint8_t slot = f.slot;
    work.pop();
    if (parent < 0) {
      result = made;
    } else {
      work.at(static_cast<size_t>(parent)).kid[slot] = made;
    }
  }
  return result;
}

// The same on the native stack for the first levels, in the same order:
// the kids are looked at first, then those that need rebuilding are
// rebuilt, the last one first, then the pair itself. Below depth levels
// substwalk goes on.
NodeRec* substdeep(NodeRec* n, NodeRec* const* vals, uint32_t letters, int depth) {
  if (depth == 0) return substwalk(n, vals, letters);
  unsigned char form = formrec(n);
  NodeRec* part[2] = {nullptr, nullptr};
  uint32_t live[2];
  int parts = partsof(n, form, letters, part, live);
  NodeRec* kid0 = quick(vals, part[0], live[0]);
  NodeRec* kid1 = parts > 1 ? quick(vals, part[1], live[1]) : nullptr;
  if (parts > 1 && !kid1) kid1 = substdeep(part[1], vals, live[1], depth - 1);
  if (!kid0) kid0 = substdeep(part[0], vals, live[0], depth - 1);
  return rebuilt(n, form, kid0, kid1);
}

}  // namespace

NodeRec* substmany(NodeRec* e, NodeRec* const* vals, uint32_t letters) {
  infonow(e);
  if (NodeRec* r = quick(vals, e, letters)) return r;
  return substdeep(e, vals, letters, 24);
}

Node& substvar(Node& out, Node e, Node v, unsigned char c) {
  MUST(c >= 'a' && c <= 'z');
  NodeRec* vals[26] = {};
  vals[c - 'a'] = v.rec;
  out = nodetake(substmany(e.rec, vals, letterbit(c)));
  return out;
}
