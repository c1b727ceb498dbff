#include "editor/model/piecetree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/editor/bufkit.h"
#include "tests/support/child.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

namespace {

TEST(PieceTree, MakeGivesNothingOrOneBlackRun) {
  EXPECT_EQ(spanmake(Text()), nullptr);
  Text abc = txt("abc");
  SpanNode* root = spanmake(abc);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(spanisrun(root));
  EXPECT_EQ(root->colour, treeblack);
  EXPECT_EQ(spancount(root), 3);
  EXPECT_EQ(root->left, nullptr);
  EXPECT_EQ(root->right, nullptr);
  spanfree(root);
  spanfree(nullptr);
}

TEST(PieceTree, FindAnswersTheNodeAndOffsetOrNothingPastTheEnd) {
  EXPECT_EQ(spanfind(nullptr, 0).node, nullptr);
  SpanNode* root = spanmake(txt("abc"));
  EXPECT_EQ(spanfind(root, 3).node, nullptr);
  EXPECT_EQ(spanfind(root, 3).offset, 0);
  SpanSpot at = spanfind(root, 2);
  EXPECT_EQ(at.node, root);
  EXPECT_EQ(at.offset, 2);
  spanfree(root);
}

TEST(PieceTree, PartMakesBoundaries) {
  SpanNode* root = spanmake(txt("abcdef"));
  SpanNode* whole = root;
  EXPECT_EQ(spanpart(root, 0), whole);
  EXPECT_EQ(spanpart(root, 6), nullptr);
  SpanNode* cdef = spanpart(root, 2);
  ASSERT_NE(cdef, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(spanbytes(cdef)), cdef->elem.leng), "cdef");
  EXPECT_EQ(spanfind(root, 0).node->elem.leng, 2u);
  EXPECT_EQ(spantext(root), "abcdef");
  EXPECT_EQ(spanfault(root), "");
  // A byte between the halves keeps the order and the counts.
  spanlink(root, cdef, spanchar('X'));
  EXPECT_EQ(spantext(root), "abXcdef");
  EXPECT_EQ(spancount(root), 7);
  EXPECT_EQ(spanfault(root), "");
  spanfree(root);
}

TEST(PieceTree, BrokenPreconditionsAreAssertions) {
  abortline(
      [] {
        SpanNode* root = spanmake(txt("abcdef"));
        spanpart(root, 7);
      },
      "piecetree.cpp");
  abortline([] { spannode(txt("ab"), 0, 0); }, "piecetree.cpp");
  abortline([] { spannode(txt("ab"), 1, 2); }, "piecetree.cpp");
}

TEST(PieceTree, ARunOfTheLimitFitsAndOneByteMoreDoesNot) {
  // Only the counts matter: one backing text of the limit shared by both runs.
  Text big = textsize(spanmost);
  SpanNode* root = spanmake(big);
  EXPECT_EQ(spancount(root), spanmost);
  spanfree(root);
  abortline(
      [&big] {
        SpanNode* r = spanmake(big);
        spanlink(r, nullptr, spanchar('x'));
      },
      "piecetree.cpp");
}

TEST(PieceTree, ErasingKeepsTheOtherNodes) {
  SpanNode* root = spanmake(txt("z"));
  spandrop(root, root);
  EXPECT_EQ(root, nullptr);

  // A node with two children: its successor keeps its address and bytes.
  for (char c : std::string("abcdefg")) spanlink(root, nullptr, spanchar(static_cast<unsigned char>(c)));
  SpanNode* top = root;
  ASSERT_NE(top->left, nullptr);
  ASSERT_NE(top->right, nullptr);
  SpanNode* next = treesucc(top);
  unsigned char nextbyte = spanbytes(next)[0];
  std::string before = spantext(root);
  spandrop(root, top);
  EXPECT_EQ(spanbytes(next)[0], nextbyte);
  std::string after = before;
  after.erase(after.find(static_cast<char>(nextbyte)) - 1, 1);
  EXPECT_EQ(spantext(root), after);
  EXPECT_EQ(spanfault(root), "");
  spanfree(root);
}

// Random boundaries, links and erases against a std::string, every
// invariant checked after each step.
TEST(PieceTree, RandomEditsKeepEveryInvariant) {
  std::mt19937 rng(7);
  Text back = txt("0123456789abcdefghijklmnopqrstuvwxyz");
  SpanNode* root = spanmake(back);
  std::string model = str(back);
  for (int step = 0; step < 3000; ++step) {
    int64_t len = static_cast<int64_t>(model.size());
    int op = static_cast<int>(rng() % 3);
    if (op == 0 || len == 0) {
      int64_t at = static_cast<int64_t>(rng() % (len + 1));
      unsigned char c = static_cast<unsigned char>('A' + rng() % 26);
      spanlink(root, spanpart(root, at), spanchar(c));
      model.insert(static_cast<size_t>(at), 1, static_cast<char>(c));
    } else if (op == 1) {
      int64_t at = static_cast<int64_t>(rng() % len);
      int64_t n = 1 + static_cast<int64_t>(rng() % (len - at));
      SpanNode* first = spanpart(root, at);
      SpanNode* last = spanpart(root, at + n);
      while (first != last) {
        SpanNode* next = treesucc(first);
        spandrop(root, first);
        first = next;
      }
      model.erase(static_cast<size_t>(at), static_cast<size_t>(n));
    } else {
      int64_t from = static_cast<int64_t>(rng() % textleng(back));
      int64_t n = 1 + static_cast<int64_t>(rng() % (textleng(back) - from));
      int64_t at = static_cast<int64_t>(rng() % (len + 1));
      spanlink(root, spanpart(root, at), spannode(back, from, n));
      model.insert(static_cast<size_t>(at), str(back).substr(static_cast<size_t>(from), static_cast<size_t>(n)));
    }
    ASSERT_EQ(spanfault(root), "") << "step " << step;
    ASSERT_EQ(spantext(root), model) << "step " << step;
    if (!model.empty()) {
      SpanWalk w = spanwalk(root);
      int64_t i = static_cast<int64_t>(rng() % model.size());
      for (int k = 0; k < 8 && i >= 0 && i < static_cast<int64_t>(model.size()); ++k, i += (step & 1) ? 1 : -1)
        ASSERT_EQ(spanread(w, i), static_cast<unsigned char>(model[static_cast<size_t>(i)]));
    }
  }
  spanfree(root);
}

// Nodes come from slabs shared by every tree. Two trees grown side by side,
// far past one slab, then cut apart in random places and freed whole in
// turns, must keep their own bytes, and every node freed must read as freed
// memory to the address checker as it did when nodes came from the heap.
TEST(PieceTree, TreesSharingSlabsKeepTheirBytes) {
  std::mt19937 rng(11);
  Text back = txt("0123456789");
  SpanNode* roots[2] = {nullptr, nullptr};
  std::string models[2];
  auto grow = [&](int t, int n) {
    for (int k = 0; k < n; ++k) {
      int64_t len = static_cast<int64_t>(models[t].size());
      int64_t at = rng() % 4 ? len : static_cast<int64_t>(rng() % (len + 1));
      if (rng() % 50 == 0) {
        spanlink(roots[t], spanpart(roots[t], at), spannode(back, 2, 5));
        models[t].insert(static_cast<size_t>(at), "23456");
      } else {
        unsigned char c = static_cast<unsigned char>('a' + rng() % 26);
        spanlink(roots[t], spanpart(roots[t], at), spanchar(c));
        models[t].insert(static_cast<size_t>(at), 1, static_cast<char>(c));
      }
    }
  };
  auto whole = [&](int t) {
    std::string seen;
    if (roots[t])
      for (SpanNode* x = treefrst(roots[t]); x; x = spannext(x))
        seen.append(reinterpret_cast<const char*>(spanbytes(x)), x->elem.leng);
    return seen;
  };
  for (int round = 0; round < 4; ++round) {
    for (int part = 0; part < 6; ++part) {
      grow(0, 3000);
      grow(1, 3000);
    }
    // Cut random stretches out of tree 0: its slabs go part free, and
    // tree 1's nodes lie among the holes.
    for (int cut = 0; cut < 200 && !models[0].empty(); ++cut) {
      int64_t len = static_cast<int64_t>(models[0].size());
      int64_t at = static_cast<int64_t>(rng() % len);
      int64_t n = 1 + static_cast<int64_t>(rng() % std::min<int64_t>(len - at, 80));
      SpanNode* first = spanpart(roots[0], at);
      SpanNode* last = spanpart(roots[0], at + n);
      while (first != last) {
        SpanNode* next = treesucc(first);
        spandrop(roots[0], first);
#ifdef __SANITIZE_ADDRESS__
        ASSERT_TRUE(__asan_address_is_poisoned(first)) << "round " << round;
#endif
        first = next;
      }
      models[0].erase(static_cast<size_t>(at), static_cast<size_t>(n));
    }
    for (int t = 0; t < 2; ++t) {
      ASSERT_EQ(spanfault(roots[t]), "") << "round " << round;
      ASSERT_EQ(spantext(roots[t]), models[t]) << "round " << round;
      ASSERT_EQ(whole(t), models[t]) << "round " << round;
      // Stretches copied at once, across flat subtrees and the nodes that
      // break them (runs, bytes typed elsewhere, holes cut).
      std::string got;
      for (int k = 0; k < 50 && !models[t].empty(); ++k) {
        int64_t len = static_cast<int64_t>(models[t].size());
        int64_t from = static_cast<int64_t>(rng() % len);
        int64_t n = k == 0 ? len - (from = 0) : static_cast<int64_t>(rng() % (len - from + 1));
        got.assign(static_cast<size_t>(n), '?');
        spancopy(roots[t], from, n, reinterpret_cast<unsigned char*>(got.data()));
        ASSERT_EQ(got, models[t].substr(static_cast<size_t>(from), static_cast<size_t>(n))) << "round " << round;
      }
    }
    // One tree freed whole, in turns; the other grows into its room.
    int gone = round % 2;
    SpanNode* first = treefrst(roots[gone]);
    spanfree(roots[gone]);
#ifdef __SANITIZE_ADDRESS__
    ASSERT_TRUE(__asan_address_is_poisoned(first));
#endif
    (void)first;
    roots[gone] = nullptr;
    models[gone].clear();
    grow(1 - gone, 5000);
    ASSERT_EQ(spantext(roots[1 - gone]), models[1 - gone]);
  }
  spanfree(roots[0]);
  spanfree(roots[1]);
}

// A stretch copied as one block must give what the node-by-node walk gives
// wherever the two could part: at every edge of a flat stretch (a slab's
// end, a byte typed elsewhere, a run, a byte cut out) and every offset
// next to one, as either end of the copy, against every other offset.
TEST(PieceTree, ACopyGivesTheWalksBytesAtEveryEdge) {
  Text back = txt("0123456789");
  SpanNode* root = nullptr;
  std::string model;
  auto put = [&](int64_t at, SpanNode* x, const std::string& bytes) {
    spanlink(root, spanpart(root, at), x);
    model.insert(static_cast<size_t>(at), bytes);
  };
  // Nodes that other trees of this process freed come back first, in the
  // order freed. A typed node is one that lies on the place after the last
  // eight nodes made; the others go to a tree of fillers. So the stretch
  // typed breaks only where a slab ends or other trees' nodes lie between.
  SpanNode* fillers = nullptr;
  SpanNode* last = nullptr;
  int run = 0;
  auto typed = [&](unsigned char c) {
    for (;;) {
      SpanNode* x = spanchar(c);
      run = last && reinterpret_cast<uintptr_t>(x) == reinterpret_cast<uintptr_t>(last) + sizeof(SpanNode) ? run + 1 : 0;
      last = x;
      if (run >= 8) return x;
      spanlink(fillers, nullptr, x);
    }
  };
  // Past a slab's worth typed in order, then the order broken inside it.
  for (int k = 0; k < 6000; ++k) {
    char c = static_cast<char>('a' + k % 26);
    put(static_cast<int64_t>(model.size()), typed(static_cast<unsigned char>(c)), std::string(1, c));
  }
  put(1000, spanchar('X'), "X");
  put(3000, spannode(back, 2, 5), "23456");
  SpanNode* gone = spanpart(root, 2000);
  spandrop(root, gone);
  model.erase(2000, 1);
  ASSERT_EQ(spanfault(root), "");
  ASSERT_EQ(spantext(root), model);
  // The edges: where a node does not lie on the place after the one before
  // it, or either is a run.
  int64_t len = static_cast<int64_t>(model.size());
  std::vector<int64_t> near;
  int jumps = 0;
  int64_t at = 0;
  for (SpanNode *x = treefrst(root), *before = nullptr; x; before = x, x = treesucc(x)) {
    bool edge = !before || spanisrun(x) || spanisrun(before) ||
                reinterpret_cast<uintptr_t>(x) != reinterpret_cast<uintptr_t>(before) + sizeof(SpanNode);
    if (edge) {
      jumps += before && !spanisrun(x) && !spanisrun(before);
      for (int64_t d = -2; d <= 2; ++d)
        if (at + d >= 0 && at + d <= len) near.push_back(at + d);
    }
    at += x->elem.leng;
  }
  for (int64_t d = -2; d <= 0; ++d) near.push_back(len + d);
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  ASSERT_GE(jumps, 4);  // the slab's end, the byte typed elsewhere, the cut
  ASSERT_LT(near.size(), 400u);
  std::vector<unsigned char> got(static_cast<size_t>(len));
  auto same = [&](int64_t from, int64_t to) {
    spancopy(root, from, to - from, got.data());
    return std::memcmp(got.data(), model.data() + from, static_cast<size_t>(to - from)) == 0;
  };
  for (int64_t e : near)
    for (int64_t o = 0; o <= len; ++o) {
      ASSERT_TRUE(same(std::min(e, o), std::max(e, o))) << e << " " << o;
    }
  spanfree(root);
  spanfree(fillers);
}

}  // namespace
