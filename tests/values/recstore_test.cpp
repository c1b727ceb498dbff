#include "values/recstore.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Block {
  unsigned char* p;
  size_t size;
  unsigned char fill;
};

bool reservation() {
  recfree(recnew(recsmall));
  return recstore.span != 0;
}

uintptr_t pageof(const void* p) { return reinterpret_cast<uintptr_t>(p) >> recpageshift; }

// Random sizes across both classes and beyond, released in random order:
// no two live blocks overlap, and none is written by anyone but its owner.
// With shed, the empty pages go back to the system now and then (all of
// them, or all but a reserve) while blocks live on other pages.
void churn(bool shed) {
  std::mt19937_64 rng(7);
  bool blanked = false;  // pages of both classes went back at some time
  std::vector<Block> live;
  std::map<uintptr_t, uintptr_t> spans;  // start -> end of every live block
  auto check = [&](const Block& b) {
    for (size_t i = 0; i < b.size; ++i) ASSERT_EQ(b.p[i], b.fill) << "byte " << i << " of a " << b.size << "-byte block";
  };
  for (int step = 0; step < 300000; ++step) {
    bool grow = live.size() < 2000 || (live.size() < 60000 && rng() % 5 < 3);
    // Shedding, the store grows and shrinks in waves, so that whole pages
    // empty out among pages that still hold blocks.
    if (shed) grow = live.empty() || (live.size() < 60000 && rng() % 5 < ((step / 30000) % 2 ? 1 : 4));
    if (grow) {
      size_t sizes[] = {9, 16, 24, 25, 32, 33, 80};
      size_t size = sizes[rng() % 7];
      auto* p = static_cast<unsigned char*>(rng() % 2 ? recnew(size) : reczero(size));
      uintptr_t start = reinterpret_cast<uintptr_t>(p), end = start + size;
      auto after = spans.lower_bound(start);
      ASSERT_TRUE(after == spans.end() || after->first >= end);
      if (after != spans.begin()) {
        ASSERT_LE(std::prev(after)->second, start);
      }
      spans[start] = end;
      unsigned char fill = static_cast<unsigned char>(rng());
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    } else {
      size_t i = rng() % live.size();
      check(live[i]);
      spans.erase(reinterpret_cast<uintptr_t>(live[i].p));
      recfree(live[i].p);
      live[i] = live.back();
      live.pop_back();
    }
    if (shed && step % 10000 == 9999) {
      recshed(step % 20000 == 9999 ? 0 : uint64_t{1} << 17);
      blanked |= recstore.cls[0].blanks > 0 && recstore.cls[1].blanks > 0;
    }
  }
  for (const Block& b : live) {
    check(b);
    recfree(b.p);
  }
  if (reservation()) {
    EXPECT_EQ(blanked, shed);
  }
}

TEST(RecStore, LiveBlocksNeverOverlapOrChange) { churn(false); }

TEST(RecStore, LiveBlocksNeverOverlapOrChangeAcrossSheds) { churn(true); }

TEST(RecStore, ZeroedEvenWhenReused) {
  for (size_t size : {size_t{9}, size_t{24}, size_t{32}, size_t{200}}) {
    void* p = recnew(size);
    std::memset(p, 0xAB, size);
    recfree(p);
    auto* q = static_cast<unsigned char*>(reczero(size));
    EXPECT_EQ(std::count(q, q + size, 0), static_cast<long>(size)) << size;
    recfree(q);
  }
}

TEST(RecStore, CountsEveryHandout) {
  uint64_t before = recmade();
  std::vector<void*> blocks;
  for (size_t size : {size_t{8}, size_t{24}, size_t{30}, size_t{64}, size_t{4096}}) blocks.push_back(recnew(size));
  blocks.push_back(reczero(20));
  blocks.push_back(reczero(1000));
  EXPECT_EQ(recmade() - before, blocks.size());
  for (void* p : blocks) recfree(p);
}

// Released blocks are handed out again before new memory is used (past what
// is left of the page in use).
TEST(RecStore, ReleasedBlocksComeBack) {
  if (!reservation()) GTEST_SKIP() << "records come from malloc here";
  constexpr int count = 200000;
  for (size_t size : {recsmall, recwide}) {
    std::vector<void*> first(count);
    for (void*& p : first) p = recnew(size);
    std::set<void*> released(first.begin(), first.end());
    std::shuffle(first.begin(), first.end(), std::mt19937(3));
    for (void* p : first) recfree(p);
    std::vector<void*> again(count);
    int reused = 0;
    for (void*& p : again) reused += released.count(p = recnew(size)) ? 1 : 0;
    EXPECT_LT(count - reused, static_cast<int>((size_t{1} << recpageshift) / size));
    for (void* p : again) recfree(p);
  }
}

// After releases scattered over many pages, what is made next is made in
// few places: one page is used up before the next is begun.
TEST(RecStore, NewBlocksLieTogether) {
  if (!reservation()) GTEST_SKIP() << "records come from malloc here";
  constexpr int count = 100000;  // about 37 pages of 24-byte blocks
  std::vector<void*> blocks(count);
  for (void*& p : blocks) p = recnew(recsmall);
  std::mt19937 rng(5);
  std::shuffle(blocks.begin(), blocks.end(), rng);
  // Every other block goes back, in random order over all the pages.
  for (int i = 0; i < count / 2; ++i) recfree(blocks[i]);
  std::set<uintptr_t> pages;
  std::vector<void*> made(1000);
  for (void*& p : made) pages.insert(pageof(p = recnew(recsmall)));
  EXPECT_LE(pages.size(), 2u);
  for (void* p : made) recfree(p);
  for (int i = count / 2; i < count; ++i) recfree(blocks[i]);
}

// The bytes held rise with every record made, by at least its size, and
// come back to where they were as each goes, wherever it came from.
TEST(RecStore, HeldBytesComeBack) {
  uint64_t before = recstore.held;
  std::vector<void*> blocks;
  uint64_t asked = 0;
  for (size_t size : {size_t{8}, size_t{24}, size_t{30}, size_t{64}, size_t{4096}, size_t{3} << 20}) {
    blocks.push_back(recnew(size));
    blocks.push_back(reczero(size));
    asked += 2 * size;
  }
  EXPECT_GE(recstore.held - before, asked);
  for (void* p : blocks) recfree(p);
  EXPECT_EQ(recstore.held, before);
}

// Past its budget the store is spent: small records are still made, a large
// one that would go past it is refused and nothing of it is held; renewed
// once the memory is back, it is spent no more.
TEST(RecStore, ABudgetMarksTheStoreSpent) {
  constexpr uint64_t room = uint64_t{8} << 20;
  uint64_t before = recstore.held;
  recbudgetset(before + room);
  EXPECT_FALSE(recspent());
  EXPECT_THROW(recnew(room + 1), std::bad_alloc);
  EXPECT_TRUE(recspent());
  EXPECT_EQ(recstore.held, before);
  recrenew();
  EXPECT_FALSE(recspent());
  std::vector<void*> blocks;
  // Blocks that earlier tests of the process released are handed out again
  // before the store grows, and only a growth marks it spent: the loop runs
  // on past them (bounded, should the mark never come).
  while (!recspent() && recstore.held < before + room + (uint64_t{1} << 30)) blocks.push_back(recnew(recsmall));
  EXPECT_TRUE(recspent());
  EXPECT_GT(recstore.held, before + room);
  for (void* p : blocks) recfree(p);
  EXPECT_TRUE(recspent());
  recrenew();
  EXPECT_FALSE(recspent());
  recbudgetset(0);
  EXPECT_GT(recbudget(), room);
}

// A value is asked for before it is made (recwant): refused, the store
// marked spent and nothing held, when holding it too would take the store
// past its budget, or when it is one record past the bound of one value
// that tests and fuzzing set (recmost); a value of many records answers to
// the budget alone.
TEST(RecStore, AValueIsAskedForBeforeItIsMade) {
  constexpr uint64_t room = uint64_t{8} << 20;
  uint64_t before = recstore.held;
  recbudgetset(before + room);
  struct Row {
    uint64_t bytes;
    bool whole;
    uint64_t most;  // recmost
    bool made;
  } rows[] = {
      {room / 2, true, 0, true},
      {room / 2, false, 0, true},
      {room + 1, true, 0, false},
      {room + 1, false, 0, false},
      {UINT64_MAX, false, 0, false},
      {4096, true, 4096, true},
      {4097, true, 4096, false},
      {4097, false, 4096, true},
      {room + 1, false, 4096, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.bytes) + (r.whole ? " whole" : " in parts") + ", bound " + std::to_string(r.most));
    recmost = r.most;
    EXPECT_EQ(recallow(r.bytes, r.whole), r.made);
    if (r.made) {
      EXPECT_NO_THROW(recwant(r.bytes, r.whole));
    } else {
      EXPECT_THROW(recwant(r.bytes, r.whole), std::bad_alloc);
    }
    EXPECT_EQ(recspent(), !r.made);
    EXPECT_EQ(recstore.held, before);
    recrenew();
  }
  recmost = 0;
  recbudgetset(0);
}

// Past the records one evaluation may make (recmademost) the store is
// spent, counted where it grows or takes up another page, so at most a
// page's blocks later; renewed, it counts afresh.
TEST(RecStore, MakingPastTheBoundOfRecordsMarksTheStoreSpent) {
  constexpr uint64_t most = 1000;
  recrenew();
  recmademost = most;
  std::vector<void*> blocks;
  while (!recspent() && blocks.size() < 100 * most) blocks.push_back(recnew(recsmall));
  EXPECT_TRUE(recspent());
  EXPECT_GT(blocks.size(), most);
  EXPECT_LE(blocks.size(), most + (size_t{1} << recpageshift) / recsmall + 1);
  for (void* p : blocks) recfree(p);
  recrenew();
  EXPECT_FALSE(recspent());
  recmademost = 0;
}

// A block released on the page in use is the next one handed out, also when
// that page was taken up again from the queue of pages with released
// blocks; a block of another page waits for its own page.
TEST(RecStore, ReleasesOnThePageInUseComeBackFirst) {
  if (!reservation()) GTEST_SKIP() << "records come from malloc here";
  constexpr int count = 20000;  // several pages of 24-byte blocks
  std::vector<void*> blocks(count);
  for (void*& p : blocks) p = recnew(recsmall);
  void* last = blocks.back();
  recfree(last);
  EXPECT_EQ(recnew(recsmall), last);
  // Every block of the first page goes back: not handed out while the
  // page in use has room.
  uintptr_t first = pageof(blocks[0]);
  std::vector<void*> kept, back;
  for (void* p : blocks) (pageof(p) == first ? back : kept).push_back(p);
  ASSERT_NE(pageof(last), first);
  for (void* p : back) recfree(p);
  void* next = recnew(recsmall);
  EXPECT_NE(pageof(next), first);
  // Once the page in use is full, the first page is taken up again, and a
  // release on it comes straight back.
  void* again = nullptr;
  for (int i = 0; i < count && !again; ++i) {
    void* p = recnew(recsmall);
    if (pageof(p) == first) again = p;
    else kept.push_back(p);
  }
  ASSERT_NE(again, nullptr);
  recfree(again);
  void* same = recnew(recsmall);
  EXPECT_EQ(same, again);
  kept.push_back(same);
  // A block of the page given up waits for that page.
  recfree(next);
  void* after = recnew(recsmall);
  EXPECT_NE(after, next);
  EXPECT_EQ(pageof(after), first);
  kept.push_back(after);
  for (void* p : kept) recfree(p);
}

// The process's resident bytes.
uint64_t resident() {
  std::ifstream in("/proc/self/statm");
  uint64_t size = 0, pages = 0;
  in >> size >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Pages without a block in use go back to the system, but for the reserve
// asked for; the blocks in use keep their place and bytes, and the pages
// given back are used again, each block once, before the store grows.
TEST(RecStore, EmptyPagesGoBackAndComeBackInUse) {
  if (!reservation()) GTEST_SKIP() << "records come from malloc here";
  constexpr size_t count = 2 << 20;  // 48 MiB of small blocks, 64 MiB of wide ones
  constexpr uint64_t keep = uint64_t{4} << 20;
  constexpr uint64_t slack = uint64_t{4} << 20;
  for (size_t size : {recsmall, recwide}) {
    SCOPED_TRACE(size);
    // The test's own lists in memory before anything is measured, and the
    // pages that earlier tests left empty gone.
    std::vector<void*> blocks(count), again(count);
    recshed(0);
    uint64_t before = resident();
    for (void*& p : blocks) {
      p = recnew(size);
      std::memset(p, 0x5A, size);
    }
    // One block in 4096 stays, on pages scattered over all of them.
    std::vector<void*> kept;
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(11));
    for (size_t i = 0; i < count; ++i) {
      if (i % 4096 == 0) {
        kept.push_back(blocks[i]);
        std::memset(blocks[i], static_cast<int>(i >> 12), size);
      } else {
        recfree(blocks[i]);
      }
    }
    auto intact = [&] {
      for (size_t k = 0; k < kept.size(); ++k)
        for (size_t b = 0; b < size; ++b)
          if (static_cast<unsigned char*>(kept[k])[b] != (k & 0xFF)) return false;
      return true;
    };
    uint64_t full = resident();
    ASSERT_GT(full, before + count * size / 2);
    std::set<uintptr_t> keptpages;
    for (void* p : kept) keptpages.insert(pageof(p));
    recshed(keep);
    // What stays: the pages with a block in use, and the reserve.
    EXPECT_LT(resident(), before + (keptpages.size() << recpageshift) + keep + slack);
    EXPECT_TRUE(intact());
    // As many blocks again: none where a block lives, no two the same, and
    // the store stays within the pages it had.
    for (size_t i = 0; i + kept.size() < count; ++i) {
      again[i] = recnew(size);
      std::memset(again[i], 0xA5, size);
    }
    again.resize(count - kept.size());
    EXPECT_LT(resident(), full + slack);
    EXPECT_TRUE(intact());
    std::vector<void*> all = again;
    all.insert(all.end(), kept.begin(), kept.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (void* p : again) recfree(p);
    for (void* p : kept) recfree(p);
  }
}

}  // namespace
