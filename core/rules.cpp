#include "core/rules.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/bodycode.h"
#include "core/dataapply.h"
#include "core/fault.h"
#include "core/frames.h"
#include "core/headnames.h"
#include "core/pairpool.h"
#include "core/registry.h"
#include "core/subst.h"
#include "core/tables.h"
#include "core/terms.h"
#include "foundation/halting.h"
#include "values/nodeinfo.h"
#include "values/recstore.h"

namespace {

// The most lambda applications one substitution joins (lambdarule): the
// arguments taken from the frames wait in an array of this size. A longer
// chain is joined in more than one walk, with the same result; the bound
// only keeps the array on the native stack.
constexpr int joinmost = 16;

// shutrec, with the common case of a pair not of the data class answered
// here: its length field holds its free-name mask.
inline bool shutnow(const NodeRec* e) {
  if (!atomtest(e) && !infodata(e)) return nodeleng(e) == 0;
  return shutrec(e);
}

NodeRec* atomrec(const char* s) {
  NodeRec* r = atommake(s);
  noderaise(r);
  return r;
}

// An atom of the byte c followed by the bytes p[0..n).
NodeRec* markatom(unsigned char c, const unsigned char* p, size_t n) {
  NodeRec* r = atomraw(n + 1);
  unsigned char* q = atombyts(r);
  q[0] = c;
  std::memcpy(q + 1, p, n);
  noderaise(r);
  return r;
}

// Releases the redex e, an application of its head to n arguments, once
// its contraction has made the next focus: along its spine, each pair that
// nobody else holds goes at once, and its argument, mostly shared by what
// the contraction made, loses a reference. (termfree would walk the same
// pairs without knowing where the spine ends.)
inline void redexfree(NodeRec* e, int n) {
  for (int i = 0; i < n; ++i) {
    if (!nodelast(e)) {
      nodeshed(e);
      return;
    }
    NodeRec* left = leftrec(e);
    NodeRec* arg = rghtrec(e);
    recfree(e);
    termlose(arg);
    e = left;
  }
  termlose(e);
}

// The evaluation ends with the atom m: the continuation is dropped, however
// long (it is released without recursion).
void endwith(Frames& k, NodeRec*& e, NodeRec* m) {
  framesdrop(k);
  termfree(e);
  e = m;
}

}  // namespace

// Rule 1: the built-in fn called with the whole application e. loads: the
// built-in is one of the run-time loaders, which change DefTable.
__attribute__((noinline)) bool callbuiltin(BuiltinFn fn, bool loads, Frames& k, NodeRec*& e, NodeRec* const* args, int n) {
  MUST(fn != nullptr);
  // The evaluator's own reference to each argument, held from before the
  // call until after it returns: an argument nothing else holds is seen by
  // the built-in with the count 3 (the application's pair, this one and the
  // built-in's own), which its in-place updates rely on.
  for (int i = 0; i < n; ++i) noderaise(args[i]);
  NodeRec* r;
  bool refused = false;
  {
    Node app = nodetake(e);  // the built-in takes this reference over
    e = nullptr;
    Node out = nodenone();
    try {
      HaltArms armed(true);
      Node& result = fn(out, app);
      r = nodegive(result);
    } catch (const std::bad_alloc&) {
      // Memory refused to the built-in, whose handles are all released on
      // the way out: it answers the memory fault, which ends the
      // evaluation.
      Node fault = faultnode(faultmemory());
      r = nodegive(fault);
      refused = true;
    } catch (const HaltStop&) {
      // The built-in gave up at the stop flag, released the same way: the
      // halt fault, as the machine answers at its own look at the flag.
      Node fault = faultnode(faulthalt());
      r = nodegive(fault);
    }
  }
  for (int i = 0; i < n; ++i) termfree(args[i]);  // released after the call
  if (loads) namefresh();
  MUST(r != nullptr);
  bool escape = false;
  if (!atomtest(r) && atomtest(leftrec(r))) {
    unsigned char c = atombyts(leftrec(r))[0];
    if (c == ')' || c == ']') {
      // An escape: the whole continuation is dropped.
      framesdrop(k);
      escape = true;
    }
  }
  e = r;
  if (refused) recrenew();
  return escape;
}

namespace {

// Rule 1 for the built-in of the entry b applied to args[0..n), the redex
// e. Its fast entry answers first where it has one: the redex then goes as
// a contraction's does.
inline void callentry(const BuiltinEntry& b, bool loads, Frames& k, NodeRec*& e, NodeRec* const* args, int n) {
  if (NodeRec* r = callfast(b, args)) {
    redexfree(e, n);
    e = r;
    return;
  }
  callbuiltin(b.fn, loads, k, e, args, n);
}

// Rule 9: (m v), m the memo frame head ")name".
void keepvalue(NodeRec*& e, NodeRec* head, NodeRec* v) {
  const unsigned char* name = atombyts(head) + 1;
  NodeMapNode* def = mapfindbytes(deftable(), name, std::strlen(reinterpret_cast<const char*>(name)));
  MUST(def != nullptr);
  MUST(machdone(v));
  noderaise(v);
  if (formrec(v) == 'u') v = pairnew(pairnew(atomrec("B"), atomrec("I")), v);
  // A load that made the constant one to compute afresh at every use while
  // its memo frame was open: the value goes on, but is not kept.
  if (!setstrfind(nomemo(), textcstr(reinterpret_cast<const char*>(name)))) {
    noderaise(v);
    def->elem.value = nodetake(v);
  }
  termfree(e);
  e = v;
}

// Prepares the slot's plan for the definition value: its parameters' letters
// and its body's plan for them. A definition with more parameters than a
// redex holds, one whose binders are not letters, or one whose body is too
// large for a plan gets none.
void planname(NameSlot& slot, NodeRec* value) {
  slot.planned = value;
  slot.binders = -1;
  NodeRec* body = value;
  uint32_t letters = 0;
  int binders = 0;
  while (formrec(body) == 'u') {
    const NodeRec* x = rghtrec(leftrec(body));
    if (binders == aritymost || !atomtest(x) || atombyts(x)[1] != 0) return;
    unsigned char c = atombyts(x)[0];
    if (!letterbyte(c)) return;
    slot.order[binders++] = static_cast<uint8_t>(c - 'a');
    letters |= uint32_t{1} << (c - 'a');
    body = rghtrec(body);
  }
  if (!substplan(slot.plan, body, letters)) return;
  // The code last: making it looks names up, which may fill other slots.
  slot.code = codemake(body, letters, value, slot.order, binders);
  slot.binders = binders;
}

// The expansion of the redex e, n arguments, by the plan of its head's
// slot, made for the definition the name has and for n parameters.
// Where k allows, by the body's code instead.
inline void planrun(Frames& k, const NameSlot& slot, NodeRec*& e, NodeRec* const* args, int n) {
  NodeRec* vals[lettercount];
  for (int i = 0; i < n; ++i) vals[slot.order[i]] = args[i];  // the innermost binder last
  NodeRec* r;
  if (slot.code && k.joins) {
    // The redex goes first, its arguments handed to the activation: one
    // that nothing else holds is then the activation's alone, as it would
    // be the substituted term's, and a built-in may change it in place.
    // One reference a letter: where two binders have one, the innermost's
    // value is the letter's.
    uint32_t taken = 0;
    for (int i = n; i-- > 0;) {
      uint32_t bit = uint32_t{1} << slot.order[i];
      if (!(taken & bit)) noderaise(args[i]);
      taken |= bit;
    }
    redexfree(e, n);
    codetake(k, r, slot.code.get(), vals);
  } else {
    r = substrun(slot.plan, vals);
    redexfree(e, n);
  }
  e = r;
}

// Rule 11: the name h, found in DefTable as def or not found, applied to
// args[0..n). slot: the name's slot, or null.
void expandname(Frames& k, NodeRec*& e, NodeRec* h, NodeMapNode* def, NodeRec* const* args, int n,
                NameSlot* slot) {
  if (slot && def && n > 0) {
    // A definition with parameters, every one given, whose plan is made
    // here the first time.
    NodeRec* value = def->elem.value.rec;
    if (slot->planned != value) planname(*slot, value);
    if (slot->binders == n) {
      planrun(k, *slot, e, args, n);
      return;
    }
  }
  const unsigned char* name = atombyts(h);
  size_t size = def ? static_cast<size_t>(textleng(def->elem.key)) : std::strlen(reinterpret_cast<const char*>(name));
  if (!def) {
    endwith(k, e, markatom(']', name, size));
    return;
  }
  // Strip the leading lambda forms; the last argument goes to the innermost
  // binder.
  NodeRec* body = def->elem.value.rec;
  NodeRec* vals[lettercount];
  uint32_t letters = 0;
  int binders = 0;
  while (formrec(body) == 'u') {
    const NodeRec* x = rghtrec(leftrec(body));
    MUST(atomtest(x));
    unsigned char c = atombyts(x)[0];
    MUST(letterbyte(c));
    if (binders < n) {
      vals[c - 'a'] = args[binders];
      letters |= uint32_t{1} << (c - 'a');
    }
    ++binders;
    body = rghtrec(body);
  }
  if (binders != n) {
    // The name was redefined at run time after its head was classified:
    // the evaluation ends as for a name that is not defined.
    endwith(k, e, markatom(']', name, size));
    return;
  }
  if (n > 0) {
    NodeRec* r = substmany(body, vals, letters);
    termfree(e);
    e = r;
    return;
  }
  // A constant.
  if (atomtest(body) && atombyts(body)[0] == ')' && atombyts(body)[1] == 0) {
    endwith(k, e, markatom(')', name, size));
    return;
  }
  infonow(body);
  if (machdone(body) && slot) slot->kept = body;
  if (machdone(body) || setstrfind(nomemo(), textmake(name, static_cast<int64_t>(size)))) {
    noderaise(body);
    termfree(e);
    e = body;
    return;
  }
  // First use: the entry becomes the black hole while the body is computed
  // under a memo frame (the value a slot kept before, if any, goes).
  if (slot) slot->kept = nullptr;
  noderaise(body);
  def->elem.value = atomcstr(")");
  NodeRec* memo = markatom(')', name, size);  // before e, which may hold the name's only copy, goes
  termfree(e);
  e = pairnew(memo, body);
}

// The plan of a lambda body that recurs: the body of a function applied
// again and again, as a recursion through the fixed point applies the same
// lambda form at every call. A body is planned the second time in a row it
// is met with the same letters; the plan borrows the body, which is
// watched (recwatch) and so valid while it lives, and, as a definition's
// plan, within one generation of the memory of names. Beside the plan, the
// body's code (core/bodycode.h), where it has one, which the machine
// without a budget runs instead.
struct LambdaPlan {
  const NodeRec* body = nullptr;  // the body met last
  uint32_t letters = 0;           // the letters substituted in it
  uint64_t gen = 0;
  bool planned = false;  // plan holds the body's plan, if it still lives
  bool refused = false;  // the body is too large for a plan
  SubstPlan plan;
  CodeOwner code;  // with the plan, its code or none
};
LambdaPlan lambdaplan;

// The next focus for the body with vals for its letters: by its code where
// k allows, else by substmany, through the plan where the body recurs.
NodeRec* lambdasubst(Frames& k, NodeRec* body, NodeRec* const* vals, uint32_t letters) {
  LambdaPlan& slot = lambdaplan;
  if (body != slot.body || letters != slot.letters || slot.gen != namegen() || (slot.planned && body != recwatch)) {
    // Met for the first time in a row (a planned body that went counts as
    // another).
    slot.body = body;
    slot.letters = letters;
    slot.gen = namegen();
    slot.planned = false;
    slot.refused = false;
    slot.code = CodeOwner();
    return substmany(body, vals, letters);
  }
  if (!slot.planned && !slot.refused && !atomtest(body)) {
    // The second time in a row: planned, and its code made.
    slot.refused = !substplan(slot.plan, body, letters);
    if (!slot.refused) {
      slot.planned = true;
      recwatch = body;
      slot.code = codemake(body, letters);
    }
  }
  if (!slot.planned) return substmany(body, vals, letters);
  if (slot.code && k.joins) {
    NodeRec* r;
    coderun(k, r, slot.code.get(), vals);
    return r;
  }
  return substrun(slot.plan, vals);
}

// Whether the argument y, its information computed, leaves the application
// of a lambda form to it with no work pending: the machine then contracts
// that application at once.
inline bool lambdaready(const NodeRec* y) { return infodata(y) || (!nodeflag(y) && classarity(y) >= 1); }

// Rule 4: (((\ x) body) v), args borrowed from the redex. The result is the
// lambda form body, or any other term, with v for x.
//
// When body is a lambda form ((\ w) inner) in turn and the innermost frame
// holds an argument y ready for it, the machine's next steps pop that frame,
// apply the new lambda form, seen by nothing else, to y and contract that by
// this rule again. Where k.joins allows, those steps are taken here instead,
// as many times as the bodies and the frames allow: every binder's value is
// substituted in one walk over the innermost body, which makes the same term
// without making the lambda forms in between. (A later binder of the same
// letter hides the earlier one: its value is the one used.)
NodeRec* lambdarule(Frames& k, NodeRec* const* args) {
  NodeRec* vals[lettercount];
  uint32_t letters = 0;
  NodeRec* taken[joinmost];
  int count = 0;
  NodeRec* binder = args[0];
  NodeRec* body = args[1];
  NodeRec* value = args[2];
  for (;;) {
    MUST(atomtest(binder));
    unsigned char c = atombyts(binder)[0];
    MUST(letterbyte(c));
    vals[c - 'a'] = value;
    letters |= uint32_t{1} << (c - 'a');
    if (!k.joins || count == joinmost || k.top == k.low || !argstest(k.top[-1]) || formrec(body) != 'u') break;
    NodeRec* next = rghtrec(leftrec(body));
    if (!atomtest(next) || !letterbyte(atombyts(next)[0])) break;
    NodeRec* y = framerec(k.top[-1]);
    infonow(y);
    if (!lambdaready(y)) break;
    --k.top;
    taken[count++] = y;
    rulecountadd(1);
    binder = next;
    value = y;
    body = rghtrec(body);
  }
  NodeRec* r = lambdasubst(k, body, vals, letters);
  for (int i = 0; i < count; ++i) termfree(taken[i]);
  return r;
}

// After a rule, where k.joins allows: a focus e that is a name with a
// linear head, taking n arguments by its plan, with n argument frames
// waiting, is what the machine would next apply to them, as they stand,
// and expand (rule 11). That expansion is made here, without the
// applications in between, and again while its result is such a name.
// The arguments' information is computed as the machine's look at the
// applications would.
void namejoin(Frames& k, NodeRec*& e) {
  while (atomtest(e) && linearbyte(atombyts(e)[0])) {
    infonow(e);
    int n = classarity(e);
    if (n < 1 || n >= arityfull || !argsready(k, n)) return;
    NodeMapNode* def;
    BuiltinNode* builtin;
    bool loads;
    NameSlot* slot = namefind(e, def, builtin, loads);
    if (!slot || !def || builtin) return;
    NodeRec* value = def->elem.value.rec;
    if (slot->planned != value) planname(*slot, value);
    if (slot->binders != n) return;
    NodeRec* args[aritymost];
    NodeRec* vals[lettercount];
    for (int i = 0; i < n; ++i) {
      args[i] = framerec(*--k.top);
      infonow(args[i]);
      vals[slot->order[i]] = args[i];  // the innermost binder last
    }
    rulecountadd(1);
    NodeRec* r = substrun(slot->plan, vals);
    for (int i = 0; i < n; ++i) termfree(args[i]);
    termfree(e);
    e = r;
  }
}

// One contraction, as rulerec.
void ruleone(Frames& k, NodeRec*& e);

}  // namespace

void rulename(const NodeRec* h, NodeMapNode*& def, BuiltinNode*& builtin, bool& loads) {
  namefind(h, def, builtin, loads);  // sets all three, a slot found or not
}

void bracepush(Frames& k, NodeRec*& e) {
  NodeRec *fb, *c, *fa, *b, *brace, *a;
  pairopen(e, fb, c);
  pairopen(fb, fa, b);
  pairopen(fa, brace, a);
  nodefree(brace);
  framepush(k, pairnew(pairnew(atomrec("\\"), a), c));
  e = b;
}

void memoryend(Frames& k, NodeRec*& e) {
  framesdrop(k);
  termfree(e);
  Node fault = faultnode(faultmemory());
  e = nodegive(fault);
  recrenew();
}

void rulerec(Frames& k, NodeRec*& e) {
  ruleone(k, e);
  // Most results are pairs: the call only for a linear name.
  if (k.joins && atomtest(e) && linearbyte(atombyts(e)[0])) namejoin(k, e);
}

namespace {

// What the rule of a data value at the head makes, or null when the store
// refused it the memory (a value past the budget is refused before it is
// made): the evaluation then ends with the memory fault, as when the store
// grows past its budget between two steps. The rule builds into handles
// only, which the refusal releases.
template <class Rule>
NodeRec* datarule(Rule rule) {
  try {
    return rule();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The contraction of the redex e by its head h, applied to args[0..n),
// in the order of the rules above.
__attribute__((noinline)) void rulehead(Frames& k, NodeRec*& e, NodeRec* h, NodeRec* const* args, int n) {
  if (!atomtest(h)) {
    // A joined text at the head.
    NodeRec* r = datarule([&] { return brakrule(h, args[0]); });
    if (!r) {
      memoryend(k, e);
      return;
    }
    termfree(e);
    e = r;
    return;
  }
  const unsigned char* p = atombyts(h);
  NodeRec* r;
  switch (p[0]) {
    case 10:
      r = datarule([&] { return crayrule(h, args[0]); });
      break;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      r = datarule([&] { return decirule(h); });
      break;
    case '[':
      r = datarule([&] { return brakrule(h, args[0]); });
      break;
    case ' ':
      r = datarule([&] { return realrule(h, args[0]); });
      break;
    case ')':
      keepvalue(e, h, args[0]);
      return;
    case ']': {
      // A fault value applied to a further argument: ("]" a1 a2) ends the
      // evaluation with "]" followed by a1's text.
      NodeRec* m = datarule([&] {
        Text t = atomtext(nodehold(args[0]));
        return markatom(']', textdata(t), static_cast<size_t>(textleng(t)));
      });
      if (!m) {
        memoryend(k, e);
        return;
      }
      endwith(k, e, m);
      return;
    }
    case '(':
      if (blobspan(h).size >= 0) {
        r = datarule([&] { return blobrule(h); });
        break;
      }
      // A header a program has broken: no byte string, just an atom, and
      // one that names nothing ("(" begins no name).
      expandname(k, e, h, nullptr, args, n, nullptr);
      return;
    default: {
      if (p[1] == 0 && p[0] == '{') {
        // ("{" a b c): b bound to the letter a in c once b is done.
        if (!machdone(args[1])) {
          bracepush(k, e);
          return;
        }
        MUST(atomtest(args[0]));
        unsigned char c = atombyts(args[0])[0];
        MUST(letterbyte(c));
        NodeRec* vals[lettercount];
        vals[c - 'a'] = args[1];
        r = substmany(args[2], vals, uint32_t{1} << (c - 'a'));
        break;
      }
      if (p[1] == 0 && p[0] == '\\') {
        r = lambdarule(k, args);
        break;
      }
      NodeMapNode* def;
      BuiltinNode* builtin;
      bool loads;
      NameSlot* slot = namefind(h, def, builtin, loads);
      if (builtin) {
        callentry(builtin->elem.value, loads, k, e, args, n);
        return;
      }
      expandname(k, e, h, def, args, n, slot);
      return;
    }
  }
  if (!r) {
    memoryend(k, e);
    return;
  }
  termfree(e);
  e = r;
}


void ruleone(Frames& k, NodeRec*& e) {
  rulecountadd(1);
  // The arguments fill the spine from its end, the outermost first, so that
  // they end up in order from a1 (innermost), borrowed from e.
  NodeRec* spine[aritymost];
  int n = 0;
  NodeRec* h = e;
  while (!atomtest(h) && !infodata(h)) {
    MUST(n < aritymost);
    spine[aritymost - 1 - n++] = rghtrec(h);
    h = leftrec(h);
  }
  NodeRec* const* args = spine + (aritymost - n);
  if (atomtest(h)) {
    // The common contractions first: a name whose slot holds its built-in,
    // the plan of its definition for these arguments, or a constant's kept
    // value.
    if (const NameSlot* slot = namehit(h)) {
      if (slot->builtin) {
        callentry(slot->builtin->elem.value, slot->loads, k, e, args, n);
        return;
      }
      if (slot->def) {
        NodeRec* value = slot->def->elem.value.rec;
        if (n > 0 && slot->planned == value && slot->binders == n) {
          planrun(k, *slot, e, args, n);
          return;
        }
        if (n == 0 && slot->kept == value && (value->head & nodeinfobits) && machdone(value)) {
          noderaise(value);
          termfree(e);
          e = value;
          return;
        }
      }
    }
  }
  rulehead(k, e, h, args, n);
}

// rulerec on a focus from outside the machine, which must be a redex.
void rulecheck(Frames& k, NodeRec*& e) {
  infonow(e);
  MUST(!infodata(e));
  MUST(classarity(e) == 0);
  MUST(shutnow(e));
  rulerec(k, e);
}

}  // namespace

Node& stepterm(Node& out, Node t, void (*step)(Frames& k, NodeRec*& e)) {
  namefresh();
  NodeRec *kt, *e;
  pairopen(nodegive(t), kt, e);
  Frames k;
  if (framesin(k, kt) && framesroom(k)) {
    step(k, e);
  } else {
    memoryend(k, e);
  }
  out = nodetake(pairnew(framesout(k), e));
  return out;
}

Node& evalrule(Node& out, Node t) { return stepterm(out, std::move(t), rulecheck); }
