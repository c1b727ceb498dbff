/*
 * Checks vector nodes built by craynone, crayplus, crayadds and crayjoin against their printed
 * forms. It also checks the reference counts their slots hold and that the atom U is stored as an
 * empty slot that reads back as Z. Further tests confirm that crayput changes only the vector it
 * is given, that every maker aborts one slot past craymost, and that bad checks and indices end in
 * an assertion inside values/vectors.cpp.
 */
#include "values/vectors.h"

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/printer.h"

using namespace valuekit;

namespace {

// Starts from a vector of zero slots and appends each atom, so the slots keep the order of the
// list.
Node vectorof(std::initializer_list<const char*> items) {
  Node v = craynone(0);
  for (const char* s : items) v = crayplus(std::move(v), atomcstr(s));
  return v;
}

std::string shown(const Node& n) { return str(nodeshow(n)); }

TEST(Vectors, AppendPrependJoinKeepOrderAndLayout) {
  Node v = vectorof({"1", "2"});
  EXPECT_EQ(atomchar(v), 10);
  EXPECT_EQ(craysize(v.rec), 2);
  EXPECT_EQ(atomsize(v), 17);  // byte 10 and two 8-byte slots
  EXPECT_EQ(shown(v), "(/ (/ cray 1) 2)");
  EXPECT_EQ(shown(crayadds(atomcstr("0"), v)), "(/ (/ (/ cray 0) 1) 2)");
  EXPECT_EQ(shown(crayjoin(v, vectorof({"3"}))), "(/ (/ (/ cray 1) 2) 3)");
  EXPECT_EQ(shown(crayjoin(craynone(0), craynone(0))), "cray");
  EXPECT_EQ(shown(v), "(/ (/ cray 1) 2)");  // the sources are unchanged
}

TEST(Vectors, SlotsHoldTheirOwnReferences) {
  Node x = atomcstr("x");
  Node v = crayplus(craynone(0), x);
  // The count of 2 is x's own reference plus the slot's.
  EXPECT_EQ(nodecount(x.rec), 2u);
  Node twice = crayjoin(v, v);
  EXPECT_EQ(nodecount(x.rec), 4u);  // v's slot, and twice's two slots
  EXPECT_EQ(crayraw(twice.rec, 0), x.rec);
  EXPECT_EQ(crayraw(twice.rec, 1), x.rec);
  Node copy = craycopy(v);
  // The copy holds its slot's reference too, so the count rises from 4 to 5.
  EXPECT_EQ(nodecount(x.rec), 5u);
  v = nodenone();
  twice = nodenone();
  // Dropping v and twice releases three slot references: 5 minus 3 leaves x and the copy's slot.
  EXPECT_EQ(nodecount(x.rec), 2u);
  EXPECT_EQ(crayslot(copy, 0).rec, x.rec);
}

TEST(Vectors, TheAtomUEmptiesASlotThatReadsAsZ) {
  Node v = crayplus(vectorof({"a"}), atomcstr("U"));
  EXPECT_EQ(craysize(v.rec), 2);
  // The slot keeps nullptr rather than the U atom. crayslot hands out Z in its place.
  EXPECT_EQ(crayraw(v.rec, 1), nullptr);
  EXPECT_EQ(payload(crayslot(v, 1)), "Z");
  EXPECT_EQ(shown(craylist(v)), "(Ja JZK)");  // ((J a) ((J Z) K))
  EXPECT_EQ(shown(v), "(/ (/ cray a) Z)");
  Node front = crayadds(atomcstr("U"), craynone(0));
  EXPECT_EQ(crayraw(front.rec, 0), nullptr);
}

TEST(Vectors, ListOfSlots) {
  // A vector with no slots lists as the bare end marker K.
  EXPECT_EQ(payload(craylist(craynone(0))), "K");
  Node list = craylist(vectorof({"p", "q"}));
  // ((J p) ((J q) K))
  EXPECT_EQ(payload(noderght(nodeleft(list))), "p");
  Node rest = noderght(list);
  EXPECT_EQ(payload(noderght(nodeleft(rest))), "q");
  EXPECT_EQ(payload(noderght(rest)), "K");
  EXPECT_EQ(payload(nodeleft(nodeleft(rest))), "J");
}

TEST(Vectors, PutChangesOnlyTheCopy) {
  Node v = vectorof({"a", "b", "c"});
  Node copy = craycopy(v);
  crayput(copy, 1, atomcstr("B"));
  EXPECT_EQ(shown(v), "(/ (/ (/ cray a) b) c)");
  EXPECT_EQ(shown(copy), "(/ (/ (/ cray a) B) c)");
  // After the source is gone the copy still prints the same, so the copy owns its own slots.
  v = nodenone();
  EXPECT_EQ(shown(copy), "(/ (/ (/ cray a) B) c)");
  crayput(copy, 2, atomcstr("U"));
  EXPECT_EQ(crayraw(copy.rec, 2), nullptr);
  crayput(copy, 2, atomcstr("C"));
  EXPECT_EQ(payload(crayslot(copy, 2)), "C");
}

TEST(Vectors, PutOfTheValueAlreadyThere) {
  Node x = atomcstr("x");
  Node v = crayplus(craynone(0), x);
  x = nodenone();  // the slot holds the only reference
  Node same = crayslot(v, 0);
  NodeRec* r = same.rec;
  same = nodenone();
  // Before the put, r has two references: the slot and the held one. A final count of 1 means
  // exactly one of them was dropped, and the record survived being put back into its own slot.
  crayput(v, 0, nodehold(r));
  EXPECT_EQ(crayraw(v.rec, 0), r);
  EXPECT_EQ(nodecount(r), 1u);
  EXPECT_EQ(payload(crayslot(v, 0)), "x");
}

TEST(Vectors, NoneMakesEmptySlots) {
  Node v = craynone(3);
  EXPECT_EQ(craysize(v.rec), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(crayraw(v.rec, i), nullptr);
  EXPECT_EQ(shown(v), "(/ (/ (/ cray Z) Z) Z)");
}

TEST(Vectors, NoMakerGoesPastTheSlotLimit) {
  // The length field holds craymost at the most: a vector that long is made
  // and read back whole, and every maker refuses one slot more instead of
  // cutting the count short.
  abortline([] { craynone(-1); }, "values/vectors.cpp");
  abortline([] { craynone(craymost + 1); }, "values/vectors.cpp");
  const std::function<Node(Node)> onemore[] = {
      [](Node full) { return crayplus(std::move(full), atomcstr("x")); },
      [](Node full) { return crayadds(atomcstr("x"), std::move(full)); },
      [](Node full) { return crayjoin(std::move(full), craynone(1)); },
      [](Node full) { return crayjoin(craynone(1), std::move(full)); },
  };
  for (auto& make : onemore) {
    abortline(
        [&] {
          // This check stops the child if the count was cut short at creation. The abort then has
          // to come from the maker that follows.
          Node full = craynone(craymost);
          MUST(craysize(full.rec) == craymost);
          make(std::move(full));
        },
        "values/vectors.cpp");
  }
}

TEST(Vectors, ChecksAndIndicesAreAssertions) {
  const std::function<void()> bad[] = {
      [] { craycheck(atomcstr("x")); },
      [] { craylist(applmake(atomcstr("f"), atomcstr("x"))); },
      [] { crayslot(vectorof({"a"}), 1); },
      [] { crayslot(vectorof({"a"}), -1); },
      [] { crayput(vectorof({"a"}), 1, atomcstr("b")); },
      [] { crayput(craynone(0), 0, atomcstr("b")); },
  };
  for (auto& body : bad) {
    // Each bad call runs in a child process, so its abort does not end the test run. It must abort
    // at an assertion in values/vectors.cpp, for example when reading slot 1 of a one-slot vector.
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/vectors.cpp")) << end.err;
  }
}

}  // namespace
