#include "values/node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "values/intarith.h"
#include "values/nodecells.h"
#include "values/nodemaps.h"
#include "values/nodeset.h"
#include "values/recstore.h"
#include "values/texts.h"
#include "tests/support/child.h"
#include "tests/support/ownerpaths.h"
#include "tests/support/textstr.h"

namespace {

Node atom(const std::string& s) { return atomfrom(txt(s)); }

// A vector atom: byte 10, then n slot pointers, each holding one reference.
Node vectorof(std::initializer_list<Node> items) {
  NodeRec* r = atomraw(1 + 8 * items.size());
  atombyts(r)[0] = 10;
  size_t i = 0;
  for (const Node& item : items) {
    Node held = item;
    NodeRec* slot = nodegive(held);
    std::memcpy(atombyts(r) + 1 + 8 * i++, &slot, sizeof slot);
  }
  nodesetleng(r, items.size());
  return nodehold(r);
}

TEST(Node, AtomsWrittenWithoutClearingShowOnlyTheirBytesAtEveryLength) {
  // The builders that write a payload into memory they did not clear (the
  // integer drivers' results, atoms from a text, joined texts with room and
  // without), at every length through the two size classes and a few limbs
  // of decimal digits, and around a page, each in memory just given up by
  // an atom of its size written full of other bytes: the bytes written,
  // the size recorded, the 0 behind them, and the order of an atom of the
  // same bytes.
  std::vector<int64_t> sizes;
  for (int64_t n = 1; n <= 80; ++n) sizes.push_back(n);
  for (int64_t n = 4090; n <= 4100; ++n) sizes.push_back(n);
  auto dirty = [](int64_t n) {
    Node junk = atom(std::string(static_cast<size_t>(n), '9'));
    std::memset(atombyts(junk.rec), '9', static_cast<size_t>(atomroom(junk.rec)) + 1);
  };
  auto check = [](const Node& made, const std::string& want, const std::string& where) {
    ASSERT_EQ(str(atomtext(made)), want) << where;
    ASSERT_EQ(atomsize(made), static_cast<int64_t>(want.size())) << where;
    ASSERT_EQ(nodeleng(made.rec), want.size()) << where;
    ASSERT_EQ(atombyts(made.rec)[want.size()], 0) << where;
    ASSERT_EQ(nodecmpr(made, atom(want)), 0) << where;
  };
  for (int64_t n : sizes) {
    std::string digits(static_cast<size_t>(n), '1');
    for (int64_t i = 0; i < n; ++i) digits[static_cast<size_t>(i)] = static_cast<char>('1' + (i * 5 + 3) % 9);
    for (bool nega : {false, true}) {
      std::string want = nega ? "0" + digits.substr(1) : digits;
      if (want == "0") continue;
      Node one = atom("1"), operand = atom(want);
      dirty(n);
      check(multhint(operand, one), want, "product " + want);
    }
    dirty(n);
    check(atom(digits), digits, "atom " + digits);
    for (bool roomy : {false, true})
      for (int64_t na = 0; na <= n - 2; na += n < 100 ? 1 : 1 + n / 8) {
        std::string body(static_cast<size_t>(n - 2), 'k');
        for (int64_t i = 0; i < n - 2; ++i) body[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(body.data());
        dirty(n);
        check(brakjoin(p, na, p + na, n - 2 - na, roomy), "[" + body + "]", "join " + std::to_string(na) + " " + body);
      }
  }
}

// Past the bound of one value that tests and fuzzing set (recmost), every
// maker of an atom refuses it before it is made, and nothing is held; at
// the bound, and beside it the spare room of an atom that has it, is made.
TEST(Node, AnAtomPastTheBoundOfOneValueIsRefused) {
  constexpr size_t most = 4096;
  recmost = most;
  uint64_t before = recstore.held;
  const std::function<Node(size_t)> makers[] = {
      [](size_t n) { return nodehold(atomraw(n)); },
      [](size_t n) {
        Node r = nodehold(atomspace(n));
        std::memset(atombyts(r.rec), '7', n);
        return r;
      },
      [](size_t n) {
        Node r = nodehold(atomopen(n, n));
        atombyts(r.rec)[0] = '[';
        std::memset(atombyts(r.rec) + 1, 'a', n - 1);
        atomsized(r.rec, n);
        return r;
      },
      [](size_t n) { return atomfrom(txt(std::string(n, '7'))); },
  };
  for (const auto& make : makers) {
    EXPECT_THROW(make(most + 1), std::bad_alloc);
    EXPECT_EQ(recstore.held, before);
    recrenew();
    EXPECT_GE(atomroom(make(most).rec), static_cast<int64_t>(most));
  }
  recmost = 0;
  EXPECT_GE(atomroom(nodehold(atomraw(most + 1)).rec), static_cast<int64_t>(most + 1));
}

TEST(Node, HeaderOfNewRecords) {
  Node a = atomcstr("abc");
  EXPECT_EQ(a.rec->head, nodeatombit | 1);
  Node p = applmake(atomcstr("f"), atomcstr("x"));
  EXPECT_EQ(p.rec->head, 1u);
  EXPECT_EQ(nodeleng(atomcstr("12345").rec), 5u);
  EXPECT_EQ(nodeleng(atomcstr("[ab]").rec), 4u);
  EXPECT_EQ(nodeleng(atomcstr("name").rec), 0u);
  NodeRec* bare = atommake("x");
  EXPECT_EQ(nodecount(bare), 0u);  // the handle that adopts it counts the first reference
  Node held = nodehold(bare);
  EXPECT_EQ(nodecount(bare), 1u);
  nodefree(nullptr);
  // A one-byte atom made from its byte is the one made from its text.
  for (char c : {'K', 'H', '7', '['}) {
    const char text[2] = {c, 0};
    Node byte = atombyte(static_cast<unsigned char>(c)), cstr = atomcstr(text);
    EXPECT_EQ(byte.rec->head, cstr.rec->head) << c;
    EXPECT_EQ(nodeorder(byte.rec, cstr.rec), 0) << c;
  }
}

TEST(Node, PayloadsReachAsFarAsTheirFirstByteSays) {
  std::string inner("\0z", 2);
  struct Row {
    std::string payload;
    int64_t size;
    std::string text;
  } rows[] = {
      {"[a" + inner + "]", 5, "[a" + inner + "]"},
      {" 1234" + inner + "xy", 9, " 1234" + inner + "xy"},
      {"()", 2, "()"},
      {"(a)" + inner.substr(0, 1), 4, "(a)" + inner.substr(0, 1)},
      {"(b)xy", 5, "(b)xy"},
      {"(b)" + inner + "tail", 5, "(b)" + inner},
      {"ab" + inner, 2, "ab"},
      {"12" + inner, 4, "12" + inner},  // a number: its length field (4) reaches past the 0
      {"", 0, ""},
  };
  for (const Row& r : rows) {
    Node a = atom(r.payload);
    EXPECT_EQ(atomsize(a), r.size) << r.payload;
    EXPECT_EQ(str(atomtext(a)), r.text) << r.payload;
  }
  Node v = vectorof({atomcstr("a")});
  EXPECT_EQ(atomsize(v), 9);
  EXPECT_EQ(atomchar(v), 10);
  Node empty = atomvoid();
  EXPECT_EQ(atomchar(empty), 0);
  EXPECT_EQ(textleng(atomtext(empty)), 0);
  Node pair = applmake(atomcstr("f"), atomcstr("x"));
  EXPECT_EQ(atomchar(pair), 0);
  EXPECT_EQ(textleng(atomtext(pair)), 0);
  EXPECT_EQ(atomsize(pair), 0);
  EXPECT_EQ(pairtest(pair), 1);
  EXPECT_EQ(pairtest(empty), 0);
}

TEST(Node, StructuralOrder) {
  Node f = atomcstr("a");
  struct Row {
    Node a, b;
    int order;
  } rows[] = {
      {atomcstr("K"), atomcstr("KK"), 1},
      {atomcstr("a"), atomcstr("b"), 1},
      {atom("\xc8"), atom("\x64"), -1},
      {atomcstr("zzz"), applmake(atomcstr("a"), atomcstr("a")), 1},
      {applmake(atomcstr("a"), atomcstr("a")), atomcstr("a"), -1},
      {applmake(atomcstr("a"), atomcstr("b")), applmake(atomcstr("a"), atomcstr("c")), 1},
      {applmake(atomcstr("b"), atomcstr("a")), applmake(atomcstr("a"), atomcstr("c")), -1},
      {appltwo(atomcstr("a"), atomcstr("b"), atomcstr("c")), appltwo(atomcstr("a"), atomcstr("b"), atomcstr("c")), 0},
      {atom(std::string("(b)\0x", 5)), atom(std::string("(b)\0y", 5)), 1},
      {vectorof({f}), vectorof({f}), 0},
      {atomvoid(), atomcstr("a"), 1},
  };
  for (Row& r : rows) {
    EXPECT_EQ(nodecmpr(r.a, r.b), r.order) << str(atomtext(r.a));
    EXPECT_EQ(nodecmpr(r.b, r.a), -r.order) << str(atomtext(r.a));
    EXPECT_EQ(nodecount(r.a.rec), 1u);  // the comparison released what it took
  }
  Node same = applmake(atomcstr("x"), atomcstr("y"));
  EXPECT_EQ(nodecmpr(same, same), 0);
}

TEST(Node, HandleOperations) {
  Node a = atomcstr("a");
  Node none = nodenone();
  EXPECT_EQ(nodecopy(none).rec, nullptr);
  Node b = nodecopy(a);
  EXPECT_EQ(nodecount(a.rec), 2u);
  nodeassign(b, b);
  EXPECT_EQ(nodecount(a.rec), 2u);
  nodedrop(b);
  EXPECT_EQ(b.rec, nullptr);
  EXPECT_EQ(nodecount(a.rec), 1u);
  Node p = applone(a, atomcstr("x"));
  Node left = nodeleft(p);
  EXPECT_EQ(left.rec, a.rec);
  EXPECT_EQ(str(atomtext(noderght(p))), "x");
  Node three = applthree(atomcstr("f"), atomcstr("x"), atomcstr("y"), atomcstr("z"));
  EXPECT_EQ(str(atomtext(noderght(nodeleft(nodeleft(three))))), "x");
  Node kept = applkeep(a, a, a);
  EXPECT_EQ(nodecount(a.rec), 6u);  // a, left, p's child and kept's three
}

TEST(Node, ChecksEachNameTheirOwnLine) {
  std::function<void()> cases[] = {
      [] { Node n = nodenone(); nodedrop(n); },
      [] { Node t = nodenone(); nodeassign(t, atomcstr("a")); },
      [] { Node t = atomcstr("a"); Node s = nodenone(); nodeassign(t, s); },
      [] { nodeleft(atomcstr("a")); },
      [] { noderght(atomcstr("a")); },
      [] { atomcstr(nullptr); },
      [] {
        Node a = atomcstr("a");
        a.rec->head |= nodecountmask;  // as if 2^30 - 1 references were held
        Node one_more = a;
      },
  };
  std::set<std::string> lines;
  for (auto& body : cases) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, ".cpp") || assertline(end.err, "values/node.h")) << end.err;
    lines.insert(end.err);
  }
  EXPECT_EQ(lines.size(), std::size(cases));
}

TEST(Node, VectorSlotsAreReleasedWithTheVector) {
  Node item = atomcstr("item");
  {
    Node v = vectorof({item, item, atomcstr("other")});
    EXPECT_EQ(nodecount(item.rec), 3u);
  }
  EXPECT_EQ(nodecount(item.rec), 1u);
  NodeRec* r = atomraw(1 + 16);  // null slots are skipped
  atombyts(r)[0] = 10;
  nodesetleng(r, 2);
  { Node v = nodehold(r); }
}

// Releases of terms whose parts are held elsewhere or shared within: every
// record whose last reference goes is freed once, the rest keep theirs.
TEST(Node, ReleasesFreeWhatNoOneElseHolds) {
  struct Case {
    const char* what;
    std::function<Node(const Node& held)> make;
  };
  const Case cases[] = {
      {"a spine of arguments held elsewhere",
       [](const Node& held) { return appltwo(atomcstr("f"), held, held); }},
      {"a spine over an argument no one else holds",
       [](const Node& held) { return appltwo(atomcstr("f"), atomcstr("9"), held); }},
      {"an argument shared with the function part's term",
       [](const Node& held) {
         Node x = applmake(held, atomcstr("x"));
         return applmake(applmake(atomcstr("K"), x), x);
       }},
      {"a function part shared with the argument's term",
       [](const Node& held) {
         Node f = applmake(atomcstr("g"), held);
         return applmake(f, applmake(f, held));
       }},
      {"a vector among the arguments", [](const Node& held) { return appltwo(held, vectorof({held}), held); }},
  };
  for (const Case& c : cases) {
    uint64_t before = recstore.held;
    Node held = applmake(atomcstr("h"), atomcstr("1"));
    Node term = c.make(held);
    term = nodenone();
    EXPECT_EQ(nodecount(held.rec), 1u) << c.what;
    held = nodenone();
    EXPECT_EQ(recstore.held, before) << c.what;
  }
}

// A list of n cells ((J i) rest) ending in "K".
Node longlist(int n) {
  Node list = atomcstr("K");
  Node j = atomcstr("J");
  for (int i = 0; i < n; ++i) list = applmake(applmake(j, atomcstr("H")), static_cast<Node&&>(list));
  return list;
}

TEST(Node, DeepStructuresAreComparedAndReleasedWithoutRecursion) {
  constexpr int n = 1000000;
  Node a = longlist(n);
  Node b = longlist(n);
  EXPECT_EQ(nodecmpr(a, b), 0);
  Node spine = atomcstr("f");
  Node arg = atomcstr("x");
  for (int i = 0; i < n; ++i) spine = applmake(static_cast<Node&&>(spine), arg);
  Node spine2 = atomcstr("f");
  for (int i = 0; i < n; ++i) spine2 = applmake(static_cast<Node&&>(spine2), i == 0 ? atomcstr("y") : arg);
  EXPECT_EQ(nodecmpr(spine, spine2), 1);
  spine = atomvoid();
  spine2 = atomvoid();
  EXPECT_EQ(nodecount(arg.rec), 1u);
  Node nest = atomcstr("end");
  for (int i = 0; i < 100000; ++i) nest = vectorof({nest});
}

TEST(Node, CellListsHoldOneReferencePerCell) {
  Node a = atomcstr("a");
  NodeCells list;
  cellpushnode(list, a);
  frntpushnode(list, a);
  EXPECT_EQ(nodecount(a.rec), 3u);
  EXPECT_EQ(celltailnode(list).rec, a.rec);
  Node popped = cellpullnode(list);
  EXPECT_EQ(nodecount(a.rec), 3u);  // moved from the cell to the handle
  popped = atomvoid();
  cellpushnode(list, a);
  cellfree(list);
  EXPECT_EQ(nodecount(a.rec), 1u);
  EXPECT_TRUE(cellnone(list));
}

TEST(Node, ContainersOfNodesReleaseThemOnEveryPath) {
  Node held = atomcstr("held");
  auto count = [&] { return uint64_t{nodecount(held.rec)}; };
  ownerpaths<NodeCells>(
      [&] {
        NodeCells l;
        for (int i = 0; i < 3; ++i) cellpushnode(l, held);
        return l;
      },
      count);
  ownerpaths<NodeMap>(
      [&] {
        NodeMap m;
        for (const char* k : {"a", "b"}) mapnodeput(m, textcstr(k)) = held;
        return m;
      },
      count);
  ownerpaths<NodeSet>(
      [&] {
        NodeSet s;
        nodesetput(s, held);
        nodesetput(s, applmake(held, held));
        return s;
      },
      count);
}

}  // namespace
