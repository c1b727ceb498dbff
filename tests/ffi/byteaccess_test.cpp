// The byte-access rows called as the evaluator calls them: byte strings,
// which program text cannot yet write, who sees a write and who does not,
// the set of shared nodes around an unchecked write, and memory reads and
// writes on a buffer of the test's own.
#include "ffi/byteaccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/running.h"
#include "core/sharing.h"
#include "core/tables.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/nodemaps.h"
#include "values/reals.h"

using namespace ffikit;

namespace {

class ByteAccess : public ::testing::Test {
 protected:
  // The prelude's names in the definitions table, as during an evaluation.
  void SetUp() override { ASSERT_EQ(str(evaltext(txt("1"))), "1"); }
};

// The bytes of a byte string.
std::string bytes(const Node& b) { return str(blobtext(b)); }

// The result of the named built-in on these arguments: the printed value, or
// the bytes of a byte string between "(" and ")".
std::string run(const char* name, const std::vector<Node>& args) {
  Node r = callwith(named(name), args);
  if (atomtest(r.rec) && atombyts(r.rec)[0] == '(') return "(" + bytes(r) + ")";
  return show(r);
}

const std::string ones(8, '\xff');

TEST_F(ByteAccess, ByteStringReads) {
  struct {
    const char* name;
    Node container;
    Node offset;
    const char* shown;
  } const cases[] = {
      {"relh", blob("abc"), atom("0"), "97"},
      {"relh", blob("abc"), atom("2"), "99"},
      {"relh", blob("abc"), atom("01"), "99"},  // from the end
      {"relh", blob("abc"), atom("03"), "97"},
      {"relh", blob("abc"), atom("3"), "Z"},
      {"relh", blob("abc"), atom("04"), "Z"},
      {"reli", blob("abc"), atom("1"), "25442"},
      {"reli", blob("abc"), atom("2"), "Z"},
      {"reli", blob("abc"), atom("01"), "Z"},  // the element at 2 runs past the end
      {"relj", blob(std::string("\0\0\0\x80", 4)), atom("0"), "2147483648"},
      {"relk", blob(ones), atom("0"), "18446744073709551615"},  // never negative
      {"relh", blob(""), atom("0"), "Z"},
      {"relh", blob("abc"), atom("18446744073709551617"), "98"},  // 2^64 + 1 is 1
      {"relh", blob("abc"), atom("9223372036854775807"), "Z"},
      {"relh", blob("abc"), atom("09223372036854775808"), "Z"},
      {"relh", atom("[abc]"), atom("0"), "Z"},  // a text is no byte string
      {"relh", atom("5"), atom("0"), "Z"},
      {"relh", blob("abc"), realatom(0.0), "Z"},
      {"relh", blob("abc"), atom("[0]"), "Z"},
      {"rech", blob("abc"), atom("0"), "Z"},  // nor a byte string a text
      {"remh", blob("abc"), atom("0"), "97"},
      {"remh", blob("abc"), atom("01"), "98"},  // the sign dropped
      {"remk", blob(ones), atom("0"), "18446744073709551615"},
      // Outside what the unchecked row serves: "Z", nothing read.
      {"remh", blob("abc"), atom("3"), "Z"},
      {"remi", blob("abc"), atom("2"), "Z"},
      {"remh", blob("abc"), atom("09223372036854775808"), "Z"},
      {"remh", blob(""), atom("0"), "Z"},
      {"remh", atom("[abc]"), atom("0"), "Z"},
      {"remh", atom("(!)abc"), atom("0"), "Z"},  // a header that is no length
      {"relh", atom("(!)abc"), atom("0"), "Z"},
      {"remh", blob("abc"), realatom(0.0), "Z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(c.name, {c.container, c.offset}), c.shown) << c.name << " " << show(c.offset);
}

TEST_F(ByteAccess, ByteStringWrites) {
  struct {
    const char* name;
    std::string before;
    Node offset, value;
    std::string shown;
  } const cases[] = {
      {"rell", "abc", atom("0"), atom("65"), "(Abc)"},
      {"rell", "abc", atom("01"), atom("90"), "(abZ)"},
      {"rell", "abc", atom("0"), atom("01"), "(\xff" "bc)"},  // -1 is 255
      {"rell", "abc", atom("0"), atom("321"), "(Abc)"},
      {"relm", "abcd", atom("1"), atom("16961"), "(aABd)"},
      {"relo", "abcdefgh", atom("0"), atom("01"), "(" + ones + ")"},
      {"rell", "ab]", atom("0"), atom("91"), "([b])"},  // any bytes: no bracket rule
      {"rell", "abc", atom("3"), atom("65"), "Z"},
      {"rell", "abc", atom("04"), atom("65"), "Z"},
      {"rell", "", atom("0"), atom("65"), "Z"},
      {"rell", "abc", atom("0"), realatom(65.0), "Z"},
      {"rell", "abc", atom("[0]"), atom("65"), "Z"},
      {"reml", "abc", atom("0"), atom("01"), "(\x01" "bc)"},  // the sign dropped
      {"reml", "abc", atom("02"), atom("90"), "(abZ)"},
      {"remm", "abcd", atom("2"), atom("16961"), "(abAB)"},
      {"reml", "abc", atom("3"), atom("65"), "Z"},
      {"remm", "abc", atom("2"), atom("65"), "Z"},
      {"reml", "abc", atom("0"), atom("[A]"), "Z"},
  };
  for (const auto& c : cases) {
    // Sole-held, and held elsewhere too: the same answer either way.
    EXPECT_EQ(run(c.name, {blob(c.before), c.offset, c.value}), c.shown) << c.name << " " << show(c.offset);
    Node held = blob(c.before);
    EXPECT_EQ(run(c.name, {held, c.offset, c.value}), c.shown) << c.name << " " << show(c.offset);
  }
  for (const char* name : {"rell", "reml"}) EXPECT_EQ(run(name, {atom("[abc]"), atom("0"), atom("65")}), "Z");
}

// Who sees a write: nobody else for the checked rows, whether they wrote in
// place or on a copy, and whether they were refused; everybody for the
// unchecked rows.
TEST_F(ByteAccess, ACheckedWriteChangesNothingHeldElsewhere) {
  struct {
    const char* name;
    Node container;
    Node offset, value;
  } const cases[] = {
      {"recl", atom("[abc]"), atom("0"), atom("65")},
      {"recl", atom("[abc]"), atom("0"), atom("91")},  // refused: a bracket
      {"recl", atom("[abc]"), atom("3"), atom("65")},  // refused: past the end
      {"reco", atom("[abcdefgh]"), atom("0"), atom("01")},
      {"recl", applmake(atom("[ab]"), atom("[cd]")), atom("4"), atom("90")},
      {"rell", blob("abc"), atom("0"), atom("65")},
      {"rell", blob("abc"), atom("3"), atom("65")},
      {"relo", blob("abcdefgh"), atom("0"), atom("01")},
  };
  for (const auto& c : cases) {
    Node other = c.container;  // the second holder
    std::string before = show(other);
    Node result = callwith(named(c.name), {other, c.offset, c.value});
    EXPECT_EQ(show(other), before) << c.name;
    EXPECT_NE(result.rec, other.rec) << c.name;
  }
}

TEST_F(ByteAccess, ASoleHeldAtomIsWrittenInPlace) {
  struct {
    const char* name;
    Node container;
    Node offset, value;
    const char* after;
  } const cases[] = {
      {"recl", atom("[abc]"), atom("01"), atom("90"), "[abZ]"},
      {"recm", atom("[[]]"), atom("0"), atom("25185"), "[ab]"},
      {"rell", blob("abc"), atom("0"), atom("65"), "cape[Abc]"},
      {"relo", blob("abcdefgh"), atom("0"), atom("7523094288207667809"), "cape[abcdefgh]"},
  };
  // A container whose only other holder is the evaluator's list comes back
  // as the same record, changed.
  for (const auto& c : cases) {
    Node fresh = c.name[2] == 'c' ? atom(show(c.container)) : blob(bytes(c.container));
    NodeRec* where = fresh.rec;
    std::vector<Node> args = {std::move(fresh), c.offset, c.value};
    Node result = callwith(named(c.name), args);
    EXPECT_EQ(result.rec, where) << c.name;
    EXPECT_EQ(show(result), c.after) << c.name;
  }
  // A joined text is never an atom to write into: it is written out anew.
  std::vector<Node> joined = {applmake(atom("[ab]"), atom("[cd]")), atom("0"), atom("65")};
  Node result = callwith(named("recl"), joined);
  EXPECT_EQ(show(result), "[Ab[cd]]");
  EXPECT_EQ(show(joined[0]), "[ab][cd]");
  // A refused write leaves the sole-held atom as it was.
  std::vector<Node> refused = {atom("[abc]"), atom("0"), atom("93")};
  EXPECT_EQ(show(callwith(named("recl"), refused)), "Z");
  EXPECT_EQ(show(refused[0]), "[abc]");
}

TEST_F(ByteAccess, AnUncheckedWriteIsSeenByEveryHolder) {
  Node text = atom("[abc]");
  Node pair = applmake(atom("V"), text);
  Node result = callwith(named("redl"), {text, atom("01"), atom("90")});
  EXPECT_EQ(result.rec, text.rec);
  EXPECT_EQ(show(pair), "V[aZc]");
  Node b = blob("abc");
  Node again = callwith(named("reml"), {b, atom("0"), atom("01")});
  EXPECT_EQ(again.rec, b.rec);
  EXPECT_EQ(bytes(b), "\x01" "bc");
}

// NodeSet finds the shared nodes by a hash of their bytes; an unchecked
// write into one takes it out first, with every stored pair above it.
TEST_F(ByteAccess, AnUncheckedWriteKeepsTheSharedSetInOrder) {
  NodeSet& pool = nodepool();
  nodesetfree(pool);
  Node list = nodeshare(applmake(applmake(atom("J"), atom("[abc]")), applmake(atom("J"), atom("[abe]"))));
  Node near[] = {nodeshare(atom("[abd]")), nodeshare(atom("[abb]")), nodeshare(atom("[aaz]"))};
  Node text = nodeleft(list);
  text = noderght(text);  // the stored [abc]
  ASSERT_EQ(nodesetfind(pool, text), text.rec);
  Node result = callwith(named("redl"), {text, atom("2"), atom("122")});
  EXPECT_EQ(show(result), "[abz]");
  nodeseteach(pool, [&](NodeRec* r) {
    EXPECT_NE(r, text.rec);
    EXPECT_NE(r, list.rec);  // the list was stored under the old bytes
    // Every member is found by what it holds now.
    EXPECT_EQ(nodesetfind(pool, nodehold(r)), r) << show(nodehold(r));
  });
  for (const Node& n : near) EXPECT_EQ(nodesetfind(pool, n), n.rec) << show(n);
  // Sharing goes on over the new bytes.
  Node shared = nodeshare(atom("[abz]"));
  EXPECT_EQ(nodesetfind(pool, shared), shared.rec);
  nodesetfree(pool);
}

TEST_F(ByteAccess, MemoryAtAnAddress) {
  alignas(8) unsigned char buffer[16] = {};
  std::string at = std::to_string(reinterpret_cast<uintptr_t>(buffer) + 3);  // not aligned
  Node address = atom(at);
  struct {
    const char* name;
    std::vector<Node> args;
    const char* shown;
  } const steps[] = {
      {"refn", {address, atom("01")}, "I"},
      {"refh", {address}, "255"},
      {"refi", {address}, "65535"},
      {"refj", {address}, "4294967295"},
      {"refk", {address}, "4294967295"},  // the bytes after the four are 0
      {"refo", {address, atom("02")}, "I"},
      {"refk", {address}, "18446744073709551614"},
      {"refl", {address, atom("321")}, "I"},  // the low byte of 321
      {"refh", {address}, "65"},
      {"refm", {address, atom("18446744073709551617")}, "I"},  // 2^64 + 1 is 1
      {"refi", {address}, "1"},
      {"refl", {atom("[x]"), atom("1")}, "Z"},
      {"refl", {address, realatom(1.0)}, "Z"},
      {"refh", {atom("[x]")}, "Z"},
      {"refh", {realatom(1.0)}, "Z"},
  };
  for (const auto& s : steps) EXPECT_EQ(run(s.name, s.args), s.shown) << s.name;
  EXPECT_EQ(buffer[2], 0);  // nothing stored outside the elements
  EXPECT_EQ(buffer[11], 0);
  EXPECT_EQ(buffer[5], 0xff);
}

}  // namespace
