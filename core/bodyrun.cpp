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

// Runs the activation from the instruction at.
void actrun(Frames& k, NodeRec*& e, Act& a, uint16_t at) {
  BodyCode* c = a.c;
  const CodeOp* ops = c->ops.data();
  for (;;) {
    const CodeOp& op = ops[at];
    if (op.made) rulecountadd(op.made);
    switch (op.kind) {
      case OpKind::value:
        noderaise(op.a);
        a.st[a.sp++] = op.a;
        ++at;
        break;
      case OpKind::letter: {
        NodeRec* v = a.env[op.slot];
        if (op.move)
          a.env[op.slot] = nullptr;
        else
          noderaise(v);
        a.st[a.sp++] = v;
        ++at;
        break;
      }
      case OpKind::lambda:
        if (!pushdone(k, e, a, at, substop(a, op))) return;
        ++at;
        break;
      case OpKind::term:
        handover(k, e, a, at, substop(a, op));
        return;
      case OpKind::call: {
        int n = op.argc, held = n - op.fold;
        a.sp -= held;
        NodeRec* args[aritymost];
        for (int j = 0; j < held; ++j) args[j] = a.st[a.sp + j];
        for (int f = 0; f < op.fold; ++f) args[held + f] = op.foldnode[f] ? op.foldnode[f] : a.env[op.foldslot[f]];
        if (op.truth && op.entry->truth) {
          int truth = op.entry->truth(args);
          if (truth >= 0) {
            // The branch next chooses by the answer, which needs no atom:
            // (K x y) is x; (H x) is the identity, which then takes y.
            for (int j = 0; j < held; ++j) termlose(args[j]);
            rulecountadd(truth ? 1 : 2);
            at = truth ? at + 2 : ops[at + 1].next;
            break;
          }
        }
        // The fast entry without callfast's look at evalplain: a code runs
        // only where the machine joins steps, never in the general way.
        NodeRec* r = op.entry->fast ? op.entry->fast(args) : nullptr;
        if (r) {
          for (int j = 0; j < held; ++j) termlose(args[j]);
        } else {
          for (int f = 0; f < op.fold; ++f) {
            if (op.movefold >> f & 1)
              a.env[op.foldslot[f]] = nullptr;
            else
              noderaise(args[held + f]);
          }
          noderaise(op.a);
          r = appl(op.a, args, n);
          if (callbuiltin(op.entry->fn, false, k, r, args, n)) {
            actend(a);
            e = r;
            return;
          }
        }
        if (namegen() != c->gen) {
          infonow(r);
          giveup(k, e, a, at, r);
          return;
        }
        if ((op.truth && (atomis(r, "K") || atomis(r, "H"))) ||
            (atomtest(r) && atombyts(r)[0] >= '0' && atombyts(r)[0] <= '9')) {
          // A relation's answer, which the branch next takes and lets go,
          // or a number: done, without asking what the atom means.
          a.st[a.sp++] = r;
          ++at;
          break;
        }
        if (!pushdone(k, e, a, at, r)) return;
        ++at;
        break;
      }
      case OpKind::branch: {
        NodeRec* r = a.st[--a.sp];
        if (atomis(r, "K")) {
          // (K x y) is x.
          termlose(r);
          rulecountadd(1);
          ++at;
        } else if (atomis(r, "H")) {
          // (H x) is the identity, which then takes y.
          termlose(r);
          rulecountadd(2);
          at = op.next;
        } else {
          NodeRec* both[2] = {substfrom(a, op.a), substfrom(a, op.b)};
          handover(k, e, a, at, appl(r, both, 2));
          return;
        }
        break;
      }
      case OpKind::jump:
        at = op.next;
        break;
      case OpKind::check: {
        const NodeRec* v = a.env[op.slot];
        if (classarity(v) == op.argc && !infodata(v) && !linearrec(v)) {
          if (op.pass) rulecountadd(op.pass);
          ++at;
          break;
        }
        handover(k, e, a, at, substop(a, op));
        return;
      }
      case OpKind::apply: {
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
          break;
        }
        if (selfgap <= 0) selfgap = selfpoll;
        handover(k, e, a, at, appl(v, a.st + a.sp + 1, n));
        return;
      }
      case OpKind::name: {
        int n = op.argc;
        a.sp -= n;
        // The name's expansion runs this body again (slot 1), or the code
        // of another: one contraction.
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
          c = callee;
          ops = c->ops.data();
          at = 0;
          break;
        }
        if (selfgap <= 0) selfgap = selfpoll;
        noderaise(op.a);
        handover(k, e, a, at, appl(op.a, a.st + a.sp, n));
        return;
      }
      case OpKind::list: {
        // "L" first; a part of a cell as a pick gives it.
        NodeRec* v = a.env[op.slot];
        int made = 1;
        if (op.argc) {
          if (!cellis(v)) {
            handover(k, e, a, at, substop(a, op));
            return;
          }
          v = op.argc == 2 ? rghtrec(v) : rghtrec(leftrec(v));
          made += op.argc == 2 ? 4 : 3;
        }
        if (atomis(v, "K")) {
          // (K K (K (K H))) is "K", which takes t.
          rulecountadd(made + 2);
          ++at;
          break;
        }
        if (cellis(v)) {
          // ((J x y) K (K (K H))): "J", "V", "K" twice give "H", which
          // takes f through "I".
          rulecountadd(made + 6);
          at = op.next;
          break;
        }
        handover(k, e, a, at, substop(a, op));
        return;
      }
      case OpKind::pick: {
        NodeRec* v = a.env[op.slot];
        if (cellis(v)) {
          // (J x y c) is (V x y), which gives its "K" x or its "H" y (and
          // "I" y).
          NodeRec* part = op.second ? rghtrec(v) : rghtrec(leftrec(v));
          noderaise(part);
          a.st[a.sp++] = part;
          rulecountadd(op.second ? 4 : 3);
          at = op.next;
          break;
        }
        ++at;
        break;
      }
      case OpKind::lazy:
        if (op.tail && k.top != k.low && argstest(k.top[-1])) {
          // A cell in the body's place with an argument waiting: the
          // machine applies it, its parts as they stand.
          handover(k, e, a, at, substop(a, op));
          return;
        }
        ++at;
        break;
      case OpKind::cons: {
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
        break;
      }
      case OpKind::frame: {
        NodeRec* x = a.st[--a.sp];
        if (!framesroom(k, 1)) {
          // The store is spent: the machine's end, as at its next step.
          e = x;
          actend(a);
          memoryend(k, e);
          return;
        }
        noderaise(op.a);
        NodeRec* f = pairnew(op.a, x);
        infoknown(f);
        framepush(k, f);
        ++at;
        break;
      }
      case OpKind::end:
        MUST(a.sp == 1);
        e = a.st[0];
        a.sp = 0;
        actend(a);
        if (k.top != k.low && codetest(k.top[-1]) && --selfgap > 0) {
          // The machine's next step would give the value to the activation
          // waiting innermost: it goes on here.
          at = actfrom(k, *--k.top, a);
          if (namegen() != a.c->gen) {
            giveup(k, e, a, at, e);
            return;
          }
          infonow(e);
          a.st[a.sp++] = e;
          c = a.c;
          ops = c->ops.data();
          at = ops[at].back;
          break;
        }
        if (selfgap <= 0) selfgap = selfpoll;
        return;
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
