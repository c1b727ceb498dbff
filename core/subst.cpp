#include "core/subst.h"

#include <memory>

#include "core/pairpool.h"
#include "core/terms.h"
#include "foundation/workstack.h"
#include "values/nodeinfo.h"

namespace {

inline uint32_t letterbit(unsigned char c) { return letterbyte(c) ? uint32_t{1} << (c - 'a') : 0; }

inline uint32_t binderbit(const NodeRec* a) { return atomtest(a) ? letterbit(atombyts(a)[0]) : 0; }

// What a part becomes when that needs no frame of its own; null when it is
// a pair holding an occurrence. kept: whether what it becomes is kept
// (below).
inline NodeRec* quick(NodeRec* const* vals, NodeRec* c, uint32_t live, bool& kept) {
  kept = true;
  if (!(childmask(c) & live)) {
    noderaise(c);
    return c;
  }
  if (!atomtest(c)) return nullptr;
  // Only the variable's own atom is replaced: a placeholder atom keeps a
  // line number, not a name, in its length field.
  const unsigned char* p = atombyts(c);
  NodeRec* put = c;
  if (p[1] == 0 && (letterbit(p[0]) & live)) {
    put = vals[p[0] - 'a'];
  } else {
    kept = false;
  }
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

// The walk over the pairs of e that hold an occurrence, on a work stack,
// children before parents: the kids of a pair are looked at first, then
// those that need a walk of their own are made, the last one first, then
// the pair itself; substdeep makes them in the same order. A Kid is what a
// part becomes. look(part, live, kid) fills in kid and answers true for a
// part that needs no walk of its own; make(n, form, letters, kid) makes the
// Kid of the pair n from its kids' (kid[0] and kid[1] as partsof orders
// the parts).
template <class Kid, class Look, class Make>
Kid substorder(NodeRec* e, uint32_t letters, Look look, Make make) {
  // A frame fills in its parent's kid when it is done.
  struct Frame {
    NodeRec* n;
    Kid kid[2];
    uint32_t letters;
    int32_t parent;  // index of the frame waiting for this one, -1 for none
    uint8_t slot;    // the parent's kid this one fills
    uint8_t form;    // 'o', 'u' or 'i'
    bool ready;      // the kids have been looked at
  };
  Kid result{};
  WorkStack<Frame, 32> work;
  work.push({e, {}, letters, -1, 0, formrec(e), false});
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
        if (!look(part[i], live[i], f.kid[i])) {
          later[count] = part[i];
          laterlive[count] = live[i];
          laterslot[count++] = static_cast<uint8_t>(i);
        }
      }
      for (int j = 0; j < count; ++j)
        work.push({later[j], {}, laterlive[j], self, laterslot[j], formrec(later[j]), false});
      continue;
    }
    Kid made = make(f.n, f.form, f.letters, f.kid);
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

// A kid made for a part, live letters substituted, is kept when it shows
// the free names infoderive expects of it: a letter's value does (it is
// closed), a pair made anew when infokept says so, and a shared part when
// it shows none of the live letters (an atom other than a letter can keep
// other bits in its length field: a placeholder's number).

// Whether the binder a of a binding form is what substitution and pairinfo
// both take it for: a letter's atom. (Substitution reads only its first
// byte.)
inline bool letterbinder(const NodeRec* a) { return atomtest(a) && atombyts(a)[1] == 0 && binderbit(a); }

// A new pair over l and r made from the pair n, whose letters gone were
// substituted: its information is derived from n's where it can be, else
// computed, while its children are at hand, since the machine asks for it
// as soon as the result is its focus.
// kept: whether the children are kept; answers whether the new pair is.
inline NodeRec* pairmade(const NodeRec* n, NodeRec* l, NodeRec* r, uint32_t gone, bool& kept) {
  NodeRec* p = pairnew(l, r);
  kept = infofrom(p, n, gone, kept);
  return p;
}

// The pair n of the given form rebuilt over its new kids, made from its
// parts with those letters live (partsof), the letters at n substituted.
// The kids come as two values, not an array: read back as one wide load
// from the two separate stores that wrote it, an array would stall the
// step.
// kept0, kept1: whether the kids are kept; kept: whether the new pair is.
inline NodeRec* rebuilt(NodeRec* n, unsigned char form, NodeRec* kid0, NodeRec* kid1, bool kept0, bool kept1,
                        uint32_t letters, bool& kept) {
  switch (form) {
    case 'u': {
      NodeRec* head = leftrec(n);
      noderaise(head);
      kept = kept0 && letterbinder(rghtrec(head));
      return pairmade(n, head, kid0, letters, kept);
    }
    case 'i': {
      NodeRec* bind = leftrec(leftrec(n));
      noderaise(bind);
      bool inkept = kept0;
      NodeRec* inner = pairmade(leftrec(n), bind, kid0, letters, inkept);
      kept = inkept && kept1 && letterbinder(rghtrec(bind));
      return pairmade(n, inner, kid1, letters, kept);
    }
    default:
      kept = kept0 && kept1;
      return pairmade(n, kid1, kid0, letters, kept);
  }
}

// A pair made anew and whether it is kept.
struct KeptRec {
  NodeRec* r;
  bool kept;
};

// The pair e, which holds an occurrence, rebuilt on a work stack; kept:
// whether the result is kept.
NodeRec* substwalk(NodeRec* e, NodeRec* const* vals, uint32_t letters, bool& kept) {
  auto look = [vals](NodeRec* c, uint32_t live, KeptRec& kid) {
    kid.r = quick(vals, c, live, kid.kept);
    return kid.r != nullptr;
  };
  auto make = [](NodeRec* n, unsigned char form, uint32_t live, const KeptRec* kid) {
    KeptRec made;
    made.r = rebuilt(n, form, kid[0].r, kid[1].r, kid[0].kept, kid[1].kept, live, made.kept);
    return made;
  };
  KeptRec made = substorder<KeptRec>(e, letters, look, make);
  kept = made.kept;
  return made.r;
}

// The same on the native stack for the first levels, in the same order:
// the kids are looked at first, then those that need rebuilding are
// rebuilt, the last one first, then the pair itself. Below depth levels
// substwalk goes on.
// kept: whether the result is kept.
NodeRec* substdeep(NodeRec* n, NodeRec* const* vals, uint32_t letters, int depth, bool& kept) {
  if (depth == 0) return substwalk(n, vals, letters, kept);
  unsigned char form = formrec(n);
  NodeRec* part[2] = {nullptr, nullptr};
  uint32_t live[2];
  int parts = partsof(n, form, letters, part, live);
  bool kept0, kept1 = true;
  NodeRec* kid0 = quick(vals, part[0], live[0], kept0);
  NodeRec* kid1 = parts > 1 ? quick(vals, part[1], live[1], kept1) : nullptr;
  if (parts > 1 && !kid1) kid1 = substdeep(part[1], vals, live[1], depth - 1, kept1);
  if (!kid0) kid0 = substdeep(part[0], vals, live[0], depth - 1, kept0);
  return rebuilt(n, form, kid0, kid1, kept0, kept1, letters, kept);
}

}  // namespace

NodeRec* substmany(NodeRec* e, NodeRec* const* vals, uint32_t letters) {
  infonow(e);
  bool kept;
  if (NodeRec* r = quick(vals, e, letters, kept)) return r;
  return substdeep(e, vals, letters, 24, kept);
}

Node& substvar(Node& out, Node e, Node v, unsigned char c) {
  MUST(letterbyte(c));
  NodeRec* vals[lettercount] = {};
  vals[c - 'a'] = v.rec;
  out = nodetake(substmany(e.rec, vals, letterbit(c)));
  return out;
}

namespace {

// The most steps a plan holds.
constexpr size_t planmost = 1024;

// What quick would hand out for the part c, as a source; 0 when c is a pair
// holding an occurrence, which gets steps of its own.
uintptr_t plansrc(NodeRec* c, uint32_t live) {
  if (!(childmask(c) & live)) return reinterpret_cast<uintptr_t>(c);
  if (!atomtest(c)) return 0;
  const unsigned char* p = atombyts(c);
  if (p[1] == 0 && (letterbit(p[0]) & live))
    return static_cast<uintptr_t>(p[0] - 'a') << substsrcshift | substsrcletter;
  return reinterpret_cast<uintptr_t>(c);
}

// The bits of SubstStep::check.
constexpr uint8_t checkleft = 1;   // the left child is a step
constexpr uint8_t checkright = 2;  // the right child is a step
constexpr uint8_t checkvalue = 4;  // the right child is a letter's value
constexpr uint8_t checkpend = 8;   // beside it: old's right child is pending
constexpr uint8_t checkread = 16;  // the parent derives its own when this one is the same

// The step of a pair made from old over the sources left and right; answers
// its source. kept: the children that are no steps are kept, and old is no
// binding form with another binder than a letter's atom.
//
// Its information is derived (infoderive) when the children show old's
// children's class and flag, as shared children and the steps derived do:
// then the conditions on the left child and on old itself are known here,
// and those on the right child too unless it is a letter's value. A letter's
// value as the left child is left to the full computation: a letter's atom
// takes any number of arguments, which infoderive never derives from.
uintptr_t planstep(SubstPlan& plan, NodeRec* old, uintptr_t left, uintptr_t right, uint32_t gone, bool kept) {
  uint64_t oh = old->head, olh = leftrec(old)->head, orh = rghtrec(old)->head;
  // The children's own headers stand in for those of the children made,
  // and a letter's value is looked at when it is there.
  uint64_t info = kept && (left & substsrcbits) != substsrcletter ? infoderive(oh, olh, orh, olh, orh, gone) : 0;
  uint8_t check = 0;
  if ((left & substsrcbits) == substsrcstep) {
    check |= checkleft;
    if (info) plan.steps[left >> substsrcshift].check |= checkread;
  }
  if ((right & substsrcbits) == substsrcstep) {
    check |= checkright;
    if (info) plan.steps[right >> substsrcshift].check |= checkread;
  }
  if ((right & substsrcbits) == substsrcletter) check |= checkvalue | (infopend(orh) ? checkpend : 0);
  plan.steps.push_back({old, left, right, info, gone, check});
  return static_cast<uintptr_t>(plan.steps.size() - 1) << substsrcshift | substsrcstep;
}

// Whether a source that is no step, made for the part c, is kept: a
// letter's value, or c itself when it shows no live letter.
bool srckept(uintptr_t src, const NodeRec* c, uint32_t live) {
  return (src & substsrcbits) != 0 || !(childmask(c) & live);
}

}  // namespace

bool substplan(SubstPlan& plan, NodeRec* e, uint32_t letters) {
  plan.steps.clear();
  infonow(e);
  plan.result = plansrc(e, letters);
  if (plan.result) return true;
  // Steps where substwalk makes pairs.
  auto look = [](NodeRec* c, uint32_t live, uintptr_t& kid) {
    kid = plansrc(c, live);
    return kid != 0;
  };
  auto make = [&plan](NodeRec* n, unsigned char form, uint32_t here, const uintptr_t* kid) -> uintptr_t {
    NodeRec* part[2];
    uint32_t live[2];
    partsof(n, form, here, part, live);
    switch (form) {
      case 'u': {
        bool kept = letterbinder(rghtrec(leftrec(n))) && srckept(kid[0], part[0], live[0]);
        return planstep(plan, n, reinterpret_cast<uintptr_t>(leftrec(n)), kid[0], here, kept);
      }
      case 'i': {
        NodeRec* bind = leftrec(leftrec(n));
        uintptr_t inner = planstep(plan, leftrec(n), reinterpret_cast<uintptr_t>(bind), kid[0], here,
                                   srckept(kid[0], part[0], live[0]));
        bool kept = letterbinder(rghtrec(bind)) && srckept(kid[1], part[1], live[1]);
        return planstep(plan, n, inner, kid[1], here, kept);
      }
      default:
        return planstep(plan, n, kid[1], kid[0], here,
                        srckept(kid[1], part[1], live[1]) && srckept(kid[0], part[0], live[0]));
    }
  };
  plan.result = substorder<uintptr_t>(e, letters, look, make);
  if (plan.steps.size() <= planmost) return true;
  std::vector<SubstStep>().swap(plan.steps);
  plan.result = 0;
  return false;
}

namespace {

// A step's pair, and whether it shows what its derived information would:
// old's class and flag, and old's free names but the letters substituted.
struct StepMade {
  NodeRec* r;
  bool same;
};

// A new reference on what the source s stands for; made holds the pairs of
// the steps made so far, each handed out once, to its one parent.
inline NodeRec* srctake(uintptr_t s, NodeRec* const* vals, const StepMade* made) {
  switch (s & substsrcbits) {
    case 0: {
      NodeRec* r = reinterpret_cast<NodeRec*>(s);
      noderaise(r);
      return r;
    }
    case substsrcletter: {
      NodeRec* r = vals[s >> substsrcshift];
      noderaise(r);
      return r;
    }
    default:
      return made[s >> substsrcshift].r;
  }
}

// Whether the step s, over the children right (a letter's value) and
// those made before, gets its derived information.
inline bool stepsame(const SubstStep& s, const NodeRec* right, const StepMade* made) {
  if (!s.info) return false;
  if ((s.check & checkleft) && !made[s.left >> substsrcshift].same) return false;
  if ((s.check & checkright) && !made[s.right >> substsrcshift].same) return false;
  if (s.check & checkvalue) {
    uint64_t rh = right->head;
    if (!(rh & nodeinfobits) || infopend(rh) != ((s.check & checkpend) != 0)) return false;
  }
  return true;
}

// substrun into made, which has room for every step. Inline: a call more
// costs as much as a short plan.
inline __attribute__((always_inline)) NodeRec* subststeps(const SubstPlan& plan, NodeRec* const* vals,
                                                          StepMade* made) {
  StepMade* next = made;
  for (const SubstStep& s : plan.steps) {
    NodeRec* left = srctake(s.left, vals, made);
    NodeRec* right = srctake(s.right, vals, made);
    NodeRec* p = pairnew(left, right);
    if (stepsame(s, right, made)) {
      p->head = (p->head & nodecountmask) | s.info;
      *next++ = {p, true};
      continue;
    }
    // Computed in full: infoderive, tried again, would answer nothing that
    // the full computation does not give.
    infoknown(p);
    bool same = (s.check & checkread) && infokept(p, s.old, s.gone) && !((p->head ^ s.old->head) & nodeinfobits);
    *next++ = {p, same};
  }
  return srctake(plan.result, vals, made);
}

// The steps of most bodies fit on the native stack.
constexpr size_t stepsnative = 64;

}  // namespace

NodeRec* substpairs(const SubstPlan& plan, NodeRec* const* vals) {
  if (plan.steps.size() <= stepsnative) {
    StepMade made[stepsnative];
    return subststeps(plan, vals, made);
  }
  std::unique_ptr<StepMade[]> made(new StepMade[plan.steps.size()]);
  return subststeps(plan, vals, made.get());
}
