#include "values/nodeset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/textstr.h"

namespace {

Node pair(const char* f, const char* x) { return applmake(atomcstr(f), atomcstr(x)); }

TEST(NodeSet, EqualNodesAreOneMemberHoldingTheLatestGivenNode) {
  NodeSet s;
  Node first = pair("f", "x");
  Node second = pair("f", "x");
  nodesetput(s, first);
  EXPECT_EQ(nodecount(first.rec), 2u);
  nodesetput(s, atomcstr("a"));
  nodesetput(s, pair("f", "y"));
  nodesetput(s, second);
  EXPECT_EQ(nodesetsize(s), 3u);
  EXPECT_EQ(nodecount(first.rec), 1u);
  EXPECT_EQ(nodecount(second.rec), 2u);
  EXPECT_EQ(nodesetfind(s, pair("f", "x")), second.rec);
  EXPECT_EQ(nodesetfind(s, atomcstr("f")), nullptr);
  EXPECT_EQ(nodesetfind(s, pair("x", "f")), nullptr);  // the children's order counts
  nodeseterase(s, second.rec);
  EXPECT_EQ(nodecount(second.rec), 1u);
  EXPECT_EQ(nodesetfind(s, second), nullptr);
  nodesetfree(s);
  EXPECT_EQ(nodesetsize(s), 0u);
}

TEST(NodeSet, AtomsAreTheirPayloadBytes) {
  NodeSet s;
  // Inner 0 bytes of a text and of a byte string count; atoms that agree
  // up to the shorter one's end differ.
  using namespace std::string_literals;
  const std::vector<std::string> payloads = {"K", "KK", "[a\0b]"s, "[a\0c]"s, "(c)x\0y"s, "(c)x\0z"s, "", "12345678", "123456789"};
  for (const std::string& p : payloads) nodesetput(s, atomfrom(txt(p)));
  EXPECT_EQ(nodesetsize(s), payloads.size());
  for (const std::string& p : payloads) {
    NodeRec* found = nodesetfind(s, atomfrom(txt(p)));
    ASSERT_NE(found, nullptr) << p;
    EXPECT_EQ(str(atomtext(nodehold(found))), p);
  }
}

TEST(NodeSet, ManyMembersComeAndGo) {
  // Enough members to grow the tables several times, and erasures that
  // move the slots after them back.
  NodeSet s;
  std::vector<Node> kept;
  for (int i = 0; i < 5000; ++i) {
    kept.push_back(applmake(atomcstr("f"), atomfrom(txt(std::to_string(i)))));
    nodesetput(s, kept.back());
  }
  for (int i = 0; i < 5000; i += 2) nodeseterase(s, kept[static_cast<size_t>(i)].rec);
  EXPECT_EQ(nodesetsize(s), 2500u);
  for (int i = 0; i < 5000; ++i) {
    NodeRec* found = nodesetfind(s, applmake(atomcstr("f"), atomfrom(txt(std::to_string(i)))));
    EXPECT_EQ(found, i % 2 ? kept[static_cast<size_t>(i)].rec : nullptr) << i;
  }
  size_t seen = 0;
  nodeseteach(s, [&](NodeRec* r) { seen += nodecount(r) == 2; });
  EXPECT_EQ(seen, 2500u);
}

// Members whose number's last digit is even.
bool evenmember(NodeRec* r) {
  const NodeRec* n = rghtrec(r);
  return (atombyts(n)[atomsizerec(n) - 1] - '0') % 2 == 0;
}

TEST(NodeSet, MembersAddedManyAtOnceAreFoundByRecordAndKeptOrErased) {
  // Members added without a look-up wait to be placed in the table by
  // record until one is needed; the first look-up places thousands at
  // once, and more added after it are still waiting when the set keeps
  // the even ones.
  NodeSet s;
  std::vector<Node> held;
  auto add = [&](int from, int to) {
    nodesetroom(s, static_cast<size_t>(to - from));
    for (int i = from; i < to; ++i) {
      held.push_back(applmake(atomcstr("f"), atomfrom(txt(std::to_string(i)))));
      FormMemo memo;
      nodesetadd(s, formhash(s, memo, held.back().rec), held.back());
    }
  };
  add(0, 5000);
  for (const Node& n : held) ASSERT_EQ(nodesetfind(s, n), n.rec);
  add(5000, 8000);
  EXPECT_EQ(nodesetsize(s), 8000u);
  nodesetkeep(s, evenmember);
  EXPECT_EQ(nodesetsize(s), 4000u);
  for (int i = 0; i < 8000; ++i) {
    const Node& n = held[static_cast<size_t>(i)];
    bool even = i % 2 == 0;
    EXPECT_EQ(nodecount(n.rec), even ? 2u : 1u) << i;
    EXPECT_EQ(nodesetfind(s, applmake(atomcstr("f"), atomfrom(txt(std::to_string(i))))), even ? n.rec : nullptr) << i;
  }
  for (int i = 0; i < 8000; i += 4) nodeseterase(s, held[static_cast<size_t>(i)].rec);
  EXPECT_EQ(nodesetsize(s), 2000u);
  EXPECT_EQ(nodesetfind(s, held[2]), held[2].rec);
  EXPECT_EQ(nodesetfind(s, held[4]), nullptr);
}

TEST(NodeSet, TermsWithSharedPartsAreHashedOncePerRecord) {
  // A term of 2^60 paths over 61 records: found and stored at once.
  Node t = atomcstr("x");
  for (int i = 0; i < 60; ++i) t = applmake(t, t);
  NodeSet s;
  nodesetput(s, t);
  EXPECT_EQ(nodesetfind(s, t), t.rec);
  FormMemo memo;
  EXPECT_EQ(formhash(s, memo, t.rec), formhash(s, memo, t.rec));
}

}  // namespace
