#include "core/bodycode.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "core/pairpool.h"
#include "core/rules.h"
#include "core/subst.h"
#include "core/terms.h"
#include "foundation/must.h"
#include "values/nodeinfo.h"

namespace {

// What an instruction does. "Push" puts a value (done, owned) on the
// activation's stack; "hand over" makes the activation wait in a code frame
// while the machine brings a focus to its end, which it then pushes.
enum class OpKind : uint8_t {
  value,   // push the body's node a, done and without the letters
  letter,  // push the value of the letter in slot
  lambda,  // push the lambda form a with the letters substituted
  term,    // hand over the subterm a with the letters substituted
  call,    // call the built-in of entry, head atom a, on the argc values on top
  branch,  // take a relation's answer: "K" goes on, "H" goes to next;
           // anything else: hand over (answer a b), the letters substituted
  jump,    // go on at next
  check,   // a call through the letter in slot with argc arguments: go on
           // where the machine would evaluate them in order; else hand
           // over the call a, the letters substituted
  apply,   // hand over the value below the argc on top applied to them
  name,    // hand over the defined name a applied to the argc values on
           // top; where its definition is this body (slot 1), enter the
           // code again
  end,     // the value on top is the body's
};

struct CodeOp {
  OpKind kind;
  uint8_t argc = 0;
  uint8_t slot = 0;
  uint8_t base = 0;     // a hand-over: the values on the stack while it waits
  uint16_t made = 0;    // the contractions it stands for
  uint16_t pass = 0;    // check: those of the call's head, when it goes on
  uint16_t next = 0;    // branch, jump: where it goes
  uint16_t back = 0;    // a hand-over: where the activation goes on
  uint16_t recipe = 0;  // a hand-over: the frames the machine would have
  bool tail = false;    // a hand-over whose value is the body's: nothing waits
  uint8_t plan = 0;     // term, lambda, check: 1 + the index of a's plan, or 0
  bool truth = false;   // call: a branch takes the answer
  NodeRec* a = nullptr;
  NodeRec* b = nullptr;
  const BuiltinEntry* entry = nullptr;  // call: the built-in's registry entry
  // call: its last fold arguments, which need no evaluation, taken where
  // they lie instead of from the stack: a node of the body, or where that
  // is null the value of the letter in foldslot.
  uint8_t fold = 0;
  uint8_t foldslot[2] = {};
  NodeRec* foldnode[2] = {};
};

// What a point of the code lies in, outermost first: an application being
// evaluated argument by argument, headed by an atom of the body (a built-in
// or a defined name) or by a value on the stack (a call through a letter),
// or a relation whose answer chooses a branch. The machine's frames at that
// point, built when the activation gives up, are these.
enum class WaitKind : uint8_t { atom, call, branch };
struct CodeWait {
  WaitKind kind;
  uint8_t done = 0;            // arguments evaluated, on the stack
  NodeRec* head = nullptr;     // atom: the head atom
  std::vector<NodeRec*> rest;  // the arguments after the one in progress; branch: its two
};

constexpr int stackmost = 24;  // values on an activation's stack at once
constexpr int deepmost = 40;   // nesting of the body's applications
constexpr size_t opsmost = 2000;

}  // namespace

struct BodyCode {
  NodeRec* body = nullptr;
  uint32_t letters = 0;
  uint64_t gen = 0;
  int64_t uses = 1;
  int envn = 0;
  uint8_t order[lettercount] = {};  // the letter of each value slot, "a" = 0
  std::vector<CodeOp> ops;
  std::vector<std::vector<CodeWait>> recipes;
  // The substitution plans of the subterms that term instructions hand
  // over, by the instruction's slot; a subterm too large for one has none.
  std::vector<SubstPlan> plans;
  // The fixed point's own name inside its definition, where "Y" is defined
  // as the fixed point: a call through a letter of (Y g) for a g whose body
  // is this one enters the code again (selfcall).
  NodeRec* fixhead = nullptr;
  // The definition whose body this is, if any, with its parameters'
  // letters - "a", outermost first: a call of its own name (a name
  // instruction of slot 1) enters the code again.
  const NodeRec* defn = nullptr;
  int nparams = 0;
  uint8_t params[aritymost] = {};
};

namespace {

// A letter substituted by the code, as an atom of the body.
inline bool letterof(const BodyCode& c, const NodeRec* t, int& slot) {
  if (!atomtest(t)) return false;
  const unsigned char* p = atombyts(t);
  if (p[1] != 0 || !letterbyte(p[0]) || !(c.letters >> (p[0] - 'a') & 1)) return false;
  slot = std::popcount(c.letters & ((uint32_t{1} << (p[0] - 'a')) - 1));
  return true;
}

// Whether t, not a letter, is a value the substitution leaves as it is: an
// atom, a pair of the data class, or a pair without the letters, done.
inline bool bodyvalue(const BodyCode& c, NodeRec* t) {
  infonow(t);
  return (atomtest(t) || infodata(t) || (nodeleng(t) & c.letters) == 0) && machdone(t);
}

// The lambda form (\ x) b: its binder's letter and body.
bool lambdaof(const NodeRec* v, unsigned char& x, const NodeRec*& b) {
  if (formrec(v) != 'u') return false;
  const NodeRec* binder = rghtrec(leftrec(v));
  if (!atomtest(binder) || atombyts(binder)[1] != 0) return false;
  x = atombyts(binder)[0];
  b = rghtrec(v);
  return true;
}

inline bool atomis(const NodeRec* t, const char* name) {
  if (!atomtest(t)) return false;
  const unsigned char* p = atombyts(t);
  size_t i = 0;
  for (; name[i]; ++i)
    if (p[i] != static_cast<unsigned char>(name[i])) return false;
  return p[i] == 0;
}

// The definition of a name, when it is one and no built-in's.
const NodeRec* defof(const NodeRec* h) {
  NodeMapNode* def;
  BuiltinNode* builtin;
  bool loads;
  rulename(h, def, builtin, loads);
  return def && !builtin ? def->elem.value.rec : nullptr;
}

// Whether the name h, linear, is defined as the identity (\ x) x.
bool identity(const NodeRec* h) {
  if (!atomtest(h) || !linearbyte(atombyts(h)[0])) return false;
  const NodeRec* v = defof(h);
  unsigned char x;
  const NodeRec* b;
  return v && lambdaof(v, x, b) && atomtest(b) && atombyts(b)[0] == x && atombyts(b)[1] == 0;
}

// Whether "K" keeps its first argument and "H" answers the identity, as
// the relations' answers are read.
bool truths() {
  NodeRec* k = atommake("K");
  NodeRec* h = atommake("H");
  noderaise(k);
  noderaise(h);
  const NodeRec* kv = defof(k);
  const NodeRec* hv = defof(h);
  bool fine = false;
  unsigned char x, y;
  const NodeRec *b, *c;
  if (kv && hv && lambdaof(kv, x, b) && lambdaof(b, y, c) && x != y && atomtest(c) && atombyts(c)[0] == x &&
      atombyts(c)[1] == 0 && lambdaof(hv, x, b) && identity(b))
    fine = true;
  nodefree(k);
  nodefree(h);
  return fine;
}

// The atom "Y" inside the definition of "Y", when that is the fixed point
// (\ a) (\ b) a (Y a) b; else null.
NodeRec* fixpoint() {
  NodeRec* y = atommake("Y");
  noderaise(y);
  const NodeRec* v = defof(y);
  nodefree(y);
  unsigned char a, b;
  const NodeRec *v1, *v2;
  if (!v || !lambdaof(v, a, v1) || !lambdaof(v1, b, v2) || a == b || atomtest(v2)) return nullptr;
  const NodeRec* f = leftrec(v2);  // (a (Y a))
  const NodeRec* r = rghtrec(v2);
  if (atomtest(f) || !atomtest(r) || atombyts(r)[0] != b || atombyts(r)[1] != 0) return nullptr;
  const NodeRec* g = leftrec(f);
  const NodeRec* ya = rghtrec(f);  // (Y a)
  if (!atomtest(g) || atombyts(g)[0] != a || atombyts(g)[1] != 0 || atomtest(ya)) return nullptr;
  NodeRec* head = leftrec(ya);
  const NodeRec* x = rghtrec(ya);
  if (!atomis(head, "Y") || !atomtest(x) || atombyts(x)[0] != a || atombyts(x)[1] != 0) return nullptr;
  return head;
}

// Goes down the spine of the application h to its head, putting its
// arguments in front of args: not into a lambda form, a brace form or a pair
// of the data class, which are heads of their own.
void spineof(NodeRec*& h, std::vector<NodeRec*>& args) {
  for (;;) {
    if (atomtest(h) || formrec(h) != 'o') return;
    infonow(h);
    if (infodata(h)) return;
    args.insert(args.begin(), rghtrec(h));
    h = leftrec(h);
  }
}

// Makes the code of a body, walking it as the machine would walk the
// substituted term.
struct CodeMaker {
  BodyCode& c;
  std::vector<CodeWait> path;
  int sp = 0;
  bool fine = true;
  int truthy = -1;  // whether truths() holds, asked once

  uint16_t here() const { return static_cast<uint16_t>(c.ops.size()); }
  CodeOp& emit(OpKind kind) {
    if (c.ops.size() >= opsmost) fine = false;
    c.ops.push_back(CodeOp{kind});
    return c.ops.back();
  }
  void push() {
    if (++sp > stackmost) fine = false;
  }
  // A hand-over at this point: what waits, and the frames of the path.
  void handover(CodeOp& op) {
    op.base = static_cast<uint8_t>(sp);
    op.back = static_cast<uint16_t>(here());
    op.recipe = static_cast<uint16_t>(c.recipes.size());
    c.recipes.push_back(path);
  }
  void term(NodeRec* t) {
    CodeOp& op = emit(OpKind::term);
    op.a = t;
    handover(op);
    plan(op);
    push();
  }
  // The plan of the subterm the last instruction, op, may hand over: made
  // like a definition body's, as it may be substituted at every run.
  void plan(CodeOp& op) {
    SubstPlan made;
    if (c.plans.size() < 255 && substplan(made, op.a, c.letters)) {
      c.plans.push_back(std::move(made));
      op.plan = static_cast<uint8_t>(c.plans.size());
    }
  }

  void value(NodeRec* t, int deep);
  void apply(NodeRec* t, NodeRec* h, std::vector<NodeRec*>& args, uint16_t made, int deep);
  void namecall(NodeRec* h, NodeRec* defn, const std::vector<NodeRec*>& args, uint16_t made, int deep);
  void atomargs(NodeRec* h, const std::vector<NodeRec*>& args, size_t count, size_t n, int deep);
  void callcode(NodeRec* h, const BuiltinEntry* entry, const std::vector<NodeRec*>& args, size_t n, uint16_t made,
                int deep);
};

// Code that pushes the value of t.
void CodeMaker::value(NodeRec* t, int deep) {
  if (!fine) return;
  if (deep > deepmost) {
    fine = false;
    return;
  }
  int slot;
  if (letterof(c, t, slot)) {
    CodeOp& op = emit(OpKind::letter);
    op.slot = static_cast<uint8_t>(slot);
    push();
    return;
  }
  if (bodyvalue(c, t)) {
    // The term shares it as it is.
    emit(OpKind::value).a = t;
    push();
    return;
  }
  if (atomtest(t) || infodata(t)) {
    term(t);  // a constant's name, say
    return;
  }
  if (formrec(t) == 'u') {
    CodeOp& op = emit(OpKind::lambda);
    op.a = t;
    // Pushed when done, which a lambda form is; handed over otherwise.
    handover(op);
    plan(op);
    push();
    return;
  }
  std::vector<NodeRec*> args;
  NodeRec* h = t;
  spineof(h, args);
  apply(t, h, args, 0, deep);
}

// Code that pushes the value of t = (h args...), its head followed through
// the constants and identities the machine would contract first (made
// contractions so far).
void CodeMaker::apply(NodeRec* t, NodeRec* h, std::vector<NodeRec*>& args, uint16_t made, int deep) {
  for (int turns = 0;; ++turns) {
    int slot;
    if (turns > 16 || !atomtest(h)) {
      term(t);
      return;
    }
    if (letterof(c, h, slot)) {
      if (args.empty()) {
        CodeOp& op = emit(OpKind::letter);
        op.slot = static_cast<uint8_t>(slot);
        op.made = made;
        push();
        return;
      }
      if (args.size() > aritymost) {
        term(t);
        return;
      }
      // A call through a letter: taken as the machine would take it where
      // the value takes exactly these arguments, none of them as they
      // stand; handed over whole otherwise.
      size_t n = args.size();
      uint16_t check = here();
      {
        CodeOp& op = emit(OpKind::check);
        op.slot = static_cast<uint8_t>(slot);
        op.argc = static_cast<uint8_t>(n);
        op.pass = made;
        op.a = t;
        handover(op);
        plan(op);
      }
      CodeOp& head = emit(OpKind::letter);
      head.slot = static_cast<uint8_t>(slot);
      push();
      for (size_t j = 0; j < n; ++j) {
        path.push_back(CodeWait{WaitKind::call, static_cast<uint8_t>(j), nullptr,
                                std::vector<NodeRec*>(args.begin() + j + 1, args.end())});
        value(args[j], deep + 1);
        path.pop_back();
      }
      sp -= static_cast<int>(n) + 1;
      CodeOp& op = emit(OpKind::apply);
      op.argc = static_cast<uint8_t>(n);
      handover(op);
      op.back = here();
      push();
      if (fine) c.ops[check].back = here();
      return;
    }
    NodeMapNode* def;
    BuiltinNode* builtin;
    bool loads;
    rulename(h, def, builtin, loads);
    infonow(h);
    if (builtin) {
      int m = classarity(h);
      if (loads || infodata(h) || m < 1 || m > aritymost || linearbyte(atombyts(h)[0])) break;
      size_t n = static_cast<size_t>(m);
      if (args.size() == n) {
        callcode(h, &builtin->elem.value, args, n, made, deep);
        return;
      }
      if (args.size() != n + 2) break;
      if (truthy < 0) truthy = truths();
      if (!truthy) break;
      // A relation applied to two more: its answer chooses one, and the
      // value of the chosen is the value of the whole.
      path.push_back(CodeWait{WaitKind::branch, 0, nullptr, {args[n], args[n + 1]}});
      callcode(h, &builtin->elem.value, args, n, made, deep);
      path.pop_back();
      --sp;
      if (fine) c.ops.back().truth = true;
      uint16_t at = here();
      {
        CodeOp& op = emit(OpKind::branch);
        op.a = args[n];
        op.b = args[n + 1];
        handover(op);
      }
      value(args[n], deep + 1);
      uint16_t skip = here();
      emit(OpKind::jump);
      --sp;
      if (fine) c.ops[at].next = here();
      value(args[n + 1], deep + 1);
      if (fine) {
        c.ops[skip].next = here();
        c.ops[at].back = here();
      }
      return;
    }
    if (def && !args.empty() && args.size() <= aritymost && !linearbyte(atombyts(h)[0]) && !infodata(h) &&
        classarity(h) == static_cast<int>(args.size())) {
      // A defined name taking exactly these arguments, not as they stand:
      // evaluated in order, then the machine expands the name, unless it
      // is this very body.
      namecall(h, def->elem.value.rec, args, made, deep);
      return;
    }
    if (!args.empty() && identity(h)) {
      // (I x y...) is (x y...): the first argument's spine goes first.
      ++made;
      NodeRec* x = args.front();
      args.erase(args.begin());
      spineof(x, args);
      h = x;
      continue;
    }
    if (def && classarity(h) == 0 && !infodata(h) && formrec(def->elem.value.rec) != 'u') {
      // A constant whose kept value is done: the machine takes that value.
      NodeRec* v = def->elem.value.rec;
      if (atomis(v, ")")) break;
      infonow(v);
      if (!machdone(v)) break;
      ++made;
      h = v;
      continue;
    }
    break;
  }
  term(t);
}

// Code that pushes the built-in's answer on the first n of args, its head
// h.
void CodeMaker::callcode(NodeRec* h, const BuiltinEntry* entry, const std::vector<NodeRec*>& args, size_t n,
                         uint16_t made,
                        int deep) {
  uint16_t first = here();
  // The last arguments that are letters or values of the body need no
  // evaluation, and nothing is handed over after them: the call takes them
  // where they lie.
  uint8_t fold = 0, foldslot[2] = {};
  NodeRec* foldnode[2] = {};
  while (fold < 2 && fold < n) {
    NodeRec* t = args[n - 1 - fold];
    int slot = 0;
    bool letter = letterof(c, t, slot);
    if (!letter && !bodyvalue(c, t)) break;
    // Kept last first; turned around below.
    foldslot[fold] = static_cast<uint8_t>(slot);
    foldnode[fold] = letter ? nullptr : t;
    ++fold;
  }
  atomargs(h, args, n - fold, n, deep);
  sp -= static_cast<int>(n - fold);
  CodeOp& op = emit(OpKind::call);
  op.fold = fold;
  for (int f = 0; f < fold; ++f) {
    op.foldslot[f] = foldslot[fold - 1 - f];
    op.foldnode[f] = foldnode[fold - 1 - f];
  }
  op.argc = static_cast<uint8_t>(n);
  op.a = h;
  op.entry = entry;
  op.made = 1;
  handover(op);
  op.back = here();
  push();
  // The head's own contractions come before its arguments'.
  if (fine) c.ops[first].made = static_cast<uint16_t>(c.ops[first].made + made);
}

// Code that pushes the value of the defined name h applied to args, defn
// its definition.
void CodeMaker::namecall(NodeRec* h, NodeRec* defn, const std::vector<NodeRec*>& args, uint16_t made, int deep) {
  size_t n = args.size();
  uint16_t first = here();
  atomargs(h, args, n, n, deep);
  sp -= static_cast<int>(n);
  CodeOp& op = emit(OpKind::name);
  op.argc = static_cast<uint8_t>(n);
  op.a = h;
  // Its own definition: the machine's expansion of the name would run this
  // code.
  if (defn == c.defn && static_cast<int>(n) == c.nparams) op.slot = 1;
  handover(op);
  push();
  if (fine) c.ops[first].made = static_cast<uint16_t>(c.ops[first].made + made);
}

// Code that pushes the values of args[0..count), the arguments of an
// application of the atom h taking n.
void CodeMaker::atomargs(NodeRec* h, const std::vector<NodeRec*>& args, size_t count, size_t n, int deep) {
  for (size_t j = 0; j < count; ++j) {
    path.push_back(CodeWait{WaitKind::atom, static_cast<uint8_t>(j), h,
                            std::vector<NodeRec*>(args.begin() + j + 1, args.begin() + n)});
    value(args[j], deep + 1);
    path.pop_back();
  }
}

// An activation: the values of the letters and the stack, all owned.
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
// (borrowed).
void actenv(Act& a, BodyCode* c, NodeRec* const* vals) {
  a.c = c;
  a.sp = 0;
  for (int i = 0; i < c->envn; ++i) {
    a.env[i] = vals[c->order[i]];
    noderaise(a.env[i]);
  }
}

// The end of an activation: its values, its hold on the body and the code.
void actend(Act& a) {
  while (a.sp > 0) termlose(a.st[--a.sp]);
  for (int i = 0; i < a.c->envn; ++i) termlose(a.env[i]);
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

// The activation, at the hand-over at, calls its own code with vals
// (borrowed) for the letters: it waits, unless this is its tail, and a
// new one takes its place.
void selfenter(Frames& k, Act& a, uint16_t at, NodeRec* const* vals) {
  BodyCode* c = a.c;
  // The callee's holds first: the caller's end, in a tail call, may let the
  // code and the body go.
  acthold(c);
  actwait(k, a, at);
  actenv(a, c, vals);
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

// Runs the activation from the instruction at.
void actrun(Frames& k, NodeRec*& e, Act& a, uint16_t at) {
  BodyCode* c = a.c;
  const CodeOp* ops = c->ops.data();
  for (;;) {
    const CodeOp& op = ops[at];
    if (op.made) rulesmade(op.made);
    switch (op.kind) {
      case OpKind::value:
        noderaise(op.a);
        a.st[a.sp++] = op.a;
        ++at;
        break;
      case OpKind::letter: {
        NodeRec* v = a.env[op.slot];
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
            rulesmade(truth ? 1 : 2);
            at = truth ? at + 2 : ops[at + 1].next;
            break;
          }
        }
        NodeRec* r = callfast(*op.entry, args);
        if (r) {
          for (int j = 0; j < held; ++j) termlose(args[j]);
        } else {
          for (int j = held; j < n; ++j) noderaise(args[j]);
          noderaise(op.a);
          r = appl(op.a, args, n);
          if (callbuiltin(op.entry->fn, false, k, r, args, n)) {
            actend(a);
            e = r;
            return;
          }
        }
        if (rulesgen() != c->gen) {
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
          rulesmade(1);
          ++at;
        } else if (atomis(r, "H")) {
          // (H x) is the identity, which then takes y.
          termlose(r);
          rulesmade(2);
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
          if (op.pass) rulesmade(op.pass);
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
          rulesmade(3);
          NodeRec* vals[lettercount];
          vals[f - 'a'] = fixed;
          vals[y - 'a'] = arg;
          selfenter(k, a, at, vals);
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
        if (op.slot == 1 && (op.tail || framesroom(k, static_cast<size_t>(c->envn + a.sp + 2))) &&
            --selfgap > 0) {
          // The name's expansion is this body again: one contraction.
          rulesmade(1);
          NodeRec* vals[lettercount];
          for (int j = 0; j < n; ++j) vals[c->params[j]] = a.st[a.sp + j];  // the innermost binder last
          NodeRec* taken[aritymost];
          std::copy(a.st + a.sp, a.st + a.sp + n, taken);
          selfenter(k, a, at, vals);
          for (int j = 0; j < n; ++j) termlose(taken[j]);
          at = 0;
          break;
        }
        if (selfgap <= 0) selfgap = selfpoll;
        noderaise(op.a);
        handover(k, e, a, at, appl(op.a, a.st + a.sp, n));
        return;
      }
      case OpKind::end:
        MUST(a.sp == 1);
        e = a.st[0];
        a.sp = 0;
        actend(a);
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

BodyCode* codemake(NodeRec* body, uint32_t letters, const NodeRec* defn, const uint8_t* params, int count) {
  auto* c = new BodyCode;
  c->body = body;
  c->letters = letters;
  c->gen = rulesgen();
  if (defn && count <= aritymost) {
    c->defn = defn;
    c->nparams = count;
    std::copy(params, params + count, c->params);
  }
  for (int i = 0; i < lettercount; ++i)
    if (letters >> i & 1) c->order[c->envn++] = static_cast<uint8_t>(i);
  CodeMaker m{*c, {}};
  m.value(body, 0);
  m.emit(OpKind::end);
  if (m.fine) {
    // A hand-over whose value goes straight to the end is a tail call: the
    // machine's frames do not grow there, so the activation's do not.
    for (CodeOp& op : c->ops) {
      if (op.kind == OpKind::value || op.kind == OpKind::letter || op.kind == OpKind::jump ||
          op.kind == OpKind::end)
        continue;
      uint16_t to = op.back;
      while (c->ops[to].kind == OpKind::jump) to = c->ops[to].next;
      op.tail = c->ops[to].kind == OpKind::end;
      MUST(!op.tail || op.base == 0);
    }
    c->fixhead = fixpoint();
  }
  // A body with no built-in to call, no branch to choose and no name to
  // call gains nothing over its substituted term.
  bool gains = false;
  for (const CodeOp& op : c->ops)
    gains = gains || op.kind == OpKind::call || op.kind == OpKind::branch || op.kind == OpKind::name;
  if (!m.fine || m.sp != 1 || !gains) {
    delete c;
    return nullptr;
  }
  return c;
}

void codelose(BodyCode* c) {
  if (--c->uses == 0) delete c;
}

void coderun(Frames& k, NodeRec*& e, BodyCode* c, NodeRec* const* vals) {
  Act a;
  acthold(c);
  actenv(a, c, vals);
  actrun(k, e, a, 0);
}

void coderesume(Frames& k, NodeRec*& e, uintptr_t f) {
  Act a;
  uint16_t at = actfrom(k, f, a);
  if (rulesgen() != a.c->gen) {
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
