// Lists a million elements long through every built-in that walks a list a
// program builds: each walks on explicit stacks, never native recursion in
// the depth of the list, and builds its result once, in linear time. The
// sanitizer build runs these as well, where a deep native recursion would
// overflow its smaller stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "builtins/indexed.h"
#include "builtins/numconv.h"
#include "builtins/relations.h"
#include "builtins/textconv.h"
#include "core/prelude.h"
#include "core/tables.h"
#include "tests/support/builtincall.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/node.h"
#include "values/numerals.h"
#include "values/printer.h"
#include "values/texts.h"

namespace {

constexpr int64_t million = 1000000;

Node atom(const std::string& s) { return atomfrom(txt(s)); }
std::string show(Node n) { return str(nodeshow(std::move(n))); }
Node cell(Node a, Node b) { return appltwo(atom("J"), std::move(a), std::move(b)); }

// The byte term of c: cells of depth three over the leaves "I" (1) and
// "H" (0), the leftmost leaf the lowest bit.
Node byteterm(unsigned char c) {
  Node leaf[8];
  for (int i = 0; i < 8; ++i) leaf[i] = atom((c >> i) & 1 ? "I" : "H");
  return cell(cell(cell(leaf[0], leaf[1]), cell(leaf[2], leaf[3])), cell(cell(leaf[4], leaf[5]), cell(leaf[6], leaf[7])));
}

Node unfolded(Node list) { return applmake(applmake(atom("V"), applmake(atom("X"), atom("J"))), std::move(list)); }

class LongLists : public ::testing::Test {
 protected:
  void SetUp() override { combload(); }
  void TearDown() override { defsreset(); }
};

TEST_F(LongLists, ByteListsDeepOnEitherSide) {
  Node a = byteterm('a'), b = byteterm('b');
  Node right = atom("K"), left = atom("K");
  for (int64_t i = 0; i < million; ++i) {
    right = cell(i % 2 ? b : a, std::move(right));
    left = cell(std::move(left), i % 2 ? b : a);
  }
  std::string ba, ab;
  for (int64_t i = 0; i < million / 2; ++i) ba += "ba", ab += "ab";
  EXPECT_EQ(str(blobtext(builtincall(init, "init", std::move(right)))), ba);
  EXPECT_EQ(str(blobtext(builtincall(init, "init", std::move(left)))), ab);
}

TEST_F(LongLists, ByteListsBuiltBySharingAreWalkedOncePerNode) {
  // Each level holds the one below twice: 2^20 bytes from 21 cells.
  Node list = byteterm('x');
  for (int i = 0; i < 20; ++i) list = cell(list, list);
  EXPECT_EQ(str(blobtext(builtincall(init, "init", list))), std::string(size_t{1} << 20, 'x'));
  // 2^60 bytes would pass the size cap; 2^60 empty lists give none, at once.
  Node huge = list, empty = cell(atom("K"), atom("K"));
  for (int i = 0; i < 40; ++i) huge = cell(huge, huge);
  for (int i = 0; i < 60; ++i) empty = cell(empty, empty);
  EXPECT_EQ(show(builtincall(init, "init", huge)), "Z");
  EXPECT_EQ(show(builtincall(init, "init", empty)), "cape[]");
}

TEST_F(LongLists, UnfoldedTextsLongAndDeep) {
  std::string flat(million, 'q'), deep;
  for (int64_t i = 0; i < million; ++i) deep += '[';
  deep += "x";
  for (int64_t i = 0; i < million; ++i) deep += ']';
  for (const std::string& body : {flat, deep}) {
    Node text = brakwrap(txt(body));
    Node back = builtincall(zits, "zits", unfolded(braklist(text)));
    EXPECT_EQ(str(atomtext(back)), "[" + body + "]");
  }
}

TEST_F(LongLists, NumeralsBothWays) {
  // 10^6 digits "K" and "H" in turn, ending in "K": lits walks them, lots
  // rebuilds the cells and comes back to the same numeral.
  Node list = atom("K");
  for (int64_t i = 0; i < million; ++i) list = cell(atom(i % 2 ? "H" : "K"), std::move(list));
  Node number = builtincall(lits, "lits", list);
  EXPECT_EQ(str(bitstext(listbits(list))), str(atomtext(number)));
  Node again = builtincall(lots, "lots", number);
  EXPECT_EQ(nodecmpr(again, list), 0);
  Node rebuilt = builtincall(lots, "lots", list);
  EXPECT_EQ(nodecmpr(rebuilt, list), 0);
  // A broken cell at the very end: lits answers K, lots Z.
  Node broken = cell(atom("Q"), atom("K"));
  for (int64_t i = 0; i < million; ++i) broken = cell(atom("K"), std::move(broken));
  EXPECT_EQ(show(builtincall(lits, "lits", broken)), "K");
  EXPECT_EQ(show(builtincall(lots, "lots", broken)), "Z");
}

TEST_F(LongLists, TextsRebuiltAsPairsAndBytesAsNumerals) {
  std::string body = "a";
  for (int64_t i = 0; i < million; ++i) body += "[x]";
  Node pairs = builtincall(lots, "lots", brakwrap(txt(body)));
  EXPECT_EQ(str(brakbody(pairs)), body);
  // 125000 bytes of 255 are a numeral of a million digits and the end.
  Node numeral = builtincall(lots, "lots", blobmake(txt(std::string(million / 8, static_cast<char>(0xff)))));
  int64_t cells = 0;
  for (const NodeRec* r = numeral.rec; !atomtest(r); r = rghtrec(r)) ++cells;
  EXPECT_EQ(cells, million);
}

TEST_F(LongLists, PrintedAsText) {
  Node list = atom("K");
  for (int64_t i = 0; i < million; ++i) list = cell(atom("1"), std::move(list));
  std::string shown = show(list);
  EXPECT_EQ(str(atomtext(builtincall(lisp, "lisp", std::move(list)))), "[" + shown + "]");
}

}  // namespace
