/*
 * Tests the real-number values. A real is an atom whose nine-byte payload is a space followed by
 * the eight bytes of a double, and its text is in %e form. A real can also be spread into a bit
 * tree of V-nodes over K and H leaves and then read back. The helper leaves flattens such a tree
 * into its letters, and bytetree with leafatoms builds one eight-leaf byte tree from chosen
 * leaves. Failing cases run in a child process through runchild and must abort with an assertion
 * in values/reals.cpp.
 */
#include "values/reals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


double fromPattern(uint64_t b) {
  double d;
  // memcpy moves the bits without any numeric conversion, so signed zero and NaN payloads reach
  // realatom exactly as written.
  std::memcpy(&d, &b, 8);
  return d;
}

// The leaves of a tree, left to right, as a string of K and H.
std::string leaves(const Node& tree) {
  std::string out;
  // An explicit stack is used instead of recursion; each V-node is ((V left) right).
  std::vector<const NodeRec*> stack{tree.rec};
  while (!stack.empty()) {
    const NodeRec* r = stack.back();
    stack.pop_back();
    if (atomtest(r)) {
      // A leaf counts by its first byte only, the same way realwalk reads "Kx" as K in ByteTrees.
      out += static_cast<char>(atombyts(r)[0]);
      continue;
    }
    // The right subtree is pushed before the left one, so the left pops first and the letters come
    // out left to right.
    stack.push_back(rghtrec(r));
    stack.push_back(rghtrec(leftrec(r)));
  }
  return out;
}

TEST(Reals, AtomKeepsAllNineBytes) {
  Node one = realatom(1.0);  // six of its eight bytes are zero
  ASSERT_TRUE(atomtest(one.rec));
  Text payload = atomtext(one);
  // Nine bytes: one leading space, then the eight bytes of the double.
  ASSERT_EQ(textleng(payload), 9);
  EXPECT_EQ(textdata(payload)[0], ' ');
  double back;
  std::memcpy(&back, textdata(payload) + 1, 8);
  EXPECT_EQ(back, 1.0);
  EXPECT_EQ(nodecount(one.rec), 1u);
  // -0.0 differs from 0.0 only in bit 63, and realmake keeps that bit.
  EXPECT_EQ(realpatt(realmake(-0.0)), uint64_t{1} << 63);
  uint64_t nanpayload = 0x7FF4000000012345ull;
  // An arbitrary NaN bit pattern must come back bit for bit.
  EXPECT_EQ(realpatt(realatom(fromPattern(nanpayload))), nanpayload);
}

TEST(Reals, TextsInPercentE) {
  struct Row {
    double d;
    const char* text;
  };
  // The C library's spellings on this platform, pinned so that a change shows.
  const Row rows[] = {{1.5, "1.500000e+00"},
                      {0.0, "0.000000e+00"},
                      {-0.0, "-0.000000e+00"},
                      {-2.5e-300, "-2.500000e-300"},
                      {1e100, "1.000000e+100"},
                      {std::numeric_limits<double>::denorm_min(), "4.940656e-324"},
                      {std::numeric_limits<double>::infinity(), "inf"},
                      {-std::numeric_limits<double>::infinity(), "-inf"},
                      {std::numeric_limits<double>::quiet_NaN(), "nan"},
                      {-std::numeric_limits<double>::quiet_NaN(), "-nan"}};
  // Both infinities and both NaN signs are included, so their spellings are pinned too.
  for (const Row& r : rows) EXPECT_EQ(str(realtext(realatom(r.d))), r.text);
  // realbrak wraps the %e text in square brackets.
  EXPECT_EQ(str(atomtext(realbrak(realatom(1.5)))), "[1.500000e+00]");
}

TEST(Reals, NonRealsFail) {
  // None of these is a space-led nine-byte payload, so realtext must abort; the child process
  // keeps that abort from ending the test run.
  for (const char* payload : {"x", "1", ""}) {
    ChildEnd end = runchild([payload] { realtext(atomcstr(payload)); });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/reals.cpp")) << end.err;
  }
  // An application rather than an atom must also abort in realmust.
  ChildEnd end = runchild([] { realmust(applmake(atomcstr(" "), atomcstr("x"))); });
  EXPECT_TRUE(end.aborted);
  EXPECT_FALSE(realis(atomcstr("x")));
  EXPECT_TRUE(realis(realatom(2.0)));
}

TEST(Reals, BitTreeLeaves) {
  // Leaf i stands for bit i of the pattern: K for a 1, H for a 0.
  EXPECT_EQ(leaves(realbits(realatom(0.0))), std::string(64, 'H'));
  std::string one(64, 'H');
  // The pattern of 1.0, 0x3FF0000000000000, has its ten ones at bits 52 through 61.
  for (int i = 52; i <= 61; ++i) one[i] = 'K';
  EXPECT_EQ(leaves(realbits(realatom(1.0))), one);
  std::string negzero(64, 'H');
  // -0.0 sets only bit 63, so only the last leaf is K.
  negzero[63] = 'K';
  EXPECT_EQ(leaves(realbits(realatom(-0.0))), negzero);
}

TEST(Reals, BitTreeSharesThreeAtoms) {
  Node tree = realbits(realatom(1.0));
  // 63 V-nodes: every head atom and every leaf is one of three shared atoms.
  const NodeRec* v = leftrec(leftrec(tree.rec));
  // 64 leaves need 32+16+8+4+2+1 = 63 inner V-nodes, and all of them share this one head atom.
  EXPECT_EQ(nodecount(v), 63u);
  EXPECT_EQ(nodecount(tree.rec), 1u);
}

TEST(Reals, BitTreeRoundTrip) {
  std::mt19937_64 rng(7);
  // Edge patterns come first, then 200 drawn from a fixed seed so that any failure repeats.
  std::vector<uint64_t> patterns = {0, uint64_t{1} << 63, 0x7FF8000000000001ull, 0xFFF0000000000000ull, 1,
                                    0x3FF0000000000000ull};
  for (int i = 0; i < 200; ++i) patterns.push_back(rng());
  for (uint64_t b : patterns) {
    Node tree = realbits(realatom(fromPattern(b)));
    ASSERT_TRUE(realtest(tree));
    Text bytes = realread(tree);
    ASSERT_EQ(textleng(bytes), 8);
    uint64_t back;
    std::memcpy(&back, textdata(bytes), 8);
    EXPECT_EQ(back, b);
  }
}

// A byte tree over the given eight leaf nodes.
Node bytetree(std::vector<Node> leaf) {
  Node v = atomcstr("V");
  // The list is halved in place, 8 to 4 to 2 to 1. Writing leaf[i] never clobbers an unread entry,
  // because it reads only 2i and 2i+1, which are never below i. After n reaches 1, halving gives 0
  // and the loop ends.
  for (size_t n = 4; n >= 1; n /= 2)
    for (size_t i = 0; i < n; ++i) leaf[i] = appltwo(v, leaf[2 * i], leaf[2 * i + 1]);
  return leaf[0];
}

std::vector<Node> leafatoms(const char* letters) {
  std::vector<Node> out;
  // letters must hold at least eight characters, and each leaf becomes its own one-letter atom.
  for (int i = 0; i < 8; ++i) out.push_back(atomcstr(std::string(1, letters[i]).c_str()));
  return out;
}

TEST(Reals, ByteTrees) {
  // Leaves 0 and 7 are K, so bits 0 and 7 give 1 + 128 = 129.
  EXPECT_EQ(realwalk(bytetree(leafatoms("KHHHHHHK"))), 129);
  EXPECT_TRUE(realbyte(bytetree(leafatoms("HHHHHHHH"))));
  // Leaves are read by their first byte.
  std::vector<Node> odd = leafatoms("KHHHHHHH");
  odd[0] = atomcstr("Kx");
  EXPECT_TRUE(realbyte(bytetree(odd)));
  EXPECT_EQ(realwalk(bytetree(odd)), 1);

  std::vector<Node> pairleaf = leafatoms("KHHHHHHH"), numleaf = leafatoms("KHHHHHHH"),
                    otherleaf = leafatoms("KHHHHHHH");
  pairleaf[3] = applmake(atomcstr("K"), atomcstr("K"));
  numleaf[5] = atomcstr("1");
  otherleaf[7] = atomcstr("Z");
  // Each list spoils exactly one leaf, so realbyte answers false and realwalk aborts.
  for (auto* leaf : {&pairleaf, &numleaf, &otherleaf}) {
    EXPECT_FALSE(realbyte(bytetree(*leaf)));
    Node tree = bytetree(*leaf);
    ChildEnd end = runchild([&tree] { realwalk(tree); });
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/reals.cpp")) << end.err;
  }
  // A V-node whose head atom is another letter.
  Node h = atomcstr("H");
  Node w = appltwo(atomcstr("W"), h, h);
  Node v = atomcstr("V");
  Node t2 = appltwo(v, h, h);
  // All eight leaves are H, but one inner node has W as its head, which is enough to fail.
  Node bad = appltwo(v, appltwo(v, w, t2), appltwo(v, t2, t2));
  EXPECT_FALSE(realbyte(bad));
  // A lone atom is not a byte tree.
  EXPECT_FALSE(realbyte(atomcstr("K")));
}

TEST(Reals, RealTreeShape) {
  Node good = realbits(realatom(3.25));
  EXPECT_TRUE(realtest(good));
  EXPECT_FALSE(realtest(atomcstr("K")));
  // A single byte tree has 8 leaves, not 64, so it is not a real tree.
  EXPECT_FALSE(realtest(bytetree(leafatoms("KKKKKKKK"))));
  // Replace one leaf deep inside by an atom of another letter.
  std::vector<Node> bytes;
  // Only byte 6 gets a Q, in its last leaf; the eight bytes are then joined the same way bytetree
  // joins leaves.
  for (int i = 0; i < 8; ++i) bytes.push_back(bytetree(leafatoms(i == 6 ? "HHHHHHHQ" : "HHHHHHHH")));
  Node v = atomcstr("V");
  for (size_t n = 4; n >= 1; n /= 2)
    for (size_t i = 0; i < n; ++i) bytes[i] = appltwo(v, bytes[2 * i], bytes[2 * i + 1]);
  EXPECT_FALSE(realtest(bytes[0]));
}

}  // namespace
