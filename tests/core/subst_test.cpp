#include "core/subst.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/pairpool.h"
#include "tests/core/evalkit.h"
#include "tests/support/child.h"
#include "values/nodeinfo.h"

namespace {

class Subst : public ::testing::Test {
 protected:
  void SetUp() override { evalsetup(); }
  static Node sub(const Node& e, const Node& v, unsigned char c) {
    Node out = nodenone();
    substvar(out, e, v, c);
    return out;
  }
};

TEST_F(Subst, NoOccurrenceGivesTheVerySameNode) {
  Node v = atomcstr("5");
  for (const char* text : {"12", "[c]", "K", "x\\x", "c\\c y", "f y z"}) {
    Node e = termread(text);
    EXPECT_EQ(sub(e, v, 'c').rec, e.rec) << text;
  }
}

TEST_F(Subst, ReplacesFreeOccurrencesOnly) {
  Node v = atomcstr("5");
  EXPECT_EQ(termdump(sub(termread("x\\c x"), v, 'c')), "((\\ x) (5 x))");
  EXPECT_EQ(termdump(sub(termread("c"), v, 'c')), "5");
  EXPECT_EQ(termdump(sub(termread("f c (g c) d"), v, 'c')), "(((f 5) (g 5)) d)");
  // A brace binding c: its value part is substituted, its body is not.
  Node b = applthree(atomcstr("{"), atomcstr("c"), atomcstr("c"), applmake(atomcstr("c"), atomcstr("d")));
  Node sb = sub(b, v, 'c');
  EXPECT_EQ(termdump(sb), "((({ c) 5) (c d))");
  EXPECT_EQ(rghtrec(sb.rec), rghtrec(b.rec));
  EXPECT_EQ(leftrec(leftrec(sb.rec)), leftrec(leftrec(b.rec)));
  // A brace binding another letter: both parts.
  Node o = applthree(atomcstr("{"), atomcstr("a"), atomcstr("c"), applmake(atomcstr("c"), atomcstr("a")));
  EXPECT_EQ(termdump(sub(o, v, 'c')), "((({ a) 5) (5 a))");
}

TEST_F(Subst, SharesTheValueAndEverythingOffThePath) {
  Node v = termread("V 1 2");
  Node side = termread("g q");
  Node e = appltwo(atomcstr("f"), applmake(atomcstr("c"), atomcstr("c")), side);
  Node r = sub(e, v, 'c');
  const NodeRec* cc = rghtrec(leftrec(r.rec));
  EXPECT_EQ(leftrec(cc), v.rec);
  EXPECT_EQ(rghtrec(cc), v.rec);
  EXPECT_EQ(rghtrec(r.rec), side.rec);
  EXPECT_EQ(leftrec(leftrec(r.rec)), leftrec(leftrec(e.rec)));
}

TEST_F(Subst, DataIsNeverWalkedInto) {
  Node text = appltwo(atomcstr("[c]"), atomcstr("[c]"), atomcstr("[cc]"));
  Node e = applmake(text, atomcstr("c"));
  Node r = sub(e, atomcstr("1"), 'c');
  EXPECT_EQ(leftrec(r.rec), text.rec);
  EXPECT_EQ(termdump(nodehold(rghtrec(r.rec))), "1");
}

TEST_F(Subst, DeepPathsWithoutNativeRecursion) {
  Node e = atomcstr("c");
  for (int i = 0; i < 1000000; ++i) e = applmake(atomcstr("f"), e);
  Node r = sub(e, atomcstr("9"), 'c');
  const NodeRec* x = r.rec;
  while (!atomtest(x)) x = rghtrec(x);
  EXPECT_EQ(atombyts(x)[0], '9');
}

TEST_F(Subst, TheLetterMustBeLowerCase) {
  ChildEnd end = runchild([] {
    Node out = nodenone();
    substvar(out, atomcstr("x"), atomcstr("1"), 'A');
  });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "core/subst.cpp"));
}

// Random terms over the prelude's names: letters free or bound, lambda and
// brace forms, numbers, texts and joined texts, the binding atoms
// themselves in any place, names taking any number of arguments, a
// constant, and applications with work pending.
class TermGen {
 public:
  explicit TermGen(uint64_t seed) : rng(seed) {}

  // A term with free letters among a..e (open) or none (closed).
  Node term(int depth, bool open, uint32_t bound = 0) {
    if (depth == 0 || pick(10) < 3) return leaf(open, bound);
    switch (pick(8)) {
      case 0: {
        unsigned char x = letter();
        Node body = term(depth - 1, open, bound | bit(x));
        return applmake(applmake(atomcstr("\\"), single(x)), body);
      }
      case 1: {
        unsigned char a = letter();
        Node value = term(depth - 1, open, bound);
        Node body = term(depth - 1, open, bound | bit(a));
        return applthree(atomcstr("{"), single(a), value, body);
      }
      case 2:
        return applmake(atomcstr(pick(2) ? "[x]" : "[yz]"), atomcstr("[w]"));
      default: {
        Node f = term(depth - 1, open, bound);
        return applmake(f, term(depth - 1, open, bound));
      }
    }
  }

  int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }

 private:
  static uint32_t bit(unsigned char c) { return uint32_t{1} << (c - 'a'); }
  unsigned char letter() { return static_cast<unsigned char>('a' + pick(5)); }
  static Node single(unsigned char c) {
    char s[2] = {static_cast<char>(c), 0};
    return atomcstr(s);
  }
  Node leaf(bool open, uint32_t bound) {
    static const char* const atoms[] = {"K", "S", "I", "J", "L", "H", "Y", "B", "plus", "less", "Z", "many",
                                        "cst", "7", "42", "[x]", "[yz]", "\\", "{"};
    if (pick(2)) {
      unsigned char c = letter();
      if (open || (bound & bit(c))) return single(c);
    }
    if (open && pick(40) == 0) {
      // A placeholder, whose number shows in its length field (values are
      // closed: they hold none).
      Node hole = atomcstr("`");
      nodesetleng(hole.rec, 1 + static_cast<uint64_t>(pick(30)));
      return hole;
    }
    return atomcstr(atoms[pick(static_cast<int>(std::size(atoms)))]);
  }

  std::mt19937_64 rng;
};

class SubstInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    evalsetup();
    // A name that takes any number of arguments, and a constant.
    termdefine("many", "a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\a");
    termdefine("cst", "plus 1 2");
  }

  // A new copy of the pairs of t over the same atoms, nothing computed.
  static NodeRec* fresh(const NodeRec* t) {
    if (atomtest(t)) {
      NodeRec* r = const_cast<NodeRec*>(t);
      noderaise(r);
      return r;
    }
    NodeRec* l = fresh(leftrec(t));
    return pairnew(l, fresh(rghtrec(t)));
  }

  static constexpr uint64_t infobits = ~nodecountmask;

  // Every pair of got carries the information a full computation gives,
  // where it has any (a pair over a placeholder has none).
  static void infoagrees(const NodeRec* got, const NodeRec* want, const std::string& where) {
    if (atomtest(got)) return;
    if (got->head & infobits) {
      ASSERT_EQ(got->head & infobits, want->head & infobits)
          << where << " at " << termdump(nodehold(const_cast<NodeRec*>(got)));
    }
    infoagrees(leftrec(got), leftrec(want), where);
    infoagrees(rghtrec(got), rghtrec(want), where);
  }

  // The same graph: the same shared nodes, and new pairs (held once) of the
  // same information in the same places.
  static void samegraph(const NodeRec* a, const NodeRec* b, const std::string& where) {
    if (a == b) return;
    ASSERT_FALSE(atomtest(a) || atomtest(b)) << where;
    ASSERT_EQ(nodecount(a), 1u) << where;
    ASSERT_EQ(nodecount(b), 1u) << where;
    ASSERT_EQ(a->head, b->head) << where;
    samegraph(leftrec(a), leftrec(b), where);
    samegraph(rghtrec(a), rghtrec(b), where);
  }
};

TEST_F(SubstInfo, RebuiltPairsKnowWhatAFullComputationGivesAndPlansMakeTheSame) {
  TermGen gen(20261215);
  for (int round = 0; round < 20000; ++round) {
    Node e = gen.term(6, true);
    // Now and then deeper than substitution's native levels: it walks on
    // below them.
    if (round % 100 == 0) {
      for (int level = 0; level < 40; ++level)
        e = gen.pick(2) ? applmake(gen.term(2, true), e) : applmake(e, gen.term(2, true));
    }
    Node vals[5] = {gen.term(4, false), gen.term(4, false), gen.term(3, false), gen.term(2, false), gen.term(1, false)};
    NodeRec* recs[26] = {};
    for (int i = 0; i < 5; ++i) {
      nodeinfo(vals[i]);
      recs[i] = vals[i].rec;
    }
    nodeinfo(e);
    uint32_t letters = static_cast<uint32_t>(gen.pick(32));
    std::string where = termdump(e) + " / " + std::to_string(letters);

    Node got = nodetake(substmany(e.rec, recs, letters));
    Node want = nodetake(fresh(got.rec));
    nodeinfo(want);
    infoagrees(got.rec, want.rec, where);

    SubstPlan plan;
    substplan(plan, e.rec, letters);
    Node ran = nodetake(substrun(plan, recs));
    samegraph(got.rec, ran.rec, where);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(SubstInfo, ABodyTooLargeGetsNoPlan) {
  Node small = termread("V x (V x x)");
  Node large = atomcstr("x");
  for (int i = 0; i < 600; ++i) large = appltwo(atomcstr("V"), atomcstr("x"), large);
  SubstPlan plan;
  EXPECT_TRUE(substplan(plan, small.rec, 1u << ('x' - 'a')));
  EXPECT_EQ(plan.steps.size(), 4u);
  EXPECT_FALSE(substplan(plan, large.rec, 1u << ('x' - 'a')));
  EXPECT_TRUE(plan.steps.empty());
}

}  // namespace
