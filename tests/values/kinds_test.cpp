/*
 * Checks valukind, which gives each kind of value form a one-letter code, and the truth-atom
 * checks truenode and boolcheck. The rows cover reals, blobs, vectors, applications, malformed and
 * valid decimal atoms, numeral lists, and word atoms. For numeral-like lists, the expected kind
 * shows that only the first cell decides. The truth tests run the failing cases in a child process
 * and require an assertion in values/kinds.cpp.
 */
#include "values/kinds.h"

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/blobs.h"
#include "values/reals.h"
#include "values/vectors.h"

using namespace valuekit;

namespace {

class Kinds : public Prelude {};

TEST_F(Kinds, EveryForm) {
  struct Row {
    Node value;
    char kind;
  } rows[] = {
      {realatom(1.5), 'e'},
      {blobmake(txt("ab")), 'a'},
      {craynone(0), 'k'},
      {atomcstr("[]"), 'u'},
      {term("([a] [b])"), 'u'},
      {atomcstr("00"), 'o'},
      {atomcstr("0012"), 'o'},
      {atomcstr("0"), 'i'},
      {atomcstr("05"), 'i'},
      {atomcstr("42"), 'i'},
      {numeral(5), 'i'},
      {numeral(-5), 'i'},
      {term("((J H) K)"), 'o'},
      {atomcstr("K"), 'w'},
      {atomcstr("H"), 'w'},
      {atomcstr("I"), 'w'},
      {atomcstr("Z"), 'w'},
      {atomcstr("U"), 'w'},
      {atomvoid(), 'w'},
      {atomcstr(")x"), 'w'},
      {atomcstr("]x"), 'w'},
      {atomcstr("`"), 'w'},
      {atomcstr("x"), 'w'},
      {term("(K I)"), 'w'},
      {term("([a] 1)"), 'w'},
      {term("((J (K I)) K)"), 'w'},  // the first digit is a pair
      {term("((I K) K)"), 'w'},      // the first cell's head is not J
      {term("(J K)"), 'w'},
      {term("((J K) (I I))"), 'i'},  // only the first cell is looked at
  };
  // The text is taken first so that a failed check shows which value it was.
  for (Row& r : rows) {
    std::string shown = payload(r.value);
    EXPECT_EQ(valukind(r.value), r.kind) << shown;
  }
}

TEST_F(Kinds, TruthAtoms) {
  // truenode gives the count passed in for a true atom and 0 for H; "Kx" counts as true too.
  EXPECT_EQ(truenode(atomcstr("K"), 8), 8);
  EXPECT_EQ(truenode(atomcstr("H"), 8), 0);
  EXPECT_EQ(truenode(atomcstr("Kx"), 3), 3);
  // An atom that is neither K nor H, including the empty one and lowercase k, must abort
  // boolcheck.
  for (const char* bad : {"I", "", "k"}) {
    ChildEnd end = runchild([bad] { boolcheck(atomcstr(bad)); });
    EXPECT_TRUE(end.aborted) << bad;
    EXPECT_TRUE(assertline(end.err, "values/kinds.cpp")) << end.err;
  }
  // An application rather than an atom must also fail an assertion in kinds.cpp.
  ChildEnd pair = runchild([] { truenode(applmake(atomcstr("K"), atomcstr("K")), 1); });
  EXPECT_TRUE(assertline(pair.err, "values/kinds.cpp")) << pair.err;
}

}  // namespace
