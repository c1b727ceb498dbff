/*
 * Tests how the machine applies data atoms to an argument: vectors from craynone, the empty
 * vector, decimal numerals, bracketed texts through brakrule, byte strings and reals. apply joins
 * an atom and a read term with applmake and dumps what evaluation gives. rule calls a rule
 * function directly, so its result is seen before anything evaluates it. Each test starts from
 * evalsetup's tables.
 */
#include "core/dataapply.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/machine.h"
#include "tests/core/evalkit.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/reals.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

class DataApply : public ::testing::Test {
 protected:
  void SetUp() override { evalsetup(); }
  static std::string apply(const Node& h, const char* arg) { return evaldump(applmake(h, termread(arg))); }
  // A three-slot vector with 5 in slot 0 and the other slots left empty, which dump as Z in the Z
  // listing.
  static Node three() {
    Node v = craynone(3);
    crayput(v, 0, atomcstr("5"));
    return v;
  }
};

TEST_F(DataApply, VectorsAppliedToZListTheirSlots) {
  EXPECT_EQ(apply(three(), "Z"), "((J 5) ((J Z) ((J Z) K)))");
  EXPECT_EQ(apply(craynone(0), "Z"), "K");
}

TEST_F(DataApply, TheEmptyVectorMakesVectors) {
  Node out = nodenone();
  evalterm(out, applmake(craynone(0), atomcstr("3")));
  ASSERT_TRUE(atomtest(out.rec));
  EXPECT_EQ(atombyts(out.rec)[0], 10);
  EXPECT_EQ(craysize(out.rec), 3);
  // Each of these is refused as a size and gives Z, while 67108863 below still makes a vector of
  // that many slots.
  for (const char* bad : {"67108864", "04", "[3]", "V"}) EXPECT_EQ(apply(craynone(0), bad), "Z") << bad;
  evalterm(out, applmake(craynone(0), atomcstr("67108863")));
  EXPECT_EQ(craysize(out.rec), 67108863);
}

TEST_F(DataApply, VectorsAppliedToAnIndexTestTheSlot) {
  struct {
    const char* index;
    const char* result;
  } const cases[] = {{"0", "K"}, {"1", "H"}, {"2", "H"}, {"01", "H"}, {"03", "K"}, {"04", "Z"}, {"3", "Z"},
                     {"[0]", "Z"}, {"x\\x", "Z"}};
  for (const auto& c : cases) EXPECT_EQ(apply(three(), c.index), c.result) << c.index;
  // With a text in slot 2, "01" answers K where three() answered H, so that answer depends on the
  // slot's content.
  Node last = craynone(3);
  crayput(last, 2, atomcstr("[x]"));
  EXPECT_EQ(apply(last, "01"), "K");
}

TEST_F(DataApply, DecimalNumbersUnfoldIntoTheirNumeralCell) {
  EXPECT_EQ(apply(atomcstr("5"), "K"), "((V K) 2)");
  // The numeral's cell does not depend on the argument: a K and an unevaluated I 3 give the same
  // cell.
  EXPECT_EQ(apply(atomcstr("5"), "I 3"), "((V K) 2)");  // whatever the argument
  EXPECT_EQ(apply(atomcstr("0"), "K"), "((V K) K)");
  EXPECT_EQ(apply(atomcstr("00"), "K"), "((V H) K)");
}

// The rule's own result, before anything evaluates it further.
std::string rule(NodeRec* (*fn)(NodeRec*, NodeRec*), const Node& h, const Node& a) {
  return termdump(nodetake(fn(h.rec, a.rec)));
}

TEST_F(DataApply, Texts) {
  Node g = atomcstr("G"), v = atomcstr("V");
  // The empty text gives its argument applied to (X J) and K. A non-empty text applied to G gives
  // V on brakinit and braklast, and applied to V gives V on (X J) and braklist.
  EXPECT_EQ(rule(brakrule, atomcstr("[]"), g), "((G (X J)) K)");
  EXPECT_EQ(rule(brakrule, atomcstr("[]"), v), "((V (X J)) K)");
  for (const char* text : {"[ab]", "[a]", "[[x]]"}) {
    Node h = atomcstr(text);
    EXPECT_EQ(rule(brakrule, h, g), "((V " + termdump(brakinit(h)) + ") " + termdump(braklast(h)) + ")") << text;
    EXPECT_EQ(rule(brakrule, h, v), "((V (X J)) " + termdump(braklist(h)) + ")") << text;
  }
  EXPECT_EQ(rule(brakrule, atomcstr("[a]"), g).substr(0, 8), "((V []) ");
  // An application of a text to a text is also split by brakrule, with the two texts as the parts.
  Node joined = applmake(atomcstr("[ab]"), atomcstr("[cd]"));
  EXPECT_EQ(rule(brakrule, joined, g), "((V [ab]) [cd])");
  // Through the machine: the unfolded form handed to V is a pair value.
  EXPECT_EQ(apply(atomcstr("[]"), "V"), "((V (X J)) K)");
  EXPECT_EQ(apply(joined, "x\\y\\y"), termdump(braklist(joined)));
}

TEST_F(DataApply, ByteStrings) {
  EXPECT_EQ(apply(blobmake(textcstr("")), "K"), "Z");
  EXPECT_EQ(apply(blobmake(textcstr("abc")), "K"), "((V (b)ab) (a)c)");
  EXPECT_EQ(apply(blobmake(textcstr("a")), "K"), termdump(blobtree(blobmake(textcstr("a")))));
  // A header that claims more bytes than the atom holds (as a program that
  // writes into atoms can leave it) is no byte string: the atom is applied
  // as any other atom that names nothing, and ends the evaluation so.
  NodeRec* broken = atomraw(4);
  std::memcpy(atombyts(broken), "(D)a", 4);
  Node out = nodenone();
  evalterm(out, applmake(nodehold(broken), atomcstr("K")));
  // The evaluation ends in a "]" atom that carries the broken atom's bytes after it.
  EXPECT_EQ(str(atomtext(out)), "](D)a");
}

TEST_F(DataApply, RealsApplyTheirBitTree) {
  // A real applied to K or H gives exactly what its realbits tree gives applied to the same
  // argument.
  Node r = realatom(1.5);
  EXPECT_EQ(apply(r, "K"), evaldump(applmake(realbits(r), atomcstr("K"))));
  EXPECT_EQ(apply(r, "H"), evaldump(applmake(realbits(r), atomcstr("H"))));
}

}  // namespace
