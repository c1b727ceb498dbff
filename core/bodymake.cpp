// The making of a body's code: a walk over the body as the machine would
// walk the substituted term, which emits the operations of core/bodyops.h
// and, at every point where the activation may hand a focus over, the
// frames the machine would have there.
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "core/bodyops.h"
#include "core/headnames.h"
#include "core/lastreads.h"
#include "core/rules.h"
#include "core/subst.h"
#include "core/terms.h"
#include "foundation/must.h"
#include "values/nodeinfo.h"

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

// Whether t is the one-byte atom of the letter x.
bool letteris(const NodeRec* t, unsigned char x) { return atomtest(t) && atombyts(t)[0] == x && atombyts(t)[1] == 0; }

// The body of v below count binders of distinct letters, put in xs; or
// null.
const NodeRec* binders(const NodeRec* v, int count, unsigned char* xs) {
  for (int i = 0; i < count; ++i) {
    if (!v || !lambdaof(v, xs[i], v) || !letterbyte(xs[i])) return nullptr;
    for (int j = 0; j < i; ++j)
      if (xs[j] == xs[i]) return nullptr;
  }
  return v;
}

// The application (f x) of t, or false.
bool pairof(const NodeRec* t, const NodeRec*& f, const NodeRec*& x) {
  if (atomtest(t) || formrec(t) != 'o') return false;
  f = leftrec(t);
  x = rghtrec(t);
  return true;
}

// Whether the names of the list cells mean what the prelude makes them:
// "J" x y a cell, (J x y c) = (V x y), (V x y c) = (c x y), the empty list
// "K", (L l) = (l K (K (K H))); with truths(), (K x y) = x and (H x y) = y
// through "I". The counts of the list operations are those of these
// definitions.
bool listforms() {
  NodeRec* names[3] = {atommake("J"), atommake("V"), atommake("L")};
  for (NodeRec* n : names) noderaise(n);
  const NodeRec* jv = defof(names[0]);
  const NodeRec* vv = defof(names[1]);
  const NodeRec* lv = defof(names[2]);
  for (NodeRec* n : names) nodefree(n);
  unsigned char x[3];
  const NodeRec *f, *g, *y, *z, *w;
  // J: \a\b\c\ V a b
  const NodeRec* b = binders(jv, 3, x);
  if (!b || !pairof(b, f, y) || !letteris(y, x[1]) || !pairof(f, g, z) || !atomis(g, "V") || !letteris(z, x[0]))
    return false;
  // V: \a\b\c\ c a b
  b = binders(vv, 3, x);
  if (!b || !pairof(b, f, y) || !letteris(y, x[1]) || !pairof(f, g, z) || !letteris(g, x[2]) ||
      !letteris(z, x[0]))
    return false;
  // L: \a\ a K (K (K H))
  b = binders(lv, 1, x);
  if (!b || !pairof(b, f, y) || !pairof(f, g, z) || !letteris(g, x[0]) || !atomis(z, "K")) return false;
  if (!pairof(y, g, z) || !atomis(g, "K") || !pairof(z, w, f) || !atomis(w, "K") || !atomis(f, "H")) return false;
  return true;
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

// Follows the head h of (h args...) one contraction, as the machine would
// before anything else, def its definition where it is a defined name: (I x
// y...) is (x y...), the first argument's spine going first; a constant
// whose kept value is done is that value. False where it is neither.
bool headstep(NodeRec*& h, const NodeMapNode* def, std::vector<NodeRec*>& args) {
  if (!args.empty() && identity(h)) {
    NodeRec* x = args.front();
    args.erase(args.begin());
    spineof(x, args);
    h = x;
    return true;
  }
  if (def && classarity(h) == 0 && !infodata(h) && formrec(def->elem.value.rec) != 'u') {
    // A constant whose kept value is done: the machine takes that value
    // (not the black hole ")" of one being computed).
    NodeRec* v = def->elem.value.rec;
    if (atomis(v, ")")) return false;
    infonow(v);
    if (!machdone(v)) return false;
    h = v;
    return true;
  }
  return false;
}

// Makes the code of a body, walking it as the machine would walk the
// substituted term.
struct CodeMaker {
  BodyCode& c;
  std::vector<CodeWait> path;
  int sp = 0;
  bool fine = true;
  int truthy = -1;  // whether truths() holds, asked once
  int listy = -1;   // whether listforms() and truths() hold, asked once
  // Whether the next value() is the body's own value: its value is the
  // activation's end, with nothing of the activation waiting on it.
  bool tailnext = true;

  bool lists() {
    if (listy < 0) {
      if (truthy < 0) truthy = truths();
      listy = truthy && listforms();
    }
    return listy;
  }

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
  void apply(NodeRec* t, NodeRec* h, std::vector<NodeRec*>& args, uint16_t made, int deep, bool tail);
  void lettercall(NodeRec* t, int slot, const std::vector<NodeRec*>& args, uint16_t made, int deep);
  int pickcode(int slot, const std::vector<NodeRec*>& args, uint16_t made);
  bool builtincall(NodeRec* h, const BuiltinEntry* entry, bool loads, const std::vector<NodeRec*>& args,
                   uint16_t made, int deep, bool tail);
  void branchcode(NodeRec* h, const BuiltinEntry* entry, const std::vector<NodeRec*>& args, size_t n, uint16_t made,
                  int deep, bool tail);
  void branches(uint16_t at, NodeRec* then, NodeRec* other, int deep, bool tail);
  bool listcall(NodeRec* t, NodeRec* h, const std::vector<NodeRec*>& args, int deep, bool tail);
  void namecall(NodeRec* h, NodeRec* defn, const std::vector<NodeRec*>& args, uint16_t made, int deep);
  void listcode(NodeRec* t, int slot, int part, NodeRec* then, NodeRec* other, int deep, bool tail);
  void conscode(NodeRec* t, NodeRec* h, const std::vector<NodeRec*>& args, int deep, bool tail);
  void atomargs(NodeRec* h, const std::vector<NodeRec*>& args, size_t count, size_t n, int deep);
  void callcode(NodeRec* h, const BuiltinEntry* entry, const std::vector<NodeRec*>& args, size_t n, uint16_t made,
                int deep);
};

// Code that pushes the value of t.
void CodeMaker::value(NodeRec* t, int deep) {
  bool tail = tailnext;
  tailnext = false;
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
  apply(t, h, args, 0, deep, tail);
}

// Code that pushes the value of t = (h args...), its head followed through
// the constants and identities the machine would contract first (made
// contractions so far).
void CodeMaker::apply(NodeRec* t, NodeRec* h, std::vector<NodeRec*>& args, uint16_t made, int deep, bool tail) {
  for (int turns = 0; turns <= 16 && atomtest(h); ++turns) {
    int slot;
    if (letterof(c, h, slot)) {
      lettercall(t, slot, args, made, deep);
      return;
    }
    NodeMapNode* def;
    BuiltinNode* builtin;
    bool loads;
    rulename(h, def, builtin, loads);
    infonow(h);
    if (builtin) {
      if (!builtincall(h, &builtin->elem.value, loads, args, made, deep, tail)) term(t);
      return;
    }
    if (made == 0 && def && !infodata(h) && listcall(t, h, args, deep, tail)) return;
    if (def && !args.empty() && args.size() <= aritymost && !linearbyte(atombyts(h)[0]) && !infodata(h) &&
        classarity(h) == static_cast<int>(args.size())) {
      // A defined name taking exactly these arguments, not as they stand:
      // evaluated in order, then the machine expands the name, unless it
      // is this very body.
      namecall(h, def->elem.value.rec, args, made, deep);
      return;
    }
    if (!headstep(h, def, args)) break;
    ++made;
  }
  term(t);
}

// Code that pushes the value of t = (h args...), h the letter in slot: the
// letter's value where there are no arguments; else a call through it,
// taken as the machine would take it where the value takes exactly these
// arguments, none of them as they stand, and handed over whole otherwise.
void CodeMaker::lettercall(NodeRec* t, int slot, const std::vector<NodeRec*>& args, uint16_t made, int deep) {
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
  size_t n = args.size();
  int pick = pickcode(slot, args, made);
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
  // A check that fails hands the call over whole, and a pick that takes
  // the part has its value: both go on after the call.
  if (fine) c.ops[check].back = here();
  if (fine && pick >= 0) c.ops[static_cast<size_t>(pick)].next = here();
}

// Ahead of the call through the letter in slot, where it is a cell's part,
// (v c "K") or (v c "H"): code that takes the part at once where v is a
// cell, c never evaluated ("J" takes it as it stands and drops it). Answers
// where that code is, or -1 where there is none.
int CodeMaker::pickcode(int slot, const std::vector<NodeRec*>& args, uint16_t made) {
  if (!(args.size() == 2 && made == 0 && (atomis(args[1], "K") || atomis(args[1], "H")) && lists())) return -1;
  int pick = here();
  CodeOp& op = emit(OpKind::pick);
  op.slot = static_cast<uint8_t>(slot);
  op.second = atomis(args[1], "H");
  return pick;
}

// Code that pushes the value of (h args...), h the atom of the built-in
// entry: its call where it takes exactly these arguments, or a relation
// choosing between two more. False, with nothing emitted, where the
// machine's own way with the term is to be kept.
bool CodeMaker::builtincall(NodeRec* h, const BuiltinEntry* entry, bool loads, const std::vector<NodeRec*>& args,
                            uint16_t made, int deep, bool tail) {
  int m = classarity(h);
  if (loads || infodata(h) || m < 1 || m > aritymost || linearbyte(atombyts(h)[0])) return false;
  size_t n = static_cast<size_t>(m);
  if (args.size() == n) {
    callcode(h, entry, args, n, made, deep);
    return true;
  }
  if (args.size() != n + 2) return false;
  if (truthy < 0) truthy = truths();
  if (!truthy) return false;
  branchcode(h, entry, args, n, made, deep, tail);
  return true;
}

// Code that pushes the value of (h args...), h a relation taking n of them
// and applied to two more: its answer chooses one, and the value of the
// chosen is the value of the whole.
void CodeMaker::branchcode(NodeRec* h, const BuiltinEntry* entry, const std::vector<NodeRec*>& args, size_t n,
                           uint16_t made, int deep, bool tail) {
  path.push_back(CodeWait{WaitKind::branch, 0, nullptr, {args[n], args[n + 1]}});
  callcode(h, entry, args, n, made, deep);
  path.pop_back();
  --sp;  // the branch takes the answer
  if (fine) c.ops.back().truth = true;
  uint16_t at = here();
  {
    CodeOp& op = emit(OpKind::branch);
    op.a = args[n];
    op.b = args[n + 1];
    handover(op);
  }
  branches(at, args[n], args[n + 1], deep, tail);
}

// Code for the two ways the choosing instruction at goes, then where it
// goes on and other at its next, each in the whole's place (its tail where
// the whole is); they meet after other, where a hand-over at at goes on.
void CodeMaker::branches(uint16_t at, NodeRec* then, NodeRec* other, int deep, bool tail) {
  tailnext = tail;
  value(then, deep + 1);
  uint16_t skip = here();
  emit(OpKind::jump);
  --sp;  // one way's value is pushed, never both
  if (fine) c.ops[at].next = here();
  tailnext = tail;
  value(other, deep + 1);
  if (fine) {
    c.ops[skip].next = here();
    c.ops[at].back = here();
  }
}

// Code for the list forms of the prelude's "L" and "J": t = ("L" v then
// other), v a letter or a part of the cell a letter holds, or the cell t =
// ("J" x y). False, with nothing emitted, where t is neither.
bool CodeMaker::listcall(NodeRec* t, NodeRec* h, const std::vector<NodeRec*>& args, int deep, bool tail) {
  if (args.size() == 3 && atomis(h, "L") && lists()) {
    // The list a letter holds, or a part of the cell it holds.
    int tested;
    NodeRec* v = args[0];
    std::vector<NodeRec*> parts;
    spineof(v, parts);
    if (parts.empty() && letterof(c, v, tested)) {
      listcode(t, tested, 0, args[1], args[2], deep, tail);
      return true;
    }
    if (parts.size() == 2 && letterof(c, v, tested) && (atomis(parts[1], "K") || atomis(parts[1], "H"))) {
      listcode(t, tested, atomis(parts[1], "H") ? 2 : 1, args[1], args[2], deep, tail);
      return true;
    }
  }
  if (args.size() == 2 && atomis(h, "J") && lists()) {
    conscode(t, h, args, deep, tail);
    return true;
  }
  return false;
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

// Code that pushes the value of t = ("L" v then other), v the letter in
// slot, or (part 1, 2) its value's first or second part: the branch the
// list v chooses.
void CodeMaker::listcode(NodeRec* t, int slot, int part, NodeRec* then, NodeRec* other, int deep, bool tail) {
  uint16_t at = here();
  {
    CodeOp& op = emit(OpKind::list);
    op.slot = static_cast<uint8_t>(slot);
    op.argc = static_cast<uint8_t>(part);
    op.a = t;
    handover(op);
    plan(op);
  }
  branches(at, then, other, deep, tail);
}

// Code that pushes the value of t = ("J" x y), a cell, its head h: x then
// y evaluated, as the machine evaluates the parts of a cell that waits for
// no argument. Where the cell is the body's value (tail), the machine's
// own frame of (J x) takes y's value, as the machine's would, and the
// activation goes on with y as its tail: a recursion that builds a list
// leaves one frame a cell, not an activation.
void CodeMaker::conscode(NodeRec* t, NodeRec* h, const std::vector<NodeRec*>& args, int deep, bool tail) {
  uint16_t at = here();
  {
    CodeOp& op = emit(OpKind::lazy);
    op.a = t;
    handover(op);
    plan(op);
  }
  if (tail) {
    atomargs(h, args, 1, 2, deep);
    --sp;
    emit(OpKind::frame).a = h;
    tailnext = true;
    value(args[1], deep + 1);
    if (fine) c.ops[at].back = here();
    return;
  }
  atomargs(h, args, 2, 2, deep);
  sp -= 2;
  CodeOp& op = emit(OpKind::cons);
  op.a = h;
  push();
  if (fine) c.ops[at].back = here();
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

}  // namespace

CodeOwner codemake(NodeRec* body, uint32_t letters, const NodeRec* defn, const uint8_t* params, int count) {
  // Owned from the start, so that a code given up on goes on any way out.
  CodeOwner made(new BodyCode);
  BodyCode* c = made.get();
  c->body = body;
  c->letters = letters;
  c->gen = namegen();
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
          op.kind == OpKind::end || op.kind == OpKind::pick || op.kind == OpKind::cons || op.kind == OpKind::frame)
        continue;
      uint16_t to = op.back;
      while (c->ops[to].kind == OpKind::jump) to = c->ops[to].next;
      op.tail = c->ops[to].kind == OpKind::end;
      MUST(!op.tail || op.base == 0);
    }
    c->fixhead = fixpoint();
    lastreads(*c);
  }
  // A body with no built-in to call, no branch to choose and no name to
  // call gains nothing over its substituted term.
  bool gains = false;
  for (const CodeOp& op : c->ops)
    gains = gains || op.kind == OpKind::call || op.kind == OpKind::branch || op.kind == OpKind::name ||
            op.kind == OpKind::list || op.kind == OpKind::pick || op.kind == OpKind::cons || op.kind == OpKind::frame;
  if (!m.fine || m.sp != 1 || !gains) return CodeOwner();
  return made;
}
