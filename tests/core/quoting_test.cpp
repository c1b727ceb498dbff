// Brace forms over pairs and backquote forms, on terms read by the reader.
#include <gtest/gtest.h>

#include <string>

#include "core/prelude.h"
#include "core/quoting.h"
#include "core/reader.h"
#include "core/tables.h"
#include "tests/core/evalkit.h"
#include "tests/support/textstr.h"
#include "values/printer.h"

namespace {

Node term(const char* text) { return readexpr(textcstr(text)); }

std::string shown(const Node& n) {
  return str(nodeshow(n));
}

bool same(const Node& a, const Node& b) { return nodecmpr(a, b) == 0; }

TEST(Braceform, APairBinderIsTakenApart) {
  Node got = braceform(term("(p q){V 1 2}plus p q"));
  EXPECT_TRUE(same(got, term("q{V 1 2}p{q K}q{q H}plus p q"))) << shown(got);
  // Inside out: a brace in the value of another.
  Node nested = braceform(term("(a b){(p q){V 1 2}V q p}K a b"));
  EXPECT_TRUE(same(nested, term("b{q{V 1 2}p{q K}q{q H}V q p}a{b K}b{b H}K a b"))) << shown(nested);
}

TEST(Braceform, OtherTermsAreRebuiltUnchanged) {
  for (const char* text : {"(p (q r)){v}c", "x{v}c", "(p 5){v}c", "f (g x) [t]"}) {
    Node given = term(text);
    Node got = braceform(given);
    EXPECT_TRUE(same(got, given)) << text;
    EXPECT_NE(got.rec, given.rec) << text;                             // every pair rebuilt
    EXPECT_EQ(rghtrec(got.rec), rghtrec(given.rec)) << text;           // atoms shared
  }
}

TEST(Formsheld, FindsBracesAndBackquotesAnywhere) {
  struct Case {
    const char* text;
    unsigned held;
  } cases[] = {
      {"S K (K I) [t] 5", 0},
      {"x\\f x", 0},
      {"x{v}c", formbrace},
      {"f (g (h ((p q){v}c)))", formbrace},
      {"`(K 1 2)", formquote},
      {"f (g `x) 1", formquote},
      {"(p q){`v}c", formbrace | formquote},
  };
  for (const Case& c : cases) EXPECT_EQ(formsheld(term(c.text)), c.held) << c.text;
}

// The backquote atom of t, numbered line.
Node numbered(Node t, uint64_t line) {
  nodesetleng(leftrec(t.rec), line);
  return t;
}

TEST(Quotform, ClosedFormsAreEvaluatedOpenOnesRecorded) {
  combload();
  Fault fault = faultmake();
  Node closed = quotform(textcstr("f"), numbered(term("`(K 1 2)"), 7), fault);
  EXPECT_TRUE(faultgood(fault));
  EXPECT_EQ(shown(closed), "1");

  Node open = quotform(textcstr("f"), term("x\\`x"), fault);
  // The lambda's body: (U line [f] [x] x).
  Node body = noderght(open);
  EXPECT_EQ(shown(body), "U0[f][x]x");

  Node number = quotform(textcstr("f"), numbered(term("`42"), 3), fault);
  EXPECT_EQ(shown(number), "U3[f][42]42");
  EXPECT_TRUE(faultgood(fault));
}

TEST(Quotform, ANameAboutToBeDefinedIsNotClosed) {
  // A run-time loader's own names have no DefTable entry yet: a subterm
  // naming one is recorded, never given to the class cache; the others are
  // closed as before.
  combload();
  NodeMap open;
  mapnodeput(open, textcstr("hh")) = atomcstr("K");
  Node mark = quotemark();
  Node got = quotwrap(textcstr("g"), numbered(term("`(hh 1)"), 2), mark, &open);
  EXPECT_EQ(shown(got), "(U2[g][hh1] hh1)");
  EXPECT_EQ(mapfind(deftable(), textcstr("hh")), nullptr);
  Fault fault = faultmake();
  Node closed = quoteval(quotwrap(textcstr("g"), term("`(K 1 hh)"), mark, &open), mark, fault);
  EXPECT_EQ(shown(closed), "(U0[g][K1hh] K1hh)");
  closed = quoteval(quotwrap(textcstr("g"), term("`(K 1 2)"), mark, &open), mark, fault);
  EXPECT_EQ(shown(closed), "1");
  EXPECT_TRUE(faultgood(fault));
}

TEST(Quotform, AnEvaluationEndingInACycleIsAFault) {
  combload();
  mapnodeput(deftable(), textcstr("cc")) = atomcstr("cc");
  Fault fault = faultmake();
  Node given = term("K(`cc)");
  Node got = quotform(textcstr("g"), given, fault);
  EXPECT_EQ(std::string(textchrs(fault.kind)), "cycle");
  EXPECT_EQ(std::string(textchrs(fault.message)), "Cycle detected on function cc.");
  // The cycle atom (printed "()") is not stored in the term.
  EXPECT_EQ(shown(got).find("()"), std::string::npos) << shown(got);
}

TEST(Quotform, AnEvaluationOutOfItsBudgetIsAFault) {
  combload();
  termdefine("loop", "x\\loop x");
  Fault fault = faultmake();
  int64_t steps = 500;
  Node given = term("K(`(loop 1))");
  Node mark = quotemark();
  Node got = quoteval(quotwrap(textcstr("g"), given, mark), mark, fault, &steps);
  EXPECT_EQ(str(fault.kind), "bound");
  EXPECT_LT(steps, 0);
  // A budget large enough: the value, and the steps it took are gone.
  fault = faultmake();
  steps = 500;
  got = quoteval(quotwrap(textcstr("g"), term("`(K 1 2)"), mark), mark, fault, &steps);
  EXPECT_TRUE(faultgood(fault));
  EXPECT_EQ(shown(got), "1");
  EXPECT_LT(steps, 500);
  EXPECT_GT(steps, 0);
}

TEST(Quotform, TermsWithoutBackquotesComeBackRebuilt) {
  combload();
  Fault fault = faultmake();
  Node given = term("S K (K I) [t] 5");
  Node got = quotform(textcstr("f"), given, fault);
  EXPECT_TRUE(same(got, given));
  EXPECT_NE(got.rec, given.rec);
  EXPECT_EQ(rghtrec(got.rec), rghtrec(given.rec));
}

}  // namespace
