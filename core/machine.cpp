#include "core/machine.h"

#include <utility>

#include "core/fault.h"
#include "core/frames.h"
#include "core/pairpool.h"
#include "core/rules.h"
#include "core/terms.h"
#include "values/nodeinfo.h"
#include "values/recstore.h"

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

// The machine loop. Bounded, it counts the steps it takes down from steps
// and answers false, before a step, once none is left.
template <bool bounded>
bool machloop(NodeRec*& k, NodeRec*& e, int64_t& steps) {
  for (;;) {
    if constexpr (bounded) {
      if (steps < 0) return false;
    }
    infonow(e);
    bool done = machdone(e);
    if (done && rootdone(k)) return true;
    if (recspent()) {
      spentend(k, e);
      continue;
    }
    if constexpr (bounded) {
      if (steps == 0) {
        steps = spent;
        return false;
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

void machrun(NodeRec*& k, NodeRec*& e) {
  int64_t unused = 0;
  machloop<false>(k, e, unused);
}

Node& evalloop(Node& out, Node t) {
  rulesfresh();
  NodeRec *k, *e;
  pairopen(nodegive(t), k, e);
  machrun(k, e);
  termfree(k);
  out = nodetake(e);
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
  machrun(k, f);
  termfree(k);
  out = nodetake(f);
  return out;
}

bool evalsome(Node& out, Node e, int64_t& steps) {
  rulesfresh();
  NodeRec* k = rootmake();
  NodeRec* f = nodegive(e);
  bool ended;
  {
    BudgetScope scope(steps);
    ended = machloop<true>(k, f, steps);
  }
  termfree(k);
  if (!ended) {
    termfree(f);
    out = nodenone();
    return false;
  }
  out = nodetake(f);
  return true;
}

Node& evalstep(Node& out, Node t) { return stepterm(out, std::move(t), machstep); }

bool headlinear(Node e) {
  inforec(e.rec);
  return linearrec(e.rec);
}
