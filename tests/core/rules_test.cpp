#include "core/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine.h"
#include "core/registry.h"
#include "core/pairpool.h"
#include "core/tables.h"
#include "tests/core/evalkit.h"
#include "tests/support/child.h"
#include "values/nodeinfo.h"
#include "values/recstore.h"

namespace {

class Rules : public ::testing::Test {
 protected:
  void SetUp() override { evalsetup(); }
  static Node brace(const char* a, Node b, Node c) {
    return applthree(atomcstr("{"), atomcstr(a), std::move(b), std::move(c));
  }
  static Node entry(const char* name) { return mapfind(deftable(), textcstr(name))->elem.value; }
};

TEST_F(Rules, ParametersReceiveTheirArgumentsLastToInnermost) {
  EXPECT_EQ(evalprog("ff 1 2 3,ff\\x\\y\\z\\V x (V y z)"), "((V 1) ((V 2) 3))");
  // A letter bound twice: the innermost binder takes its argument.
  EXPECT_EQ(evalprog("ff 1 2,ff\\x\\x\\x"), "2");
  // The argument node is shared by every use of its parameter.
  evalsetup();
  termdefine("dup", "x\\V x x");
  Node arg = termread("[a]");
  Node out = nodenone();
  evalterm(out, applmake(atomcstr("dup"), arg));
  EXPECT_EQ(rghtrec(leftrec(out.rec)), arg.rec);
  EXPECT_EQ(rghtrec(out.rec), arg.rec);
}

TEST_F(Rules, ConstantsAreComputedOnceAndKept) {
  // A value from the start is returned and never becomes the black hole.
  EXPECT_EQ(evalprog("V cc cc,cc\\5"), "((V 5) 5)");
  EXPECT_EQ(defdump("cc"), "5");
  // A body that needs work: computed at its first use, kept for later uses
  // (also from other definitions), which get the very node kept.
  EXPECT_EQ(evalprog("V cc (dd 0),cc\\plus 1 2,dd\\x\\cc"), "((V 3) 3)");
  EXPECT_EQ(defdump("cc"), "3");
  NodeMapNode* main = mapfind(deftable(), textempty());
  Node out = nodenone();
  evalterm(out, main->elem.value);
  EXPECT_EQ(rghtrec(out.rec), entry("cc").rec);
  EXPECT_EQ(rghtrec(leftrec(out.rec)), entry("cc").rec);
}

TEST_F(Rules, AConstantLambdaIsKeptBehindBI) {
  EXPECT_EQ(evalprog("cc 4,cc\\I (x\\plus x 1)"), "5");
  EXPECT_EQ(defdump("cc"), "((B I) ((\\ x) ((plus x) 1)))");
  // Its arity stays 0, so a later use goes through the kept value.
  Node use = termread("cc 6");
  EXPECT_EQ(nodearity(nodeleft(use)), 0);
  EXPECT_EQ(evaldump(use), "7");
}

TEST_F(Rules, NoMemoConstantsAreComputedAtEveryUse) {
  EXPECT_EQ(evalprog("V cc cc,cc()\\plus 1 2"), "((V 3) 3)");
  EXPECT_EQ(defdump("cc"), "(I ((plus 1) 2))");
  // One that uses itself is no cycle: no black hole is ever stored for it.
  EXPECT_EQ(evalprog("cc 3,cc()\\x\\less x 1 0 (cc (dash x 1))"), "0");
}

TEST_F(Rules, ACycleEndsTheEvaluation) {
  EXPECT_EQ(evalprog("V 1 cc,cc\\plus cc 1"), ")cc");
  EXPECT_EQ(defdump("cc"), ")");  // the black hole stays
  EXPECT_EQ(evalprog("aa,aa\\plus bb 1,bb\\plus aa 1"), ")aa");
}

TEST_F(Rules, BuiltInsAreCalledNotExpanded) {
  EXPECT_EQ(evalprog("plus 1 2"), "3");
  EXPECT_EQ(evalprog("1 + 2 * 3"), "7");
  EXPECT_EQ(evalprog("rand"), "7");
  EXPECT_EQ(evalprog("V rand 1"), "((V 7) 1)");
}

TEST_F(Rules, TheEvaluatorHoldsOneReferenceToEachArgumentDuringACall) {
  // The argument nothing else holds: its pair, the evaluator's list and the
  // built-in's own reference.
  EXPECT_EQ(evalprog("wave (plus 1 2)"), "3");
  EXPECT_EQ(wavecount, 3u);
  // A shared one shows more.
  EXPECT_EQ(evalprog("dd (plus 1 2),dd\\x\\V x (wave x)"), "((V 3) 3)");
  EXPECT_GT(wavecount, 3u);
}

TEST_F(Rules, AnEscapeDropsTheContinuation) {
  std::string fault = evalprog("V 1 (plus 2 (buck [oops]))");
  EXPECT_EQ(fault, "(] ['[\"oops][\"roads][\"][\"][\"]])");
  // An escape value that is not done is evaluated under the root alone.
  EXPECT_EQ(evalprog("V 1 (plus 2 (road (I 4)))"), "(] 4)");
}

TEST_F(Rules, NestedEvaluationsShareTheTables) {
  EXPECT_EQ(evalprog("plus 1 (load 20),dbl\\x\\plus x x"), "41");
}

// A nested evaluation that ends early (here at a cycle) drops its own frames
// alone: the frames around the built-in that started it go on.
TEST_F(Rules, ANestedEvaluationsEndLeavesTheFramesAroundIt) {
  EXPECT_EQ(evalprog("V 1 (V 2 (load 20)),dbl\\x\\V x cc,cc\\V 3 cc"), "((V 1) ((V 2) )cc))");
}

TEST_F(Rules, AnUndefinedNameEndsTheEvaluation) {
  termdefine("gone", "1");
  Node t = termread("V 1 (plus gone 1)");
  nodeinfo(t);
  mapnodeerase(deftable(), mapfind(deftable(), textcstr("gone")));
  EXPECT_EQ(evaldump(t), "]gone");
}

TEST_F(Rules, AFaultValueAppliedToAnArgumentEnds) {
  Node applied = appltwo(atomcstr("]"), atomcstr("[boom]"), atomcstr("1"));
  EXPECT_EQ(evaldump(applmake(atomcstr("V"), applied)), "][boom]");
  // A fault value alone is done.
  EXPECT_EQ(evaldump(applmake(atomcstr("]"), atomcstr("[boom]"))), "(] [boom])");
}

TEST_F(Rules, BracesSubstituteOnceTheirValueIsDone) {
  EXPECT_EQ(evaldump(brace("x", atomcstr("5"), termread("V x x"))), "((V 5) 5)");
  EXPECT_EQ(evaldump(brace("x", termread("y\\y"), termread("x 3"))), "3");  // a lambda form is done
  // A brace binding a letter that an inner brace binds again.
  EXPECT_EQ(evaldump(brace("x", atomcstr("1"), brace("x", atomcstr("2"), termread("V x x")))), "((V 2) 2)");
}

TEST_F(Rules, ARunTimeRedefinitionWithAnotherParameterCountEnds) {
  termdefine("ff", "x\\y\\x");
  Node t = termread("V 1 (ff 1 2)");
  nodeinfo(t);
  termdefine("ff", "x\\x");
  EXPECT_EQ(evaldump(t), "]ff");
  termdefine("gg", "x\\x");
  Node u = termread("V 1 (gg 1)");
  nodeinfo(u);
  termdefine("gg", "7");
  EXPECT_EQ(evaldump(u), "]gg");
}

// A stand-in for a run-time load that makes the constant cc one computed at
// every use while its memo frame is open.
Node& remakecc(Node& out, Node& app) {
  app = nodenone();
  setstrput(nomemo(), textcstr("cc"));
  mapnodeput(deftable(), textcstr("cc")) = termread("I 9");
  out = atomcstr("1");
  return out;
}

// A stand-in that gives ff another body with the same parameters while an
// evaluation runs, and answers its first argument.
Node& swapff(Node& out, Node& app) {
  out = nodehold(rghtrec(leftrec(app.rec)));
  app = nodenone();
  termdefine("ff", "x\\V x x");
  return out;
}

TEST_F(Rules, ANameExpandsToTheBodyItHasNowNotTheOneItHadBefore) {
  builtinput(builtintable(), textcstr("fopen")) = BuiltinEntry{2, swapff};
  termdefine("ff", "x\\x");
  // The one atom ff of gg's body is expanded before and after, in one
  // evaluation that nothing else begins anew.
  termdefine("gg", "x\\ff x");
  EXPECT_EQ(evaldump(termread("gg K (fopen gg 0 K) 5")), "((V K) K)");
  termdefine("ff", "x\\V x 1");
  EXPECT_EQ(evaldump(termread("gg K")), "((V K) 1)");
}

// The head atom the test holds on to, and the name a stand-in remakes in
// its memory: it lets the last reference go, then makes atoms of the other
// name until one lies where the first did (the store hands a block just
// given back out again; the sanitizers' allocator may not), and answers
// that name applied to its first argument.
Node heldhead = nodenone();
std::string remadename;
bool remadethere = false;

Node& remakehead(Node& out, Node& app) {
  const NodeRec* was = heldhead.rec;
  heldhead = nodenone();
  std::vector<Node> made;
  remadethere = false;
  for (int i = 0; i < 64 && !remadethere; ++i) {
    made.push_back(atomcstr(remadename.c_str()));
    remadethere = made.back().rec == was;
  }
  out = applmake(made.back(), nodehold(rghtrec(leftrec(app.rec))));
  app = nodenone();
  return out;
}

TEST_F(Rules, AHeadAtomReleasedAndMadeAgainAsAnotherNameFindsThatName) {
  // Short names, and long ones alike in their first sixteen bytes.
  // Names of one byte, and one of them beside a longer name.
  const char* const names[][2] = {{"aa", "ab"},
                                  {"abcdefghijklmnopone", "abcdefghijklmnoptwo"},
                                  {"M", "N"},
                                  {"M", "ab"},
                                  {"ab", "M"}};
  for (const auto& pair : names) {
    evalsetup();
    builtinput(builtintable(), textcstr("fopen")) = BuiltinEntry{2, remakehead};
    termdefine(pair[0], "x\\V x x");
    termdefine(pair[1], "x\\V x 2");
    remadename = pair[1];
    // The argument is done first: its head's slot is filled, then the atom
    // goes within the same evaluation.
    Node t = termread(std::string("fopen (") + pair[0] + " 1) 0");
    heldhead = nodehold(leftrec(rghtrec(leftrec(t.rec))));
    EXPECT_EQ(evaldump(std::move(t)), "((V ((V 1) 1)) 2)") << pair[1];
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(remadethere) << pair[1];
#endif
  }
}

TEST_F(Rules, ABodyTooLargeForAPlanIsSubstitutedAllTheSame) {
  // 600 levels of (V x rest): 1200 pairs made at every expansion.
  std::string body = "x\\", want;
  for (int i = 0; i < 600; ++i) body += "V x (";
  body += "x" + std::string(600, ')');
  termdefine("big", body);
  for (const char* arg : {"1", "2"}) {
    std::string expect = arg;
    for (int i = 0; i < 600; ++i) expect = "((V " + std::string(arg) + ") " + expect + ")";
    EXPECT_EQ(evaldump(termread(std::string("I (big ") + arg + ")")), expect);
  }
}

// A pair record's release clears the watch on it, whichever way it goes:
// the last reference dropped by nodefree or termfree, or the pair taken
// apart by pairopen; the release of any other pair leaves the watch.
TEST_F(Rules, EveryReleaseOfTheWatchedRecordEndsTheWatch) {
  auto fresh = [] {
    Node t = termread("V 1 (V 2 3)");
    return nodegive(t);
  };
  auto frees = {+[](NodeRec* p) { nodefree(p); }, +[](NodeRec* p) { termfree(p); },
                +[](NodeRec* p) {
                  NodeRec *l, *r;
                  pairopen(p, l, r);
                  termfree(l);
                  termfree(r);
                }};
  for (auto release : frees) {
    NodeRec* watched = fresh();
    NodeRec* other = fresh();
    recwatch = watched;
    release(other);
    EXPECT_EQ(recwatch, watched);
    release(watched);
    EXPECT_EQ(recwatch, nullptr);
  }
  // Inside a term that goes: the release of the whole term.
  NodeRec* term = fresh();
  recwatch = rghtrec(term);
  termfree(term);
  EXPECT_EQ(recwatch, nullptr);
}

// The lambda form whose body the stand-in below lets go, and the terms it
// reads on the way.
Node heldlambda = nodenone();
std::vector<Node> spareterms;
bool bodyreused = false;

// A stand-in called once the body of heldlambda has a plan: it lets the
// lambda form go, with its body, then makes the body of another lambda
// form in the record the old body lay in (the store hands out the records
// given back last first), and answers the new form applied to 3 and to 4.
Node& reusebody(Node& out, Node& app) {
  app = nodenone();
  const NodeRec* old = rghtrec(heldlambda.rec);
  Node left = applmake(atomcstr("V"), atomcstr("y"));
  Node right = appltwo(atomcstr("V"), atomcstr("3"), atomcstr("y"));
  Node head = applmake(atomcstr("\\"), atomcstr("y"));
  heldlambda = nodenone();
  for (int i = 0; i < 1000 && recstore.cls[0].free != old; ++i) spareterms.push_back(atomcstr("s"));
  Node body = applmake(left, right);
  bodyreused = body.rec == old;
  Node fresh = applmake(head, body);
  out = appltwo(atomcstr("V"), applmake(fresh, atomcstr("3")), applmake(fresh, atomcstr("4")));
  return out;
}

// The body of a lambda form met again and again is substituted by a plan;
// once the body is gone, a new body in the same records is substituted for
// what it holds, not by the old body's plan.
TEST_F(Rules, ALambdaBodysPlanGoesWithTheBody) {
  builtinput(builtintable(), textcstr("fopen")) = BuiltinEntry{2, reusebody};
  heldlambda = termread("y\\V 1 (V y 2)");
  Node t = appltwo(atomcstr("fopen"), applmake(heldlambda, atomcstr("1")), applmake(heldlambda, atomcstr("2")));
  EXPECT_EQ(evaldump(std::move(t)), "((V ((V 3) ((V 3) 3))) ((V 4) ((V 3) 4)))");
  spareterms.clear();
  // Under AddressSanitizer records come from malloc, which holds released
  // memory back: no body takes the old one's place.
  if (!bodyreused) GTEST_SKIP() << "no new body took the old one's place";
}

TEST_F(Rules, AMemoFrameForANameNowInNoMemoGoesOnWithoutKeeping) {
  builtinput(builtintable(), textcstr("fopen")) = BuiltinEntry{2, remakecc};
  termdefine("cc", "plus (fopen 1 2) 1");
  EXPECT_EQ(evaldump(termread("V cc 0")), "((V 2) 0)");
  EXPECT_EQ(defdump("cc"), "(I 9)");
}

// A stand-in whose fast entry takes a first argument "1" alone, answering
// "F", and whose function answers "G", counting its calls.
int fullcalls = 0;

Node& fullcall(Node& out, Node& app) {
  ++fullcalls;
  app = nodenone();
  out = atomcstr("G");
  return out;
}

NodeRec* fastcall(NodeRec* const* args) {
  if (!atomtest(args[0]) || atombyts(args[0])[0] != '1') return nullptr;
  Node r = atomcstr("F");
  return nodegive(r);
}

TEST_F(Rules, ABuiltinsFastEntryAnswersFirstAndItsFunctionWhereItDeclines) {
  builtinput(builtintable(), textcstr("fopen")) = BuiltinEntry{2, fullcall, fastcall};
  fullcalls = 0;
  // The first call finds the name anew, the later ones in its slot; the
  // test's reference to the shared argument is the last one after each.
  Node held = termread("[a]");
  for (const char* first : {"1", "3", "1", "4"}) {
    Node t = appltwo(atomcstr("V"), appltwo(atomcstr("fopen"), atomcstr(first), held),
                     appltwo(atomcstr("fopen"), atomcstr("1"), held));
    EXPECT_EQ(evaldump(std::move(t)), std::string("((V ") + (first[0] == '1' ? "F" : "G") + ") F)");
    EXPECT_EQ(nodecount(held.rec), 1u);
  }
  EXPECT_EQ(fullcalls, 2);
}

// A stand-in for a run-time load that gives the name M, which it erases
// first, a new definition, and answers its argument beside a new use of M.
// Another name is defined in between, most likely in the entry's memory.
Node& remakem(Node& out, Node& app) {
  Node arg = nodehold(rghtrec(app.rec));
  app = nodenone();
  mapnodeerase(deftable(), mapfind(deftable(), textcstr("M")));
  termdefine("MM", "a\\V a 9");
  termdefine("M", "a\\V a 2");
  out = appltwo(atomcstr("V"), arg, termread("M 3"));
  return out;
}

TEST_F(Rules, ANameOfOneByteRedefinedByALoadIsUsedAsRedefined) {
  builtinput(builtintable(), textcstr("load")) = BuiltinEntry{1, remakem};
  termdefine("M", "a\\V a 1");
  EXPECT_EQ(evaldump(termread("load (M 1)")), "((V ((V 1) 1)) ((V 3) 2))");
}

// What a run-time load makes of the constant N in the test below: its new
// body, and whether it goes into NoMemo.
const char* newbody = "";
bool newnomemo = false;

Node& remaken(Node& out, Node& app) {
  Node arg = nodehold(rghtrec(app.rec));
  app = nodenone();
  if (newnomemo) setstrput(nomemo(), textcstr("N"));
  termdefine("N", newbody);
  out = appltwo(atomcstr("V"), arg, termread("V N N"));
  return out;
}

// A constant of one byte is kept and answered from its slot until a load
// redefines it: then its new body is computed, afresh at every use where
// the load put it in NoMemo.
TEST_F(Rules, AConstantOfOneByteRedefinedByALoadIsComputedAnew) {
  struct Case {
    const char* body;
    bool nomemo;
    const char* value;
    const char* kept;
  };
  const Case cases[] = {{"plus 1 2", true, "((V 3) 3)", "((plus 1) 2)"},
                        {"plus 1 2", false, "((V 3) 3)", "3"},
                        {"5", false, "((V 5) 5)", "5"}};
  for (const Case& c : cases) {
    evalsetup();
    builtinput(builtintable(), textcstr("load")) = BuiltinEntry{1, remaken};
    newbody = c.body;
    newnomemo = c.nomemo;
    termdefine("N", "plus 2 2");
    EXPECT_EQ(evaldump(termread("load (V N N)")), std::string("((V ((V 4) 4)) ") + c.value + ")") << c.body;
    EXPECT_EQ(defdump("N"), c.kept) << c.body;
  }
}

// The truth atoms the relations answer afresh are expanded by the
// definitions K and H have in each evaluation: a program's own, of another
// arity too, then the prelude's again.
TEST_F(Rules, TruthAtomsFollowTheirDefinitions) {
  const char* const cases[][2] = {
      {"V (less 1 2 5 6) (less 2 1 5 6)", "((V 5) 6)"},
      {"V (less 1 2 5 6) (less 2 1 5 6),K\\a\\b\\V b a,H\\a\\b\\V a a", "((V ((V 6) 5)) ((V 5) 5))"},
      {"less 1 2 5 6 7,K\\a\\b\\c\\V a (V b c)", "((V 5) ((V 6) 7))"},
      {"V (less 1 2 5 6) (less 2 1 5 6)", "((V 5) 6)"},
  };
  for (const auto& c : cases) EXPECT_EQ(evalprog(c[0]), c[1]) << c[0];
}

void rule(Node t) {
  Node out = nodenone();
  evalrule(out, std::move(t));
}

TEST_F(Rules, BrokenInputsAreBrokenInvariants) {
  for (auto body : {+[] { rule(applmake(atomcstr("I"), termread("K 1"))); },              // arity 1
                    +[] { rule(applmake(atomcstr("I"), termread("[a] [b]"))); },          // data
                    +[] { rule(applmake(atomcstr("I"), termread("K x 1"))); }}) {         // not closed
    evalsetup();
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "core/rules.cpp")) << end.err;
  }
}

}  // namespace
