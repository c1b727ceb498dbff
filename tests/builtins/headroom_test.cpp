// A reference count near the largest the node header holds: every built-in
// that would keep or answer one more reference to that node answers "Z",
// and the count is as it was after the call. A program can raise one count
// without spending memory (leak, again and again), so this must not end in
// the count's assertion.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "builtins/arithmetic.h"
#include "builtins/callargs.h"
#include "builtins/indexed.h"
#include "builtins/memory.h"
#include "builtins/numconv.h"
#include "builtins/shapes.h"
#include "builtins/textconv.h"
#include "core/prelude.h"
#include "core/tables.h"
#include "tests/support/builtincall.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/printer.h"
#include "values/reals.h"
#include "values/vectors.h"

namespace {

Node atom(const std::string& s) { return atomfrom(txt(s)); }
std::string show(Node n) { return str(nodeshow(std::move(n))); }

// Sets the count of r to the most that still leaves no room, for as long
// as it lives, and puts the true count back after.
class NearLimit {
 public:
  explicit NearLimit(const Node& n) : rec(n.rec), real(nodecount(n.rec)) { set(nodecountmask - callslack + 1); }
  ~NearLimit() {
    EXPECT_EQ(nodecount(rec), nodecountmask - callslack + 1);  // every reference taken was given back
    set(real);
  }
  NearLimit(const NearLimit&) = delete;
  NearLimit& operator=(const NearLimit&) = delete;

 private:
  void set(uint64_t count) { rec->head = (rec->head & ~nodecountmask) | count; }
  NodeRec* rec;
  uint64_t real;
};

class Headroom : public ::testing::Test {
 protected:
  void SetUp() override { combload(); }
  void TearDown() override { defsreset(); }
};

struct Row {
  const char* what;
  Node full;                     // the node whose count is near its limit
  std::function<Node()> call;    // a built-in that would take one more
};

TEST_F(Headroom, EveryBuiltinThatWouldTakeOneMoreReferenceAnswersZ) {
  Node text = atom("[abc]"), blob = blobmake(txt("ab")), dubl = realatom(1.5), slot = atom("[s]");
  Node vector = crayplus(craynone(0), slot), integer = atom("5"), half = atom("[b]"), part = atom("7");
  Node lazy = applmake(atom("[a]"), half);
  Node tree = applmake(applmake(atom("V"), applmake(atom("X"), atom("J"))), appltwo(atom("J"), part, atom("K")));
  Node jk = applmake(atom("J"), atom("K"));
  Node list = applmake(jk, atom("K"));  // the integer 0 as a numeral
  Node keep = vector;  // held twice, the vector is never changed in place
  const Row rows[] = {
      {"leak", text, [&] { return builtincall(leak, "leak", text); }},
      {"real of a real", dubl, [&] { return builtincall(real, "real", dubl); }},
      {"init of a byte string", blob, [&] { return builtincall(init, "init", blob); }},
      {"zits of a text", text, [&] { return builtincall(zits, "zits", text); }},
      {"wave of an integer", integer, [&] { return builtincall(wave, "wave", integer); }},
      {"look of a slot", slot, [&] { return builtincall(look, "look", vector, atom("0")); }},
      {"rght of a joined text", half, [&] { return builtincall(rght, "rght", lazy); }},
      {"wave of a joined text", half, [&] { return builtincall(wave, "wave", lazy); }},
      {"left of a tree", part, [&] { return builtincall(left, "left", tree); }},
      {"lots keeps the digit pairs", jk, [&] { return builtincall(lots, "lots", list); }},
      {"cork stores a value", text, [&] { return builtincall(cork, "cork", vector, atom("0"), text); }},
      {"cork copies the slots", slot, [&] { return builtincall(cork, "cork", vector, atom("0"), atom("1")); }},
      {"trim shares the slots", slot, [&] { return builtincall(trim, "trim", vector, atom("0"), atom("1")); }},
      {"a vector repeated", slot, [&] { return builtincall(mult, "mult", vector, atom("2")); }},
      {"a vector cut", slot, [&] { return builtincall(dash, "dash", vector, atom("0")); }},
  };
  for (const Row& r : rows) {
    NearLimit near(r.full);
    EXPECT_EQ(show(r.call()), "Z") << r.what;
  }
  // With room, each does its work.
  EXPECT_EQ(show(builtincall(trim, "trim", vector, atom("0"), atom("1"))), "(/ cray [s])");
  EXPECT_EQ(show(builtincall(lots, "lots", list)), "JKK");
}

TEST_F(Headroom, BondAndTheSharedEmptyVector) {
  Node x = atom("[kept]");
  Node address = builtincall(leak, "leak", x);
  EXPECT_TRUE(leakgave(x.rec));
  {
    NearLimit near(x);
    EXPECT_EQ(show(builtincall(bond, "bond", address)), "Z");
  }
  EXPECT_EQ(builtincall(bond, "bond", address).rec, x.rec);

  Node empty = builtincall(cray, "cray");
  {
    NearLimit near(empty);
    EXPECT_EQ(show(builtincall(cray, "cray")), "Z");
  }
  EXPECT_EQ(builtincall(cray, "cray").rec, empty.rec);
}

}  // namespace
