/*
 * Tests a persistent sorted list of names, stored as nested pairs (name rest) that end in an atom;
 * the empty list dumps as "()". The tests build lists with listadd starting from listnull, then
 * read them back through termdump, listsize and listhas. They also compare raw records from
 * leftrec and rghtrec to show that unchanged tails are reused, not rebuilt. The last test uses
 * 200000 names, so merge, cut, add, size and lookup must all walk iteratively.
 */
#include "core/namelist.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/core/termdump.h"

namespace {

// Each name goes in through listadd, so the result is sorted whatever the input order.
Node names(std::initializer_list<const char*> list) {
  Node out = listnull();
  for (const char* n : list) out = listadd(out, atomcstr(n));
  return out;
}

std::string dump(const Node& list) { return termdump(list); }

TEST(NameList, EmptyAndOne) {
  EXPECT_EQ(dump(listnull()), "()");
  EXPECT_EQ(dump(listone(atomcstr("a"))), "(a ())");
  EXPECT_EQ(listsize(listnull()), 0);
  EXPECT_FALSE(listhas(listnull(), atomcstr("a")));
}

TEST(NameList, OrderIsByUnsignedBytesWithAPrefixFirst) {
  // As an unsigned byte, 200 sorts after every ASCII name; it dumps as \xc8.
  const char high[] = {static_cast<char>(200), 0};
  Node l = names({"b", "ab", high, "a", "_", "z"});
  // "_" (95) comes before "a" (97), "a" comes before its extension "ab", and byte 200 comes last.
  EXPECT_EQ(dump(l), "(_ (a (ab (b (z (\\xc8 ()))))))");
  EXPECT_EQ(listsize(l), 6);
  for (const char* n : {"_", "a", "ab", "b", "z", high}) EXPECT_TRUE(listhas(l, atomcstr(n))) << n;
  for (const char* n : {"aa", "c", "", "zz"}) EXPECT_FALSE(listhas(l, atomcstr(n))) << n;
}

TEST(NameList, MergeIsTheSortedUnionAndSharesWhatItCan) {
  Node ab = names({"a", "b"});
  Node bc = names({"b", "c"});
  EXPECT_EQ(dump(listmerg(ab, bc)), "(a (b (c ())))");
  // Merging with the empty list hands back the other list's own record.
  EXPECT_EQ(listmerg(ab, listnull()).rec, ab.rec);
  EXPECT_EQ(listmerg(listnull(), bc).rec, bc.rec);
  // Where both hold a name, the first list's head node is kept; the rest of
  // the longer list is shared.
  Node m = listmerg(ab, bc);
  EXPECT_EQ(leftrec(rghtrec(m.rec)), leftrec(rghtrec(ab.rec)));
  Node cd = names({"c", "d"});
  Node m2 = listmerg(ab, cd);
  // The merge gives (a (b (c (d ())))); two rghtrec steps reach cd itself, so once ab runs out,
  // cd's remainder is reused whole.
  EXPECT_EQ(rghtrec(rghtrec(m2.rec)), cd.rec);
}

TEST(NameList, CutAndAddLeaveTheListAloneWhenNothingChanges) {
  Node l = names({"a", "c", "e"});
  EXPECT_EQ(listcut(l, atomcstr("b")).rec, l.rec);
  EXPECT_EQ(listcut(l, atomcstr("f")).rec, l.rec);
  EXPECT_EQ(listadd(l, atomcstr("c")).rec, l.rec);
  Node cut = listcut(l, atomcstr("c"));
  EXPECT_EQ(dump(cut), "(a (e ()))");
  // Only the pairs before the removed name are rebuilt: (e ()) is the same record in both lists.
  EXPECT_EQ(rghtrec(cut.rec), rghtrec(rghtrec(l.rec)));  // the tail after the cut is shared
  EXPECT_EQ(dump(listcut(l, atomcstr("a"))), "(c (e ()))");
  EXPECT_EQ(dump(listadd(l, atomcstr("d"))), "(a (c (d (e ()))))");
  EXPECT_EQ(dump(listadd(l, atomcstr("f"))), "(a (c (e (f ()))))");
  EXPECT_EQ(dump(l), "(a (c (e ())))");  // persistent
}

TEST(NameList, AnyAtomEndsAList) {
  // This list ends in the atom K, not the empty list; listadd keeps K as the terminator.
  Node l = applmake(atomcstr("a"), atomcstr("K"));
  EXPECT_EQ(listsize(l), 1);
  EXPECT_EQ(dump(listadd(l, atomcstr("b"))), "(a (b K))");
}

TEST(NameList, LongListsWithoutNativeRecursion) {
  Node a = listnull(), b = listnull();
  // Counting down while prepending leaves each list ascending; odd i go to a and even i to b.
  // Adding 1000000 gives every name the same length, so byte order matches numeric order.
  for (int i = 199999; i >= 0; --i) {
    std::string n = "n" + std::to_string(1000000 + i);
    (i % 2 ? a : b) = applmake(atomcstr(n.c_str()), i % 2 ? a : b);
  }
  Node m = listmerg(a, b);
  EXPECT_EQ(listsize(m), 200000);
  EXPECT_TRUE(listhas(m, atomcstr("n1199999")));
  EXPECT_EQ(listsize(listcut(m, atomcstr("n1199999"))), 199999);
  EXPECT_EQ(listsize(listadd(m, atomcstr("z"))), 200001);
}

}  // namespace
