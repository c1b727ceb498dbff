#include "core/machine.h"

#include <utility>

#include "core/bodycode.h"
#include "core/fault.h"
#include "core/frames.h"
#include "core/headnames.h"
#include "core/pairpool.h"
#include "core/rules.h"
#include "core/terms.h"
#include "foundation/evalplain.h"
#include "values/nodeinfo.h"
#include "values/recstore.h"

namespace {

// The done focus e goes to the innermost frame of k.
inline void framepop(Frames& k, NodeRec*& e) {
  uintptr_t f = *--k.top;
  if (codetest(f)) {
    coderesume(k, e, f);
    return;
  }
  NodeRec* x = framerec(f);
  // An argument frame continues as (e y) without asking what the
  // program's "T" means.
  e = argstest(f) ? pairnew(e, x) : pairnew(x, e);
  infoknown(e);  // the next step asks for it, and both parts are at hand
}

// Whether the focus e, not done and of arity 0, is a redex to contract as
// it is: with no work pending inside, or headed by a name that takes its
// arguments unevaluated.
inline bool redexnow(const NodeRec* e) { return !nodeflag(e) || linearrec(e); }

// The focus e = (g y), not done, holds more arguments than its head takes:
// the function part first, re-applied to y afterwards. (An atom of negative
// arity is a placeholder, which counts as done and never gets here.)
inline void overfull(Frames& k, NodeRec*& e) {
  NodeRec *f, *y;
  pairopen(e, f, y);
  argspush(k, y);
  e = f;
}

// The focus e, of arity 0 and not done, is no redex to contract as it is:
// work is pending inside.
void steppend(Frames& k, NodeRec*& e) {
  NodeRec *f, *y;
  if (formrec(e) == 'i') {
    // ((({ a) b) c): the value part b first, under a binding frame.
    NodeRec* b = rghtrec(leftrec(e));
    if (machdone(b)) {
      rulerec(k, e);
      return;
    }
    bracepush(k, e);
    return;
  }
  pairopen(e, f, y);
  if (!infodata(f) && nodeflag(f)) {
    argspush(k, y);
    e = f;
  } else {
    framepush(k, f);
    e = y;
  }
}

// The focus e, taking arity > 0 more arguments, is not done: a partial
// application with pending work inside. (A head that takes any number of
// arguments is never saturated.)
void steppart(Frames& k, NodeRec*& e, int arity) {
  if (arity < arityfull && linearrec(e) && argsready(k, arity)) {
    // Saturate it from the frames and contract it, its arguments unevaluated.
    for (int i = 0; i < arity; ++i) e = pairnew(e, framerec(*--k.top));
    infonow(e);
    rulerec(k, e);
    return;
  }
  NodeRec *f, *y;
  pairopen(e, f, y);
  if (machdone(f)) {
    framepush(k, f);
    e = y;
  } else {
    argspush(k, y);
    e = f;
  }
}

// The focus e is not done: one step.
inline void stepwork(Frames& k, NodeRec*& e) {
  int arity = classarity(e);
  if (arity == 0) {
    if (redexnow(e)) {
      rulerec(k, e);
    } else {
      steppend(k, e);
    }
  } else if (arity < 0) {
    overfull(k, e);
  } else {
    steppart(k, e, arity);
  }
}

// The budget of the innermost bounded evaluation running, or null: the
// evaluations started inside it (by the run-time loaders, by a check) count
// down the same budget.
int64_t* budget = nullptr;

// Makes steps the budget of the evaluations started while it lives.
struct BudgetScope {
  explicit BudgetScope(int64_t& steps) : outer(budget) { budget = &steps; }
  ~BudgetScope() { budget = outer; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;
  int64_t* outer;
};

// A budget that ran out holds this, so that every evaluation sharing it
// stops, the ones that started it included, even when a nested one used it
// up and the outer one needs no further step.
constexpr int64_t spent = -1;

enum class MachEnd : uint8_t { done, bound, halt };

// The machine loop. Bounded, it counts the steps it takes down from steps
// and stops, before a step, once none is left. It looks at evalhalt once
// every haltgap steps. Its raw state is never unwound: a built-in that runs
// a nested evaluation has armed the catcher for its own code, not for this.
template <bool bounded>
MachEnd machloop(Frames& k, NodeRec*& e, int64_t& steps) {
  HaltArms calm(false);
  int32_t poll = haltgap;
  k.joins = !bounded && !evalplain;  // none in the general way (foundation/evalplain.h)
  for (;;) {
    if constexpr (bounded) {
      if (steps < 0) return MachEnd::bound;
    }
    infonow(e);
    bool done = machdone(e);
    if (done && framesnone(k)) return MachEnd::done;
    // A step pushes at most one frame; a growth refused leaves the store
    // spent.
    if (!framesroom(k) || recspent()) {
      memoryend(k, e);
      continue;
    }
    if (--poll == 0) {
      poll = haltgap;
      if (evalhalt.load(std::memory_order_relaxed)) return MachEnd::halt;
    }
    if constexpr (bounded) {
      if (steps == 0) {
        steps = spent;
        return MachEnd::bound;
      }
      --steps;
    }
    if (done) {
      framepop(k, e);
      continue;
    }
    stepwork(k, e);
  }
}

// The end of an evaluation: the focus becomes the result, or goes when the
// machine was stopped before the end. (The frames go with their owner.)
void machends(Node& out, NodeRec* e, MachEnd end) {
  if (end == MachEnd::done) {
    out = nodetake(e);
    return;
  }
  termfree(e);
  out = end == MachEnd::halt ? faultnode(faulthalt()) : nodenone();
}

// One step of the machine, what evalstep makes: the same as one turn of the
// loop. (stepterm made room for a frame before.)
void machstep(Frames& k, NodeRec*& e) {
  infonow(e);
  if (recspent()) {
    memoryend(k, e);
  } else if (machdone(e)) {
    framepop(k, e);
  } else {
    stepwork(k, e);
  }
}

}  // namespace

Node& evalloop(Node& out, Node t) {
  namefresh();
  NodeRec *kt, *e;
  pairopen(nodegive(t), kt, e);
  Frames k;
  if (!framesin(k, kt)) memoryend(k, e);
  int64_t unused = 0;
  // The loop first, on its own statement: it changes the focus, which
  // machends takes by value, and the order in which a call's arguments are
  // evaluated is the compiler's choice (clang reads the focus first).
  MachEnd end = machloop<false>(k, e, unused);
  machends(out, e, end);
  return out;
}

Node& evalterm(Node& out, Node e) {
  if (budget) {
    // Inside a bounded evaluation: the same budget. The value of a nested
    // evaluation that ran out of it is never used, since the evaluation
    // around it stops at its next step.
    if (!evalsome(out, std::move(e), *budget)) out = atomcstr("Z");
    return out;
  }
  namefresh();
  Frames k;
  NodeRec* f = nodegive(e);
  int64_t unused = 0;
  MachEnd end = machloop<false>(k, f, unused);  // before machends reads f, as in evalloop
  machends(out, f, end);
  return out;
}

bool evalsome(Node& out, Node e, int64_t& steps) {
  namefresh();
  Frames k;
  NodeRec* f = nodegive(e);
  MachEnd end;
  {
    BudgetScope scope(steps);
    end = machloop<true>(k, f, steps);
  }
  machends(out, f, end);
  return end != MachEnd::bound;
}

Node& evalstep(Node& out, Node t) { return stepterm(out, std::move(t), machstep); }

bool headlinear(Node e) {
  inforec(e.rec);
  return linearrec(e.rec);
}
