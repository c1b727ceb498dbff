#include "core/machine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "core/rules.h"
#include "core/tables.h"
#include "tests/core/evalkit.h"
#include "tests/support/child.h"
#include "values/nodeinfo.h"

namespace {

class Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    evalsetup();
    termdefine("f", "x\\V x x");
    termdefine("two", "x\\y\\x");
    termdefine("next", "x\\plus x 1");
  }
  static Node root(Node e) { return applmake(atomcstr("I"), std::move(e)); }
  static Node brace(const char* a, Node b, Node c) {
    return applthree(atomcstr("{"), atomcstr(a), std::move(b), std::move(c));
  }
};

TEST_F(Machine, DoneExpressionsNeedNoStep) {
  for (const char* text : {"5", "[text]", "x\\I x", "two 1", "V 1 2", "K"}) {
    uint64_t before = rulecount();
    Node e = termread(text);
    Node out = nodenone();
    evalterm(out, e);
    EXPECT_EQ(out.rec, e.rec) << text;
    EXPECT_EQ(rulecount(), before) << text;
  }
}

TEST_F(Machine, ABudgetStopsTheLoopExactlyWhenItRunsOut) {
  // The steps evalstep would take, counted by the trace.
  const char* text = "two (next 4) (f 1)";
  int64_t need = static_cast<int64_t>(evaltrace(root(termread(text)), 1000).size()) - 1;
  ASSERT_GT(need, 3);
  Node full = nodenone();
  evalterm(full, termread(text));
  for (int64_t budget : {need, need + 5}) {
    int64_t steps = budget;
    Node out = nodenone();
    EXPECT_TRUE(evalsome(out, termread(text), steps)) << budget;
    EXPECT_EQ(termdump(out), termdump(full));
    EXPECT_EQ(steps, budget - need);
  }
  for (int64_t budget : {int64_t{0}, need - 1}) {
    int64_t steps = budget;
    Node out = atomcstr("kept?");
    EXPECT_FALSE(evalsome(out, termread(text), steps)) << budget;
    EXPECT_EQ(out.rec, nullptr);
    // Spent: an evaluation sharing the budget stops too.
    EXPECT_LT(steps, 0);
    EXPECT_FALSE(evalsome(out, termread("I 5"), steps));
  }
  // A done expression needs no step, so no budget at all.
  int64_t none = 0;
  Node out = nodenone();
  EXPECT_TRUE(evalsome(out, termread("5"), none));
}

TEST_F(Machine, ArgumentsOfADefinitionAreFocusedUnderAFunctionFrame) {
  std::vector<std::string> trace = evaltrace(root(termread("f(I 5)")), 4);
  std::vector<std::string> want = {"(I (f (I 5)))", "(((B I) f) (I 5))", "(((B I) f) 5)", "(I (f 5))",
                                   "(I ((V 5) 5))"};
  EXPECT_EQ(trace, want);
  // A done focus at the root ends the loop; under a frame it is handed on.
  EXPECT_EQ(evaltrace(root(termread("5")), 3).size(), 1u);
}

TEST_F(Machine, LinearHeadsAreContractedWithTheirArgumentsAsTheyStand) {
  EXPECT_EQ(evaldump(termread("K 1 (M M)")), "1");  // (M M) has no normal form
  std::vector<std::string> trace = evaltrace(root(termread("K (I 1) (I 2)")), 1);
  EXPECT_EQ(trace.back(), "(I (I 1))");
  // A program definition ignoring its second parameter still gets it in
  // normal form: here the ignored argument escapes.
  std::string r = evaldump(termread("two 1 (buck [ignored])"));
  EXPECT_EQ(r.substr(0, 4), "(] [");
}

TEST_F(Machine, OverApplicationEvaluatesTheFunctionPartFirst) {
  termdefine("g", "x\\K");
  std::vector<std::string> trace = evaltrace(root(termread("g 1 (I 2)")), 4);
  std::vector<std::string> want = {"(I ((g 1) (I 2)))", "(((B I) (T (I 2))) (g 1))", "(((B I) (T (I 2))) K)",
                                   "(I (K (I 2)))", "(((B I) K) (I 2))"};
  EXPECT_EQ(trace, want);
  EXPECT_EQ(evaldump(termread("g 1 (I 2) 3")), "2");
}

TEST_F(Machine, PartialApplicationsAreNormalisedLikeValues) {
  EXPECT_EQ(evaldump(termread("two (I 3)")), "(two 3)");
  EXPECT_EQ(evaldump(termread("V (I 1) (next 2)")), "((V 1) 3)");
  // With too few argument frames a linear head's arguments are normalised.
  EXPECT_EQ(evaldump(termread("K (I 7)")), "(K 7)");
}

TEST_F(Machine, ALinearPartialApplicationTakesItsArgumentsFromTheFrames) {
  // (h 7) becomes (K (I 7)) under the argument frame of (M M): the frame is
  // popped into the redex without evaluating either argument.
  termdefine("h", "x\\K (I x)");
  std::vector<std::string> trace = evaltrace(root(termread("h 7 (M M)")), 4);
  std::vector<std::string> want = {"(I ((h 7) (M M)))", "(((B I) (T (M M))) (h 7))", "(((B I) (T (M M))) (K (I 7)))",
                                   "(I (I 7))", "(I 7)"};
  EXPECT_EQ(trace, want);
}

TEST_F(Machine, BraceValuesAreEvaluatedUnderABindingFrame) {
  Node b = brace("x", termread("I 5"), termread("plus x x"));
  std::vector<std::string> trace = evaltrace(root(b), 3);
  std::vector<std::string> want = {"(I ((({ x) (I 5)) ((plus x) x)))", "(((B I) ((\\ x) ((plus x) x))) (I 5))",
                                   "(((B I) ((\\ x) ((plus x) x))) 5)", "(I (((\\ x) ((plus x) x)) 5))"};
  EXPECT_EQ(trace, want);
  EXPECT_EQ(evaldump(brace("x", termread("I 5"), termread("plus x x"))), "10");
  // The body is never evaluated before the binding: M M in a lambda body.
  EXPECT_EQ(evaldump(brace("x", termread("I 5"), termread("K x (y\\M M)"))), "5");
}

TEST_F(Machine, ALambdaFormIsDoneSoItsArgumentIsEvaluatedFirst) {
  std::vector<std::string> trace = evaltrace(root(termread("(x\\plus x 1) (I 4)")), 3);
  EXPECT_EQ(trace[1], "(((B I) ((\\ x) ((plus x) 1))) (I 4))");
  EXPECT_EQ(trace[3], "(I (((\\ x) ((plus x) 1)) 4))");
  EXPECT_EQ(evaldump(termread("(x\\plus x 1) (I 4)")), "5");
}

// Without a budget the machine substitutes nested lambda forms whose
// arguments are ready in one walk, and expands a linear name with the
// arguments waiting for it in the frames without the applications in
// between; a budget counts every step, so there each is taken on its own.
// Both give the same term, count the same contractions and share the
// arguments alike.
TEST_F(Machine, StepsTakenAtOnceGiveWhatOneAtATimeGives) {
  termdefine("nfib", "n\\less n 2 1 (plus (plus (nfib (dash n 1)) (nfib (dash n 2))) 1)");
  termdefine("kk", "K");                  // a constant whose value is a linear name
  // Evaluated with and without a budget: the same term, the same count of
  // contractions.
  for (const char* text : {
           "kk 1 2", "kk 1", "V (kk 1) 2", "kk (I 1) (M M)",
           "H 1 I 2", "H 1 K 2 3", "less 1 2 (I 5) (M M)", "less 3 2 (M M) 6",
           "V (K 1)", "I (I (I K)) 1 2", "(x\\K x) 1 2", "(x\\y\\K) 1 2 3 4",
           "(x\\y\\V x y) 1 2",                // two letters
           "(x\\y\\z\\V x (V y z)) 1 2 3",      // three
           "(x\\x\\V x x) 1 2",                // the inner binder hides the outer one
           "(x\\y\\x\\V x y) 1 2 3",           // hidden two levels down
           "(x\\y\\y) 1 2",                    // the outer letter unused
           "(x\\y\\V x y) 1 (I 2)",            // an argument not done: evaluated first
           "(x\\y\\V x y) (I 1) 2",
           "(x\\y\\z\\V x (V y z)) 1 (I 2) 3",
           "(x\\y\\y x) 1 (z\\V z z)",         // a lambda form as an argument
           "(x\\y\\V x y) 1",                  // too few arguments: a lambda form stays
           "V ((x\\y\\V x y) 1) 2",
           "(x\\y\\V x) 1 2 3",                // more arguments than binders
           "(x\\y\\V x (y\\y)) 1 2 3",         // a lambda form in the body is left alone
           "(x\\y\\V x y) [text] [more]",       // data arguments
           "Y (r\\n\\less n 2 1 (plus (plus (r (dash n 1)) (r (dash n 2))) 1)) 10",
           "nfib 10"})
    evalbothways(text);
  EXPECT_EQ(evaldump(termread("Y (r\\n\\less n 2 1 (plus (plus (r (dash n 1)) (r (dash n 2))) 1)) 10")), "177");
  // Each letter's value is shared, not copied, and a record nobody else
  // holds is released: the argument keeps only the references the result
  // holds.
  Node one = termread("[a]"), two = termread("[b]");
  Node out = nodenone();
  evalterm(out, applmake(applmake(termread("x\\y\\V x (V y x)"), one), two));
  EXPECT_EQ(rghtrec(leftrec(out.rec)), one.rec);
  EXPECT_EQ(rghtrec(leftrec(rghtrec(out.rec))), two.rec);
  EXPECT_EQ(rghtrec(rghtrec(out.rec)), one.rec);
  EXPECT_EQ(nodecount(one.rec), 3u);
  EXPECT_EQ(nodecount(two.rec), 2u);
  // A linear head the program defines anew.
  termdefine("I", "x\\y\\V y x");
  for (const char* text : {"I 1 2", "K I 1 2 3", "I (I 1 2)"}) evalbothways(text);
  EXPECT_EQ(evaldump(termread("K I 1 2 3")), "((V 3) 2)");
}

// Random closed terms of nested lambda forms, the prelude's combinators,
// the stand-in built-ins and small numbers, every binder a letter.
class LambdaGen {
 public:
  explicit LambdaGen(uint64_t seed) : rng(seed) {}

  Node term(int depth, uint32_t bound = 0) {
    if (depth == 0 || pick(10) < 3) return leaf(bound);
    if (pick(3) == 0) {
      // One to three binders in a row, as nested lambda forms.
      unsigned char x[3];
      int binders = 1 + pick(3);
      uint32_t inner = bound;
      for (int i = 0; i < binders; ++i) {
        x[i] = static_cast<unsigned char>('a' + pick(4));
        inner |= uint32_t{1} << (x[i] - 'a');
      }
      Node body = term(depth - 1, inner);
      for (int i = binders; i-- > 0;) body = applmake(applmake(atomcstr("\\"), single(x[i])), body);
      return body;
    }
    Node f = term(depth - 1, bound);
    return applmake(f, term(depth - 1, bound));
  }

 private:
  int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
  static Node single(unsigned char c) {
    char s[2] = {static_cast<char>(c), 0};
    return atomcstr(s);
  }
  Node leaf(uint32_t bound) {
    static const char* const atoms[] = {"K", "S", "I", "H", "B", "C", "V", "W", "Y", "two",
                                        "plus", "dash", "less", "0", "1", "2", "5"};
    if (bound && pick(2)) {
      unsigned char c;
      do c = static_cast<unsigned char>('a' + pick(4));
      while (!(bound & (uint32_t{1} << (c - 'a'))));
      return single(c);
    }
    return atomcstr(atoms[pick(static_cast<int>(std::size(atoms)))]);
  }

  std::mt19937_64 rng;
};

// Every random term that a budget's machine, one step at a time, brings to
// its end the machine without a budget brings to the same term, counting
// the same contractions.
TEST_F(Machine, RandomTermsGiveWithoutABudgetWhatTheyGiveWithOne) {
  // Two generators in step: each evaluation gets a term of its own.
  LambdaGen gen(20261215), again(20261215);
  int ended = 0;
  for (int i = 0; i < 3000; ++i) {
    Node t = gen.term(6);
    Node u = again.term(6);
    uint64_t before = rulecount();
    int64_t steps = 20000;
    Node single = nodenone();
    if (!evalsome(single, t, steps)) continue;
    uint64_t counted = rulecount() - before;
    ++ended;
    before = rulecount();
    Node joined = nodenone();
    evalterm(joined, u);
    ASSERT_EQ(termdump(joined), termdump(single)) << termdump(t);
    ASSERT_EQ(rulecount() - before, counted) << termdump(t);
  }
  EXPECT_GT(ended, 1000);
}

TEST_F(Machine, TheLoopRunsATermWithItsOwnFrames) {
  // ((B I f) (I 5)): the focus (I 5) under a function frame of f.
  Node t = applmake(appltwo(atomcstr("B"), atomcstr("I"), atomcstr("f")), termread("I 5"));
  Node out = nodenone();
  evalloop(out, t);
  EXPECT_EQ(termdump(out), "((V 5) 5)");
}

TEST_F(Machine, LinearHeads) {
  for (const char* c : {"&", "A", "B", "C", "D", "E", "F", "H", "I", "J", "K", "L", "N", "Q", "R", "T", "U", "V", "X",
                        "Z", "|"})
    EXPECT_TRUE(headlinear(appltwo(atomcstr(c), atomcstr("1"), atomcstr("2")))) << c;
  for (const char* c : {"G", "M", "O", "P", "S", "W", "Y", "!", "+", "\\", "{", "plus", "two", "'", "@"})
    EXPECT_FALSE(headlinear(applmake(atomcstr(c), atomcstr("1")))) << c;
  EXPECT_FALSE(headlinear(applmake(appltwo(atomcstr("[a]"), atomcstr("[b]"), atomcstr("[c]")), atomcstr("1"))));
  EXPECT_TRUE(headlinear(atomcstr("Kx")));  // only the first byte counts
  EXPECT_FALSE(headlinear(atomvoid()));
}

TEST_F(Machine, TheMachinesFramesDoNotDependOnTheProgramsCombinators) {
  // T, B and I redefined: over-application and argument frames still work.
  EXPECT_EQ(evalprog("gg 3 (plus 3 4),gg\\x\\plus x,T\\a\\b\\a,B\\a\\b\\c\\a,I\\a\\K"), "10");
  EXPECT_EQ(evalprog("K (gg 1) 0 5,gg\\x\\plus x,T\\a\\b\\a"), "6");
}

TEST_F(Machine, APlaceholderCountsAsDone) {
  Node hole = atomcstr("`");
  nodesetleng(hole.rec, 3);
  EXPECT_EQ(evaldump(hole), "`");
  Node quoted = applmake(hole, atomcstr("5"));
  Node out = nodenone();
  evalterm(out, quoted);
  EXPECT_EQ(out.rec, quoted.rec);
}

TEST_F(Machine, ABrokenContinuationIsABrokenInvariant) {
  for (auto body : {+[] { Node o = nodenone(); evalstep(o, applmake(atomcstr("X"), atomcstr("5"))); },
                    +[] { Node o = nodenone(); evalstep(o, applmake(applmake(atomcstr("X"), atomcstr("f")), atomcstr("5"))); },
                    +[] { Node o = nodenone(); evalstep(o, applmake(appltwo(atomcstr("C"), atomcstr("I"), atomcstr("f")), atomcstr("5"))); }}) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "core/frames.cpp")) << end.err;
  }
}

// The stop flag, set from outside, ends the evaluation at the machine's next
// look at it, nested evaluations too (load's stand-in evaluates in one of
// its own), with the halt fault's value; the flag stays set for the
// evaluations around them. Under the sanitizers nothing of a stopped term
// may leak.
TEST_F(Machine, TheStopFlagEndsEvaluationsNestedOnesToo) {
  termdefine("loop", "x\\loop x");
  termdefine("dbl", "x\\loop x");
  const std::string halt = termdump(faultnode(faulthalt()));
  evalhalt.store(true);
  for (const char* text : {"loop 1", "V (load 1) (loop 2)"}) {
    Node out = nodenone();
    evalterm(out, termread(text));
    EXPECT_EQ(termdump(out), halt) << text;
  }
  // Within a budget the flag is seen the same way, long before the budget
  // runs out.
  const int64_t budget = int64_t{1} << 24;
  int64_t steps = budget;
  Node out = nodenone();
  EXPECT_TRUE(evalsome(out, termread("loop 1"), steps));
  EXPECT_EQ(termdump(out), halt);
  EXPECT_GE(steps, budget - haltgap);
  // An evaluation that ends before the machine looks finishes as usual.
  evalterm(out, termread("two 1 2"));
  EXPECT_EQ(termdump(out), "1");
  evalhalt.store(false);
}

}  // namespace
