/*
 * Exercises a two-ended list of uint64_t cells as a stack and as a queue. cellpush adds at the
 * back and frntpush at the front; celltail and cellpull read and remove the back, and cellhead and
 * frntpull the front. Moves must hand every cell to the target and leave the source empty. Every
 * read or removal on an empty list must abort in a forked child on its own assertion line.
 */
#include "foundation/celllist.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/child.h"

namespace {

// Reads each end's value before pulling it, so the result lists the values in the order they
// leave. fromfront pairs cellhead with frntpull; otherwise celltail pairs with cellpull.
std::vector<uint64_t> drain(CellList& list, bool fromfront) {
  std::vector<uint64_t> out;
  while (!cellnone(list)) {
    out.push_back(fromfront ? cellhead(list) : celltail(list));
    fromfront ? frntpull(list) : cellpull(list);
  }
  return out;
}

TEST(CellList, StackAndQueue) {
  CellList list;
  for (uint64_t v : {1, 2, 3}) cellpush(list, v);
  EXPECT_EQ(drain(list, false), (std::vector<uint64_t>{3, 2, 1}));
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  for (uint64_t v : {1, 2, 3}) cellpush(list, v);
  EXPECT_EQ(drain(list, true), (std::vector<uint64_t>{1, 2, 3}));
  // frntpush puts each value ahead of the previous one: pushing 1, 2, 3 leaves 3 at the front and
  // 1 at the back, so draining the back gives 1, 2, 3.
  for (uint64_t v : {1, 2, 3}) frntpush(list, v);
  EXPECT_EQ(cellfront(list)->value, 3u);
  EXPECT_EQ(cellfront(list)->prev, nullptr);
  EXPECT_EQ(list.last->next, nullptr);
  EXPECT_EQ(drain(list, false), (std::vector<uint64_t>{1, 2, 3}));
  cellpush(list, 7);
  // Removing the only cell from the back must null both first and last, not just one of them.
  cellpull(list);
  EXPECT_TRUE(list.first == nullptr && list.last == nullptr);
  for (uint64_t v = 0; v < 1000; ++v) cellpush(list, v);
  chainfree(list);
  EXPECT_TRUE(cellnone(list));
}

// The cells a list holds go with it on every path; a leak would show in the
// sanitizer build, and what stays visible here is which list holds which
// cells after a move.
TEST(CellList, MovesHandTheCellsOverAndEveryOwnerFreesItsOwn) {
  auto three = [](uint64_t base) {
    CellList l;
    for (uint64_t v = base; v < base + 3; ++v) cellpush(l, v);
    return l;
  };
  CellList a = three(10);
  CellList b(std::move(a));
  EXPECT_TRUE(cellnone(a));
  EXPECT_EQ(drain(b, true), (std::vector<uint64_t>{10, 11, 12}));
  CellList c = three(20);
  c = three(30);  // the cells of 20.. are freed here
  EXPECT_EQ(cellhead(c), 30u);
  CellList d = three(40);
  c = std::move(d);
  EXPECT_TRUE(cellnone(d));
  // c now holds d's cells 40, 41, 42, and draining from the back reverses them.
  EXPECT_EQ(drain(c, false), (std::vector<uint64_t>{42, 41, 40}));
  try {
    CellList e = three(50);
    throw 1;
  } catch (int) {
  }
  CellList kept = three(60);  // freed at the end of the test
}

TEST(CellList, EmptyListChecks) {
  std::function<void(CellList&)> ops[] = {
      [](CellList& l) { celltail(l); }, [](CellList& l) { cellhead(l); }, [](CellList& l) { cellfront(l); },
      [](CellList& l) { cellpull(l); }, [](CellList& l) { frntpull(l); },
  };
  std::set<std::string> lines;
  for (auto& op : ops) {
    ChildEnd end = runchild([&] {
      CellList empty;
      op(empty);
    });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "foundation/celllist.cpp")) << end.err;
    lines.insert(end.err);
  }
  // Five distinct error texts show that each operation fails on its own check.
  EXPECT_EQ(lines.size(), std::size(ops));
}

}  // namespace
