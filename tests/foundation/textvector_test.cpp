/*
 * Tests TextVector, a growable array of Text that holds one reference on each stored record.
 * Pushes double the capacity when the array is full. listspot names slots that listdrop uses to
 * erase a half-open range, shifting later items down. listsort orders the items with a less
 * function and puts the later of two equal items first, and listfree releases every reference and
 * empties the vector. Reference counts are checked after each operation, and each misuse must
 * abort on its own assertion line in textvector.cpp.
 */
#include "foundation/textvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


// Copies the items out as std::string, in index order, for comparison with expected lists.
std::vector<std::string> items(TextVector& v) {
  std::vector<std::string> all;
  for (int64_t i = 0; i < v.size; ++i) all.push_back(str(listitem(v, i)));
  return all;
}

TEST(TextVector, PushDoublesTheCapacityAndHoldsOneReferenceEach) {
  TextVector v;
  Text t = textcstr("x");
  std::vector<int64_t> caps;
  // Over five pushes the capacity goes 1, 2, 4, 4, 8: it doubles only when the array is already
  // full.
  for (int i = 0; i < 5; ++i) {
    listpush(v, t);
    caps.push_back(v.capacity);
  }
  EXPECT_EQ(caps, (std::vector<int64_t>{1, 2, 4, 4, 8}));
  EXPECT_EQ(v.size, 5);
  // t holds one reference itself and each of the five pushes adds one, making six.
  EXPECT_EQ(t.rec->count, 6u);
  // Pushing an item of the vector itself while the array grows.
  while (v.size < v.capacity) listpush(v, textcstr("y"));
  // The item pushed is read from the full array that this very push must grow. The test expects
  // the new last item still to share t's record.
  listpush(v, listitem(v, 0));
  EXPECT_EQ(listitem(v, v.size - 1).rec, t.rec);
  listfree(v);
  // After listfree only t's own reference remains, and the vector is back to empty with no array.
  EXPECT_EQ(t.rec->count, 1u);
  EXPECT_EQ(v.size, 0);
  EXPECT_EQ(v.items, nullptr);
}

TEST(TextVector, DropErasesARangeAndMovesTheRestDown) {
  TextVector v;
  std::vector<Text> held;
  for (const char* s : {"a", "b", "c", "d", "e"}) {
    held.push_back(textcstr(s));
    listpush(v, held.back());
  }
  listdrop(v, listspot(v, 1), listspot(v, 1));  // empty range: nothing
  EXPECT_EQ(items(v), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  listdrop(v, listspot(v, 3), listspot(v, 5));  // the last two
  EXPECT_EQ(items(v), (std::vector<std::string>{"a", "b", "c"}));
  // held keeps one reference of its own. A count of 1 therefore shows the vector released dropped
  // items, while items still stored stay at 2.
  EXPECT_EQ(held[3].rec->count, 1u);
  EXPECT_EQ(held[4].rec->count, 1u);
  listdrop(v, listspot(v, 0), listspot(v, 1));
  EXPECT_EQ(items(v), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(held[0].rec->count, 1u);
  EXPECT_EQ(held[1].rec->count, 2u);
  listdrop(v, listspot(v, 0), listspot(v, v.size));  // all
  EXPECT_EQ(v.size, 0);
  for (const Text& t : held) EXPECT_EQ(t.rec->count, 1u);
  listfree(v);
}

TEST(TextVector, SortOrdersByTheLessFunction) {
  TextVector v;
  for (const char* s : {"b", "a", "c"}) listpush(v, textcstr(s));
  listsort(v, textless);
  EXPECT_EQ(items(v), (std::vector<std::string>{"a", "b", "c"}));
  listfree(v);
  // Sorting an emptied vector is allowed and leaves it empty.
  listsort(v, textless);  // empty
  EXPECT_EQ(v.size, 0);
}

// Compares only the first byte, so texts that share it are equal for sorting.
bool firstbyte(const Text& a, const Text& b) { return textpeek(a, 0) < textpeek(b, 0); }

TEST(TextVector, SortPutsTheLaterOfTwoEqualItemsFirst) {
  TextVector v;
  listpush(v, textcstr("a1"));
  listpush(v, textcstr("a2"));
  listsort(v, firstbyte);
  // Two equal items come out reversed: the sort is not stable, and it takes the later item first.
  EXPECT_EQ(items(v), (std::vector<std::string>{"a2", "a1"}));
  listfree(v);
  // Three equal items: [x1] and [x2 x3] (the second half sorted to x3 x2)
  // merge second half first.
  for (const char* s : {"x1", "x2", "x3"}) listpush(v, textcstr(s));
  listsort(v, firstbyte);
  EXPECT_EQ(items(v), (std::vector<std::string>{"x3", "x2", "x1"}));
  listfree(v);
}

TEST(TextVector, SortAgreesWithStdSortAndBalancesCounts) {
  std::mt19937 rng(3);
  for (int n : {1, 2, 7, 64, 1000}) {
    TextVector v;
    std::vector<Text> held;
    std::vector<std::string> want;
    for (int i = 0; i < n; ++i) {
      std::string s = std::to_string(rng() % 50);
      held.push_back(txt(s));
      want.push_back(s);
      listpush(v, held.back());
    }
    listsort(v, textless);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(items(v), want);
    // Every record is held by held and by the vector, so a count of 2 after sorting shows the sort
    // moved references without adding or losing any.
    for (const Text& t : held) EXPECT_EQ(t.rec->count, 2u);
    listfree(v);
  }
}

TEST(TextVector, BrokenUsesEndOnTheirOwnAssertionLines) {
  struct Row {
    const char* what;
    std::function<void()> body;
  } rows[] = {
      {"item below 0",
       [] {
         TextVector v;
         listpush(v, textcstr("a"));
         listitem(v, -1);
       }},
      {"item at size",
       [] {
         TextVector v;
         listpush(v, textcstr("a"));
         listitem(v, 1);
       }},
      {"first taken on an old array",
       [] {
         TextVector v;
         listpush(v, textcstr("a"));
         // This spot is taken while the capacity is 1. The next push grows the array, so the spot
         // belongs to the old one.
         ListSpot first = listspot(v, 0);
         listpush(v, textcstr("b"));
         listdrop(v, first, listspot(v, 1));
       }},
      {"last taken on an old array",
       [] {
         TextVector v;
         listpush(v, textcstr("a"));
         ListSpot last = listspot(v, 1);
         listpush(v, textcstr("b"));
         listdrop(v, listspot(v, 0), last);
       }},
      {"first after last",
       [] {
         TextVector v;
         listpush(v, textcstr("a"));
         listpush(v, textcstr("b"));
         listdrop(v, listspot(v, 2), listspot(v, 1));
       }},
      {"last past the size",
       [] {
         TextVector v;
         listpush(v, textcstr("a"));
         listdrop(v, listspot(v, 0), listspot(v, 2));
       }},
      {"scratch of another size",
       [] {
         // scratch is empty while v holds two items, so the two sizes differ.
         TextVector v, scratch;
         listpush(v, textcstr("a"));
         listpush(v, textcstr("b"));
         mergsort(scratch, v, textless, 0, 2);
       }},
      {"range past the size",
       [] {
         TextVector v, scratch;
         listpush(v, textcstr("a"));
         listpush(v, textcstr("b"));
         listpush(scratch, textcstr(""));
         listpush(scratch, textcstr(""));
         mergsort(scratch, v, textless, 1, 2);
       }},
  };
  // Each misuse runs in its own child. The set ends up as large as the table only if no two
  // misuses share an assertion line.
  std::set<std::string> lines;
  for (const Row& row : rows) {
    ChildEnd end = runchild(row.body);
    EXPECT_TRUE(end.aborted) << row.what;
    EXPECT_TRUE(assertline(end.err, "foundation/textvector.cpp")) << row.what << ": " << end.err;
    lines.insert(end.err);
  }
  EXPECT_EQ(lines.size(), std::size(rows));
}

}  // namespace
