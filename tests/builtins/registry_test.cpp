// The registry against the language's table of built-ins: after every fill
// it holds exactly the built-ins the library has now, each with the arity
// the language gives it and a function; and the calling convention's
// helper releases the application once and stores one new reference.
#include "builtins/registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "builtins/callargs.h"
#include "core/tables.h"
#include "tests/support/registrylines.h"

namespace {

// The language's table, in key order, for the names the library has now;
// each new built-in adds its line here.
const std::vector<RegistryLine> language = {
    {"bond", 1}, {"buck", 1}, {"cape", 1}, {"cent", 2}, {"cmpr", 2}, {"copy", 2}, {"cork", 3}, {"cray", 0},
    {"dash", 2}, {"diff", 2}, {"gteq", 2}, {"init", 1}, {"leaf", 1}, {"leak", 1}, {"left", 1}, {"less", 2},
    {"lisp", 1}, {"lits", 1}, {"load", 1}, {"look", 2}, {"lots", 1}, {"mult", 2}, {"over", 2}, {"plus", 2},
    {"post", 2}, {"powa", 2}, {"rank", 1}, {"raws", 2}, {"real", 1}, {"rght", 1}, {"road", 1}, {"same", 2},
    {"tern", 1}, {"trim", 3}, {"type", 1}, {"wave", 1}, {"zits", 1},
};

TEST(Registry, HoldsTheLanguagesBuiltinsWithTheirAritiesAfterEveryFill) {
  EXPECT_EQ(registrylines(builtintable()), language);
  for (int round = 0; round < 2; ++round) {
    defsreset();
    EXPECT_EQ(registrylines(builtintable()), language);
  }
}

// A built-in of arity 2 written with the helper: answers its second argument.
Node& secondarg(Node& out, Node& app) {
  CallArgs<2> args(app);
  EXPECT_EQ(app.rec, nullptr);  // taken over
  return callgive(out, args.take(1));
}

Node& unitarg(Node& out, Node& app) {
  CallArgs<0> args(app);
  EXPECT_EQ(atomchar(args.whole()), 'r');
  return callatom(out, "I");
}

TEST(CallArgs, ReadsDownTheLeftSpineAndReleasesTheApplicationOnce) {
  Node a1 = atomcstr("1"), a2 = atomcstr("2");
  Node app = appltwo(atomcstr("post"), a1, a2);
  NodeRec* pair = app.rec;
  noderaise(pair);  // watch the application's count
  uint32_t before = nodecount(a2.rec);
  {
    Node out = nodenone();
    Node& r = secondarg(out, app);
    EXPECT_EQ(&r, &out);
    EXPECT_EQ(out.rec, a2.rec);
    EXPECT_EQ(nodecount(a2.rec), before + 1);  // exactly one new reference stored
  }
  EXPECT_EQ(nodecount(pair), 1u);  // released exactly once
  EXPECT_EQ(nodecount(a2.rec), before);
  nodefree(pair);

  Node name = atomcstr("rand");
  Node out = nodenone();
  unitarg(out, name);
  EXPECT_EQ(atomchar(out), 'I');
  EXPECT_EQ(name.rec, nullptr);
}

TEST(CallArgs, ArgumentsAreHeldUntilTheBuiltinReturns) {
  // An argument nothing else holds is seen with the count 3 while the
  // evaluator holds its own reference for the call.
  Node app = applone(atomcstr("wave"), atomcstr("[x]"));
  NodeRec* arg = rghtrec(app.rec);
  noderaise(arg);  // the evaluator's own reference
  {
    CallArgs<1> args(app);
    EXPECT_EQ(nodecount(args[0].rec), 3u);
  }
  EXPECT_EQ(nodecount(arg), 1u);
  nodefree(arg);
}

}  // namespace
