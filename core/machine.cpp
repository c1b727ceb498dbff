#include "core/machine.h"

#include <utility>

#include "core/fault.h"
#include "core/frames.h"
#include "core/pairpool.h"
#include "core/rules.h"
#include "core/terms.h"
#include "values/nodeinfo.h"
#include "values/recstore.h"

std::atomic<bool> evalhalt{false};

namespace {

// The first payload byte minus "&" selects a bit of this mask: & A B C D E F
// H I J K L N Q R T U V X Z. "|" lies outside the range and is tested apart.
constexpr uint64_t linearmask = 0x15D97DF8000001;

inline bool linearbyte(unsigned char c) {
  unsigned d = static_cast<unsigned>(c) - '&';
  return (d < 53 && ((linearmask >> d) & 1)) || c == '|';
}

// The spine head of e, whose information is computed: go down left children
// through pairs not of the data class.
inline bool linearrec(const NodeRec* e) {
  while (!atomtest(e)) {
    if (infodata(e)) return false;
    e = leftrec(e);
  }
  return linearbyte(atombyts(e)[0]);
}

inline bool rootdone(const NodeRec* k) { return atomtest(k) && atombyts(k)[0] == 'I'; }

// The done focus e goes to the innermost frame of k.
void framepop(NodeRec*& k, NodeRec*& e) {
  MUST(!atomtest(k));
  MUST(!atomtest(leftrec(k)));
  const NodeRec* b = leftrec(leftrec(k));
  MUST(atomtest(b) && atombyts(b)[0] == 'B');
  NodeRec *k1, *h;
  frameopen(k, k1, h);
  // An argument frame is popped by its shape: ((T y) e) continues as (e y)
  // without asking what the program's "T" means.
  e = argstest(h) ? pairnew(e, argsopen(h)) : pairnew(h, e);
  infoknown(e);  // the next step asks for it, and both parts are at hand
  k = k1;
}

// Whether the n innermost frames of k are all the machine's argument
// frames.
bool argsready(const NodeRec* k, int n) {
  for (; n > 0; --n) {
    if (!frametest(k) || !argstest(rghtrec(k))) return false;
    k = rghtrec(leftrec(k));
  }
  return true;
}

// The focus e is not done.
void stepwork(NodeRec*& k, NodeRec*& e) {
  int arity = classarity(e);
  NodeRec *f, *y;
  if (arity < 0) {
    // e = (g y) holds more arguments than its head takes: the function part
    // first, re-applied to y afterwards. (An atom of negative arity is a
    // placeholder, which counts as done and never gets here.)
    pairopen(e, f, y);
    k = framemake(k, argsmake(y));
    e = f;
    return;
  }
  if (arity == 0) {
    if (!nodeflag(e) || linearrec(e)) {
      rulerec(k, e);
      return;
    }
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
      k = framemake(k, argsmake(y));
      e = f;
    } else {
      k = framemake(k, f);
      e = y;
    }
    return;
  }
  // A partial application with pending work inside.
  // (A head that takes any number of arguments is never saturated.)
  if (arity < arityfull && linearrec(e) && argsready(k, arity)) {
    // Saturate it from the frames and contract it, its arguments unevaluated.
    for (int i = 0; i < arity; ++i) {
      NodeRec *k1, *h;
      frameopen(k, k1, h);
      e = pairnew(e, argsopen(h));
      k = k1;
    }
    rulerec(k, e);
    return;
  }
  pairopen(e, f, y);
  if (machdone(f)) {
    k = framemake(k, f);
    e = y;
  } else {
    k = framemake(k, argsmake(y));
    e = f;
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

// The store grew past its budget: the evaluation ends with the memory
// fault, and what it built is released at once.
void spentend(NodeRec*& k, NodeRec*& e) {
  termfree(k);
  termfree(e);
  k = rootmake();
  Node fault = faultnode(faultmemory());
  e = nodegive(fault);
  recrenew();
}

enum class MachEnd : uint8_t { done, bound, halt };

// The machine loop. Bounded, it counts the steps it takes down from steps
// and stops, before a step, once none is left. It looks at evalhalt once
// every haltgap steps.
template <bool bounded>
MachEnd machloop(NodeRec*& k, NodeRec*& e, int64_t& steps) {
  int32_t poll = haltgap;
  for (;;) {
    if constexpr (bounded) {
      if (steps < 0) return MachEnd::bound;
    }
    infonow(e);
    bool done = machdone(e);
    if (done && rootdone(k)) return MachEnd::done;
    if (recspent()) {
      spentend(k, e);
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
    } else {
      stepwork(k, e);
    }
  }
}

// The end of an evaluation: the continuation goes; the focus becomes the
// result, or goes too when the machine was stopped before the end.
void machends(Node& out, NodeRec* k, NodeRec* e, MachEnd end) {
  termfree(k);
  if (end == MachEnd::done) {
    out = nodetake(e);
    return;
  }
  termfree(e);
  out = end == MachEnd::halt ? faultnode(faulthalt()) : nodenone();
}

}  // namespace

void machstep(NodeRec*& k, NodeRec*& e) {
  infonow(e);
  if (recspent()) {
    spentend(k, e);
  } else if (machdone(e)) {
    framepop(k, e);
  } else {
    stepwork(k, e);
  }
}

bool machrun(NodeRec*& k, NodeRec*& e) {
  int64_t unused = 0;
  return machloop<false>(k, e, unused) == MachEnd::done;
}

Node& evalloop(Node& out, Node t) {
  rulesfresh();
  NodeRec *k, *e;
  pairopen(nodegive(t), k, e);
  int64_t unused = 0;
  machends(out, k, e, machloop<false>(k, e, unused));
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
  rulesfresh();
  NodeRec* k = rootmake();
  NodeRec* f = nodegive(e);
  int64_t unused = 0;
  machends(out, k, f, machloop<false>(k, f, unused));
  return out;
}

bool evalsome(Node& out, Node e, int64_t& steps) {
  rulesfresh();
  NodeRec* k = rootmake();
  NodeRec* f = nodegive(e);
  MachEnd end;
  {
    BudgetScope scope(steps);
    end = machloop<true>(k, f, steps);
  }
  machends(out, k, f, end);
  return end != MachEnd::bound;
}

Node& evalstep(Node& out, Node t) { return stepterm(out, std::move(t), machstep); }

bool headlinear(Node e) {
  inforec(e.rec);
  return linearrec(e.rec);
}
