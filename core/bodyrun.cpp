// The running of a body's code: an activation holds the letters' values
// and a stack of values, follows the operations of core/bodyops.h, and
// waits on the machine's frames as a code frame while the machine brings a
// focus it handed over to its end.
#include <algorithm>

#include "core/bodyops.h"
#include "core/headnames.h"
#include "core/pairpool.h"
#include "core/rules.h"
#include "core/subst.h"
#include "foundation/must.h"

namespace {

// An activation: the values of the letters and the stack, all owned. A
// letter's slot is empty once its last reader has moved the value on.
struct Act {
  BodyCode* c;
  int sp = 0;
  NodeRec* env[lettercount];
  NodeRec* st[stackmost];
};

// The values of the letters by letter, for substitution.
void lettervals(const Act& a, NodeRec** vals) {
  for (int i = 0; i < a.c->envn; ++i) vals[a.c->order[i]] = a.env[i];
}

NodeRec* substfrom(const Act& a, NodeRec* t) {
  NodeRec* vals[lettercount];
  lettervals(a, vals);
  return substmany(t, vals, a.c->letters);
}

// The subterm of the instruction op with the letters substituted, by its
// plan where it has one.
NodeRec* substop(const Act& a, const CodeOp& op) {
  if (!op.plan) return substfrom(a, op.a);
  NodeRec* vals[lettercount];
  lettervals(a, vals);
  return substrun(a.c->plans[op.plan - 1], vals);
}

// The application (h x[0] ... x[n-1]), every reference taken over, its
// information computed as the machine's pairs have it.
NodeRec* appl(NodeRec* h, NodeRec* const* x, int n) {
  for (int j = 0; j < n; ++j) {
    h = pairnew(h, x[j]);
    infoknown(h);
  }
  return h;
}

// An activation's holds on the code and its body.
void acthold(BodyCode* c) {
  ++c->uses;
  noderaise(c->body);
}

// The activation of c, its holds taken, gets the letters' values vals
// (borrowed, or with owned taken over).
void actenv(Act& a, BodyCode* c, NodeRec* const* vals, bool owned = false) {
  a.c = c;
  a.sp = 0;
  for (int i = 0; i < c->envn; ++i) {
    a.env[i] = vals[c->order[i]];
    if (!owned) noderaise(a.env[i]);
  }
}

// The end of an activation: its values, its hold on the body and the code.
void actend(Act& a) {
  while (a.sp > 0) termlose(a.st[--a.sp]);
  for (int i = 0; i < a.c->envn; ++i) termfree(a.env[i]);  // a moved value's slot is empty
  termlose(a.c->body);
  codelose(a.c);
}

void actwait(Frames& k, Act& a, uint16_t at);

// The activation waits for the machine to bring focus to its end, going on
// at the instruction op's back.
void handover(Frames& k, NodeRec*& e, Act& a, uint16_t at, NodeRec* focus) {
  e = focus;
  actwait(k, a, at);
}

// The activation waits at the instruction at on the frames, as a code frame;
// or, at a tail call, ends.
void actwait(Frames& k, Act& a, uint16_t at) {
  const CodeOp& op = a.c->ops[at];
  MUST(a.sp == op.base);
  if (op.tail || !framesroom(k, static_cast<size_t>(a.c->envn + a.sp + 2))) {
    // A tail call; or the store is spent, and the machine ends the
    // evaluation at its next step.
    actend(a);
    return;
  }
  for (int i = 0; i < a.c->envn; ++i) *k.top++ = reinterpret_cast<uintptr_t>(a.env[i]);
  for (int i = 0; i < a.sp; ++i) *k.top++ = reinterpret_cast<uintptr_t>(a.st[i]);
  *k.top++ = at;
  *k.top++ = reinterpret_cast<uintptr_t>(a.c) | framecode;
}

// Whether v, applied to one argument, is the fixed point of a lambda form
// whose two binders take v and the argument into this very body: what the
// machine would make of (v x) by the definition of "Y" and the lambda rule
// joining both binders is an activation of the same code.
bool selfcall(const BodyCode* c, const NodeRec* v, unsigned char& f, unsigned char& x) {
  if (!c->fixhead || atomtest(v) || !atomis(leftrec(v), "Y")) return false;
  const NodeRec *b1, *b2;
  if (!lambdaof(rghtrec(v), f, b1) || !lambdaof(b1, x, b2) || b2 != c->body) return false;
  if (!letterbyte(f) || !letterbyte(x)) return false;
  return ((uint32_t{1} << (f - 'a')) | (uint32_t{1} << (x - 'a'))) == c->letters;
}

// The activation, at the hand-over at, calls the code c (its own or
// another's) with vals (borrowed) for the letters: it waits, unless this is
// its tail, and a new one takes its place.
void codeenter(Frames& k, Act& a, uint16_t at, BodyCode* c, NodeRec* const* vals) {
  // The callee's holds first: the caller's end, in a tail call, may let the
  // code and the body go.
  acthold(c);
  actwait(k, a, at);
  actenv(a, c, vals);
}

// The code the machine would run for the name h applied to n done
// arguments, its expansion by the plan of h's slot; or null where the
// machine would do anything else with it.
BodyCode* namecode(const NodeRec* h, int n) {
  const NameSlot* slot = namehit(h);
  if (!slot || slot->builtin || !slot->def) return nullptr;
  if (slot->planned != slot->def->elem.value.rec || slot->binders != n) return nullptr;
  return slot->code.get();
}

// Self-calls entered directly between two the machine sees, which keeps
// polling for a halt and for the store's budget.
constexpr int32_t selfpoll = 256;
int32_t selfgap = selfpoll;

// The activation gives up at the hand-over at: the machine gets the frames
// it would have there, and focus.
void giveup(Frames& k, NodeRec*& e, Act& a, uint16_t at, NodeRec* focus) {
  const CodeOp& op = a.c->ops[at];
  const std::vector<CodeWait>& path = a.c->recipes[op.recipe];
  MUST(a.sp == op.base);
  e = focus;
  size_t need = 0;
  for (const CodeWait& w : path) need += w.rest.size() + (w.kind != WaitKind::branch);
  if (!framesroom(k, need)) {
    actend(a);
    return;
  }
  NodeRec* vals[lettercount];
  lettervals(a, vals);
  int at0 = 0;
  for (const CodeWait& w : path) {
    for (size_t j = w.rest.size(); j-- > 0;) argspush(k, substmany(w.rest[j], vals, a.c->letters));
    if (w.kind == WaitKind::branch) continue;
    NodeRec* h;
    if (w.kind == WaitKind::atom) {
      h = w.head;
      noderaise(h);
    } else {
      h = a.st[at0++];
    }
    framepush(k, appl(h, a.st + at0, w.done));
    at0 += w.done;
  }
  MUST(at0 == a.sp);
  a.sp = 0;
  actend(a);
}


// Pushes r, the value of the instruction at, where it is done; else hands
// it over, and answers false.
inline bool pushdone(Frames& k, NodeRec*& e, Act& a, uint16_t at, NodeRec* r) {
  infonow(r);
  if (!machdone(r)) {
    handover(k, e, a, at, r);
    return false;
  }
  a.st[a.sp++] = r;
  return true;
}

// Whether v, done, is a list cell ("J" x y).
inline bool cellis(NodeRec* v) {
  infonow(v);
  if (atomtest(v) || !machdone(v) || infodata(v)) return false;
  const NodeRec* f = leftrec(v);
  return !atomtest(f) && atomis(leftrec(f), "J");
}

uint16_t actfrom(Frames& k, uintptr_t f, Act& a);

// The cases of actrun, one per kind of instruction (core/bodyops.h), at the
// instruction at. Those that may stop answer whether the run goes on, at
// their new at: false once the machine has focus or the activation ended.
// Forced inline: together they are the machine's hottest loop, which must
// stay one function with the instructions in a register; a call per
// instruction would cost more than most cases do.

// Pushes a node of the body, which needs no substitution.
inline __attribute__((always_inline)) void actvalue(Act& a, const CodeOp& op, uint16_t& at) {
  noderaise(op.a);
  a.st[a.sp++] = op.a;
  ++at;
}

// Pushes a letter's value, moved out of its slot at the slot's last read.
inline __attribute__((always_inline)) void actletter(Act& a, const CodeOp& op, uint16_t& at) {
  NodeRec* v = a.env[op.slot];
  if (op.move)
    a.env[op.slot] = nullptr;
  else
    noderaise(v);
  a.st[a.sp++] = v;
  ++at;
}

// Pushes the lambda form with the letters substituted, or hands it over
// where it is not done.
inline __attribute__((always_inline)) bool actlambda(Frames& k, NodeRec*& e, Act& a, const CodeOp& op,
                                                     uint16_t& at) {
  if (!pushdone(k, e, a, at, substop(a, op))) return false;
  ++at;
  return true;
}

// Hands the subterm over, the letters substituted.
inline __attribute__((always_inline)) bool actterm(Frames& k, NodeRec*& e, Act& a, const CodeOp& op, uint16_t at) {
  handover(k, e, a, at, substop(a, op));
  return false;
}

// The arguments of the call op: those on the stack, taken off it (owned),
// then the folded ones where they lie (borrowed). Answers how many it took
// off the stack.
inline __attribute__((always_inline)) int callargs(Act& a, const CodeOp& op, NodeRec** args) {
  int held = op.argc - op.fold;
  a.sp -= held;
  for (int j = 0; j < held; ++j) args[j] = a.st[a.sp + j];
  for (int f = 0; f < op.fold; ++f) args[held + f] = op.foldnode[f] ? op.foldnode[f] : a.env[op.foldslot[f]];
  return held;
}

// The call op where the built-in's fast road declines: the application r
// made whole (the folded arguments held, or moved out of their slots at
// their last read) and the built-in called as the machine calls it. False
// where the built-in ended the evaluation: the activation ends, r the
// machine's focus.
bool callwhole(Frames& k, NodeRec*& e, Act& a, const CodeOp& op, NodeRec** args, int held, NodeRec*& r) {
  for (int f = 0; f < op.fold; ++f) {
    if (op.movefold >> f & 1)
      a.env[op.foldslot[f]] = nullptr;
    else
      noderaise(args[held + f]);
  }
  noderaise(op.a);
  r = appl(op.a, args, op.argc);
  if (callbuiltin(op.entry->fn, false, k, r, args, op.argc)) {
    actend(a);
    e = r;
    return false;
  }
  return true;
}

// Whether r, a call's answer, is done without asking what the atom means:
// a relation's answer, which the branch next takes and lets go, or a number.
inline __attribute__((always_inline)) bool answerdone(const CodeOp& op, NodeRec* r) {
  return (op.truth && (atomis(r, "K") || atomis(r, "H"))) ||
         (atomtest(r) && atombyts(r)[0] >= '0' && atombyts(r)[0] <= '9');
}

// Calls the built-in and pushes its answer; where the branch next takes the
// answer and the built-in tells it as a truth, goes on at the branch's
// choice with no answer made.
inline __attribute__((always_inline)) bool actcall(Frames& k, NodeRec*& e, Act& a, const CodeOp* ops,
                                                   uint16_t& at) {
  const CodeOp& op = ops[at];
  NodeRec* args[aritymost];
  int held = callargs(a, op, args);
  if (op.truth && op.entry->truth) {
    int truth = op.entry->truth(args);
    if (truth >= 0) {
      // The branch next chooses by the answer, which needs no atom:
      // (K x y) is x; (H x) is the identity, which then takes y.
      for (int j = 0; j < held; ++j) termlose(args[j]);
      rulecountadd(truth ? 1 : 2);
      at = truth ? at + 2 : ops[at + 1].next;
      return true;
    }
  }
  // The fast entry without callfast's look at evalplain: a code runs only
  // where the machine joins steps, never in the general way.
  NodeRec* r = op.entry->fast ? op.entry->fast(args) : nullptr;
  if (r) {
    for (int j = 0; j < held; ++j) termlose(args[j]);
  } else if (!callwhole(k, e, a, op, args, held, r)) {
    return false;
  }
  if (namegen() != a.c->gen) {
    // The built-in changed what names mean, which the code was made for:
    // the machine goes on from here.
    infonow(r);
    giveup(k, e, a, at, r);
    return false;
  }
  if (answerdone(op, r))
    a.st[a.sp++] = r;
  else if (!pushdone(k, e, a, at, r))
    return false;
  ++at;
  return true;
}

// Takes a relation's answer off the stack: "K" goes on, "H" goes to next;
// anything else the machine applies to the two branches.
inline __attribute__((always_inline)) bool actbranch(Frames& k, NodeRec*& e, Act& a, const CodeOp& op,
                                                     uint16_t& at) {
  NodeRec* r = a.st[--a.sp];
  if (atomis(r, "K")) {
    // (K x y) is x.
    termlose(r);
    rulecountadd(1);
    ++at;
    return true;
  }
  if (atomis(r, "H")) {
    // (H x) is the identity, which then takes y.
    termlose(r);
    rulecountadd(2);
    at = op.next;
    return true;
  }
  NodeRec* both[2] = {substfrom(a, op.a), substfrom(a, op.b)};
  handover(k, e, a, at, appl(r, both, 2));
  return false;
}

// A call through a letter: goes on to evaluate the arguments where the
// letter's value takes exactly that many, none as it stands; else hands the
// call over whole.
inline __attribute__((always_inline)) bool actcheck(Frames& k, NodeRec*& e, Act& a, const CodeOp& op,
                                                    uint16_t& at) {
  const NodeRec* v = a.env[op.slot];
  if (classarity(v) == op.argc && !infodata(v) && !linearrec(v)) {
    if (op.pass) rulecountadd(op.pass);
    ++at;
    return true;
  }
  handover(k, e, a, at, substop(a, op));
  return false;
}

// Applies the value below the arguments on top to them: the body's own
// fixed point applied to one enters this code again at once; anything else
// is handed over.
inline __attribute__((always_inline)) bool actapply(Frames& k, NodeRec*& e, Act& a, const CodeOp& op, uint16_t& at) {
  BodyCode* c = a.c;
  int n = op.argc;
  a.sp -= n + 1;
  NodeRec* v = a.st[a.sp];
  unsigned char f, y;
  if (n == 1 && selfcall(c, v, f, y) &&
      (op.tail || framesroom(k, static_cast<size_t>(c->envn + a.sp + 2))) && --selfgap > 0) {
    // (v x) is ((g (Y g)) x) by the fixed point, then the body with
    // (Y g) and x for the binders: three contractions.
    NodeRec* fixed = c->fixhead;
    noderaise(fixed);
    noderaise(rghtrec(v));
    fixed = pairnew(fixed, rghtrec(v));
    infoknown(fixed);
    NodeRec* arg = a.st[a.sp + 1];
    termlose(v);
    rulecountadd(3);
    NodeRec* vals[lettercount];
    vals[f - 'a'] = fixed;
    vals[y - 'a'] = arg;
    codeenter(k, a, at, c, vals);
    termlose(fixed);
    termlose(arg);
    at = 0;
    return true;
  }
  if (selfgap <= 0) selfgap = selfpoll;  // the machine sees this call
  handover(k, e, a, at, appl(v, a.st + a.sp + 1, n));
  return false;
}

// Applies a defined name to the arguments on top: its expansion runs this
// body again (slot 1) or the code of another, entered at once for one
// contraction, ops then the callee's; anything else is handed over.
inline __attribute__((always_inline)) bool actname(Frames& k, NodeRec*& e, Act& a, const CodeOp*& ops, uint16_t& at) {
  const CodeOp& op = ops[at];
  BodyCode* c = a.c;
  int n = op.argc;
  a.sp -= n;
  BodyCode* callee = op.slot == 1 ? c : namecode(op.a, n);
  if (callee && (op.tail || framesroom(k, static_cast<size_t>(c->envn + a.sp + 2))) && --selfgap > 0) {
    rulecountadd(1);
    const uint8_t* order = op.slot == 1 ? c->params : namehit(op.a)->order;
    NodeRec* vals[lettercount];
    for (int j = 0; j < n; ++j) vals[order[j]] = a.st[a.sp + j];  // the innermost binder last
    NodeRec* taken[aritymost];
    std::copy(a.st + a.sp, a.st + a.sp + n, taken);
    codeenter(k, a, at, callee, vals);
    for (int j = 0; j < n; ++j) termlose(taken[j]);
    ops = callee->ops.data();
    at = 0;
    return true;
  }
  if (selfgap <= 0) selfgap = selfpoll;  // the machine sees this call
  noderaise(op.a);
  handover(k, e, a, at, appl(op.a, a.st + a.sp, n));
  return false;
}

// ("L" v t f), v a letter's value or a part of the cell it holds: "K" goes
// on to t, a cell goes to next, f; anything else is handed over.
inline __attribute__((always_inline)) bool actlist(Frames& k, NodeRec*& e, Act& a, const CodeOp& op, uint16_t& at) {
  // "L" first; a part of a cell as a pick gives it.
  NodeRec* v = a.env[op.slot];
  int made = 1;
  if (op.argc) {
    if (!cellis(v)) {
      handover(k, e, a, at, substop(a, op));
      return false;
    }
    v = op.argc == 2 ? rghtrec(v) : rghtrec(leftrec(v));
    made += op.argc == 2 ? 4 : 3;
  }
  if (atomis(v, "K")) {
    // (K K (K (K H))) is "K", which takes t.
    rulecountadd(made + 2);
    ++at;
    return true;
  }
  if (cellis(v)) {
    // ((J x y) K (K (K H))): "J", "V", "K" twice give "H", which
    // takes f through "I".
    rulecountadd(made + 6);
    at = op.next;
    return true;
  }
  handover(k, e, a, at, substop(a, op));
  return false;
}

// Pushes a part of the cell a letter holds and goes to next; where the
// letter holds no cell, goes on to the general call.
inline __attribute__((always_inline)) void actpick(Act& a, const CodeOp& op, uint16_t& at) {
  NodeRec* v = a.env[op.slot];
  if (cellis(v)) {
    // (J x y c) is (V x y), which gives its "K" x or its "H" y (and
    // "I" y).
    NodeRec* part = op.second ? rghtrec(v) : rghtrec(leftrec(v));
    noderaise(part);
    a.st[a.sp++] = part;
    rulecountadd(op.second ? 4 : 3);
    at = op.next;
    return;
  }
  ++at;
}

// Ahead of a cell's making in the body's place: hands the cell over where
// the machine would apply it to an argument waiting.
inline __attribute__((always_inline)) bool actlazy(Frames& k, NodeRec*& e, Act& a, const CodeOp& op, uint16_t& at) {
  if (op.tail && k.top != k.low && argstest(k.top[-1])) {
    // A cell in the body's place with an argument waiting: the
    // machine applies it, its parts as they stand.
    handover(k, e, a, at, substop(a, op));
    return false;
  }
  ++at;
  return true;
}

// Pushes the cell of the two values on top.
inline __attribute__((always_inline)) void actcons(Act& a, const CodeOp& op, uint16_t& at) {
  a.sp -= 2;
  // The parts' information first, which a number just made lacks:
  // the cell's own is then known from them at once.
  infonow(a.st[a.sp]);
  infonow(a.st[a.sp + 1]);
  noderaise(op.a);
  NodeRec* r = appl(op.a, a.st + a.sp, 2);
  infonow(r);
  a.st[a.sp++] = r;
  ++at;
}

// The body's value is a cell whose second part follows: pushes the
// machine's frame of the cell's head on the value on top.
inline __attribute__((always_inline)) bool actframe(Frames& k, NodeRec*& e, Act& a, const CodeOp& op, uint16_t& at) {
  NodeRec* x = a.st[--a.sp];
  if (!framesroom(k, 1)) {
    // The store is spent: the machine's end, as at its next step.
    e = x;
    actend(a);
    memoryend(k, e);
    return false;
  }
  noderaise(op.a);
  NodeRec* f = pairnew(op.a, x);
  infoknown(f);
  framepush(k, f);
  ++at;
  return true;
}

// The body's value: the activation ends with it as focus, and where an
// activation waits innermost, it takes the value and goes on here (ops then
// its), as the machine's next step would have it.
inline __attribute__((always_inline)) bool actreturn(Frames& k, NodeRec*& e, Act& a, const CodeOp*& ops,
                                                     uint16_t& at) {
  MUST(a.sp == 1);
  e = a.st[0];
  a.sp = 0;
  actend(a);
  if (k.top != k.low && codetest(k.top[-1]) && --selfgap > 0) {
    at = actfrom(k, *--k.top, a);
    if (namegen() != a.c->gen) {
      giveup(k, e, a, at, e);
      return false;
    }
    infonow(e);
    a.st[a.sp++] = e;
    ops = a.c->ops.data();
    at = ops[at].back;
    return true;
  }
  if (selfgap <= 0) selfgap = selfpoll;  // the machine takes the value
  return false;
}

// Runs the activation from the instruction at until the machine has focus.
// ops, the instructions of the activation's code, stays here across the
// cases; those that enter other code move it.
void actrun(Frames& k, NodeRec*& e, Act& a, uint16_t at) {
  const CodeOp* ops = a.c->ops.data();
  for (;;) {
    const CodeOp& op = ops[at];
    if (op.made) rulecountadd(op.made);
    switch (op.kind) {
      case OpKind::value: actvalue(a, op, at); break;
      case OpKind::letter: actletter(a, op, at); break;
      case OpKind::lambda: if (!actlambda(k, e, a, op, at)) return; break;
      case OpKind::term: if (!actterm(k, e, a, op, at)) return; break;
      case OpKind::call: if (!actcall(k, e, a, ops, at)) return; break;
      case OpKind::branch: if (!actbranch(k, e, a, op, at)) return; break;
      case OpKind::jump: at = op.next; break;
      case OpKind::check: if (!actcheck(k, e, a, op, at)) return; break;
      case OpKind::apply: if (!actapply(k, e, a, op, at)) return; break;
      case OpKind::name: if (!actname(k, e, a, ops, at)) return; break;
      case OpKind::list: if (!actlist(k, e, a, op, at)) return; break;
      case OpKind::pick: actpick(a, op, at); break;
      case OpKind::lazy: if (!actlazy(k, e, a, op, at)) return; break;
      case OpKind::cons: actcons(a, op, at); break;
      case OpKind::frame: if (!actframe(k, e, a, op, at)) return; break;
      case OpKind::end: if (!actreturn(k, e, a, ops, at)) return; break;
    }
  }
}

// Takes the code frame f, just popped, off k into an activation: the
// instruction it waits at.
uint16_t actfrom(Frames& k, uintptr_t f, Act& a) {
  a.c = reinterpret_cast<BodyCode*>(f & ~framecode);
  uint16_t at = static_cast<uint16_t>(*--k.top);
  a.sp = a.c->ops[at].base;
  for (int i = a.sp; i-- > 0;) a.st[i] = reinterpret_cast<NodeRec*>(*--k.top);
  for (int i = a.c->envn; i-- > 0;) a.env[i] = reinterpret_cast<NodeRec*>(*--k.top);
  return at;
}

}  // namespace

void codelose(BodyCode* c) {
  if (--c->uses == 0) delete c;
}

CodeOwner& CodeOwner::operator=(CodeOwner&& other) noexcept {
  BodyCode* old = code;
  code = other.code;
  other.code = nullptr;
  if (old) codelose(old);
  return *this;
}

CodeOwner::~CodeOwner() {
  if (code) codelose(code);
}

void coderun(Frames& k, NodeRec*& e, BodyCode* c, NodeRec* const* vals) {
  Act a;
  acthold(c);
  actenv(a, c, vals);
  actrun(k, e, a, 0);
}

void codetake(Frames& k, NodeRec*& e, BodyCode* c, NodeRec* const* vals) {
  Act a;
  acthold(c);
  actenv(a, c, vals, true);
  actrun(k, e, a, 0);
}

void coderesume(Frames& k, NodeRec*& e, uintptr_t f) {
  Act a;
  uint16_t at = actfrom(k, f, a);
  if (namegen() != a.c->gen) {
    giveup(k, e, a, at, e);
    return;
  }
  a.st[a.sp++] = e;
  actrun(k, e, a, a.c->ops[at].back);
}

void codedrop(Frames& k, uintptr_t f) {
  Act a;
  actfrom(k, f, a);
  actend(a);
}
