/*
 * Supplies the shared helpers of the core tests. evalsetup loads the combinators and registers
 * test built-ins: integer arithmetic, comparisons, and a few that count, fail, wrap or re-evaluate
 * their argument. It then defines each registered name as a lambda wrapper around Z, so that
 * definitions see its arity. Each built-in reads its arguments from app, resets app to none and
 * writes its result into out. Other helpers read and define terms, run programs, evaluate to a
 * dump, trace single steps, and compare one-call with step-by-step evaluation.
 */
#include "tests/core/evalkit.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/loader.h"
#include "core/machine.h"
#include "core/rules.h"
#include "core/prelude.h"
#include "core/reader.h"
#include "core/registry.h"
#include "core/tables.h"
#include "core/terms.h"
#include "values/intarith.h"
#include "values/integers.h"
#include "values/nodeinfo.h"
#include "values/texts.h"

// Set by wave to the node count of its argument, for a test to read after the evaluation.
uint32_t wavecount = 0;

namespace {

// For an application ((f a) b), arg1 gives a and arg2 gives b; one-argument built-ins read only
// arg2.
Node arg1(const Node& app) { return noderght(nodeleft(app)); }
Node arg2(const Node& app) { return noderght(app); }

bool bothints(const Node& a, const Node& b) { return hinttest(a) && hinttest(b); }

// op runs only when both arguments pass hinttest; any other argument gives Z.
template <Node (*op)(Node, Node)>
Node& arith(Node& out, Node& app) {
  Node a = arg1(app), b = arg2(app);
  app = nodenone();
  out = bothints(a, b) ? op(a, b) : atomcstr("Z");
  return out;
}

Node& lesscall(Node& out, Node& app) {
  Node a = arg1(app), b = arg2(app);
  app = nodenone();
  out = bothints(a, b) ? atomcstr(hintless(a, b) ? "K" : "H") : atomcstr("Z");
  return out;
}

Node& samecall(Node& out, Node& app) {
  Node a = arg1(app), b = arg2(app);
  app = nodenone();
  // Equal means neither argument is less than the other: K when equal, H otherwise.
  out = bothints(a, b) ? atomcstr(!hintless(a, b) && !hintless(b, a) ? "K" : "H") : atomcstr("Z");
  return out;
}

Node& wavecall(Node& out, Node& app) {
  Node a = arg2(app);
  wavecount = nodecount(a.rec);
  app = nodenone();
  out = a;
  return out;
}

Node& buckcall(Node& out, Node& app) {
  Node a = arg2(app);
  app = nodenone();
  // A fault whose message is the text's body and whose kind is "roads", made into a node. This is
  // the escape the evaluation tests see dumped.
  Fault f = faultmake();
  f.message = brakbody(a);
  f.kind = textcstr("roads");
  out = faultnode(f);
  return out;
}

Node& roadcall(Node& out, Node& app) {
  Node a = arg2(app);
  app = nodenone();
  out = applmake(atomcstr("]"), applmake(atomcstr("I"), a));
  return out;
}

Node& loadcall(Node& out, Node& app) {
  Node a = arg2(app);
  app = nodenone();
  // Starts a nested evaluation of (dbl a) inside the built-in, while the outer evaluation waits.
  // It needs dbl in the definitions.
  evalterm(out, applmake(atomcstr("dbl"), a));
  return out;
}

Node& randcall(Node& out, Node& app) {
  app = nodenone();
  out = atomcstr("7");
  return out;
}

}  // namespace

void evalsetup() {
  combload();
  BuiltinTable& reg = builtintable();
  builtinput(reg, textcstr("plus")) = BuiltinEntry{2, arith<plushint>};
  builtinput(reg, textcstr("dash")) = BuiltinEntry{2, arith<dashhint>};
  builtinput(reg, textcstr("mult")) = BuiltinEntry{2, arith<multhint>};
  builtinput(reg, textcstr("less")) = BuiltinEntry{2, lesscall};
  builtinput(reg, textcstr("same")) = BuiltinEntry{2, samecall};
  builtinput(reg, textcstr("wave")) = BuiltinEntry{1, wavecall};
  builtinput(reg, textcstr("buck")) = BuiltinEntry{1, buckcall};
  builtinput(reg, textcstr("road")) = BuiltinEntry{1, roadcall};
  builtinput(reg, textcstr("load")) = BuiltinEntry{1, loadcall};
  builtinput(reg, textcstr("rand")) = BuiltinEntry{0, randcall};
  // The wrappers the loader would make, so that the names have their arities
  // also in tests that define terms by hand.
  for (BuiltinNode* x = treefrst(reg); x; x = treesucc(x)) {
    Node body = atomcstr("Z");
    for (int i = x->elem.value.arity; i-- > 0;) {
      char letter[2] = {static_cast<char>('a' + i), 0};
      body = applmake(applmake(atomcstr("\\"), atomcstr(letter)), body);
    }
    mapnodeput(deftable(), x->elem.key) = body;
  }
}

Node termread(const std::string& text) { return readexpr(txt(text)); }

void termdefine(const std::string& name, const std::string& body) {
  // "n\" + body reads as ((\ n) body); the definition is its body.
  Node piece = termread(name + "\\" + body);
  mapnodeput(deftable(), txt(name)) = noderght(piece);
}

std::string defdump(const std::string& name) {
  NodeMapNode* x = mapfind(deftable(), txt(name));
  // "-" marks a name with no definition.
  return x ? termdump(x->elem.value) : "-";
}

std::string evalprog(const std::string& program) {
  evalsetup();
  Fault f = progload(0, txt(program));
  // Kind "check" means the load raised no fault. The program's main term is then defined under the
  // empty name.
  EXPECT_EQ(str(f.kind), "check") << program;
  NodeMapNode* main = mapfind(deftable(), textempty());
  Node out = nodenone();
  evalterm(out, main->elem.value);
  return termdump(out);
}

std::string evaldump(Node term) {
  Node out = nodenone();
  evalterm(out, std::move(term));
  return termdump(out);
}

std::vector<std::string> evaltrace(Node term, int steps) {
  std::vector<std::string> out{termdump(term)};
  for (int i = 0; i < steps; ++i) {
    Node k = nodeleft(term), e = noderght(term);
    nodeinfo(e);
    if (atomtest(k.rec) && atombyts(k.rec)[0] == 'I' && machdone(e.rec)) break;
    Node next = nodenone();
    evalstep(next, std::move(term));
    term = next;
    out.push_back(termdump(term));
  }
  return out;
}

// ready rebuilds the tables before each run, so both runs start alike. The first run is one
// evalterm; the second uses evalsome with 2^40 steps and must finish. The dumps must match, and so
// must the rule counts from rulecount.
void evalbothways(const std::string& text, const std::function<void()>& ready) {
  if (ready) ready();
  uint64_t before = rulecount();
  Node joined = nodenone();
  evalterm(joined, termread(text));
  uint64_t counted = rulecount() - before;
  if (ready) ready();
  before = rulecount();
  int64_t steps = int64_t{1} << 40;
  Node single = nodenone();
  ASSERT_TRUE(evalsome(single, termread(text), steps)) << text;
  EXPECT_EQ(termdump(joined), termdump(single)) << text;
  EXPECT_EQ(counted, rulecount() - before) << text;
}
