// What every built-in needs of its arguments, written once beside the
// argument reader: the unshared test, the integer readings and the
// headroom of a reference count.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builtins/callargs.h"
#include "core/prelude.h"
#include "core/tables.h"
#include "tests/support/textstr.h"
#include "values/node.h"

namespace {

Node atom(const std::string& s) { return atomfrom(txt(s)); }

// ((J K) rest), ((J H) rest) and so on: a numeral list of the given digits
// ending in tail.
Node numeral(const std::string& digits, Node tail) {
  for (size_t i = digits.size(); i-- > 0;) tail = appltwo(atom("J"), atom(std::string(1, digits[i])), std::move(tail));
  return tail;
}

class CallReading : public ::testing::Test {
 protected:
  void SetUp() override { combload(); }
  void TearDown() override { defsreset(); }
};

// The counts as the evaluator leaves them: it holds one reference to each
// argument for the call, which the test's handle stands for here.
TEST_F(CallReading, OnlyAnArgumentNothingElseReachesIsSole) {
  Node c = atom("[abc]");
  Node app = appltwo(atom("f"), c, atom("0"));
  {
    Node hold = app;  // a second holder of the application itself
    Node taken = app;
    CallArgs<2> args(taken);
    EXPECT_FALSE(args.sole(0));
  }
  {
    Node taken = app;
    nodedrop(app);
    CallArgs<2> args(taken);
    EXPECT_TRUE(args.sole(0));  // c: the pair, the test's handle, args
    EXPECT_FALSE(args.sole(1));  // 0: nothing else holds it, the count is 2
    // The same test asked of the argument alone, inside the current call.
    EXPECT_TRUE(callsole(args[0]));
    EXPECT_FALSE(callsole(atom("[abc]")));  // no argument of the call
    {
      Node inner = appltwo(atom("g"), atom("[x]"), atom("1"));
      CallArgs<2> nested(inner);
      EXPECT_FALSE(callsole(args[0]));  // not an argument of the current call
    }
    EXPECT_TRUE(callsole(args[0]));
  }
  // A pair of the spine held twice: a shared partial application (f c).
  Node part = applmake(atom("f"), c);
  Node twice = part;
  Node again = applmake(part, atom("0"));
  nodedrop(part);
  CallArgs<2> args(again);
  EXPECT_FALSE(args.sole(0));
  // Held by one more handle, the container itself is shared too.
  Node other = c;
  nodedrop(twice);
  EXPECT_FALSE(args.sole(0));
}

TEST_F(CallReading, IntegersReadModuloTwoToThe64AndCountsOnlyWhenTheyFit) {
  struct Row {
    std::string text;
    bool hint;
    int64_t word;
    bool fits;
  };
  const std::vector<Row> rows = {
      {"0", true, 0, true},
      {"K", true, 0, true},
      {"05", true, -5, true},
      {"9223372036854775807", true, INT64_MAX, true},
      {"9223372036854775808", true, INT64_MIN, false},
      {"09223372036854775808", true, INT64_MIN, false},
      {"09223372036854775807", true, -INT64_MAX, true},
      {"18446744073709551616", true, 0, false},
      {"18446744073709551617", true, 1, false},
      {"[5]", false, 0, false},
      {"004", false, 0, false},
      {"V", false, 0, false},
  };
  for (const Row& r : rows) {
    Node v = atom(r.text);
    int64_t w = 12345;
    EXPECT_EQ(callhint(v), r.hint) << r.text;
    EXPECT_EQ(callword(v, w), r.hint) << r.text;
    EXPECT_EQ(w, r.hint ? r.word : 12345) << r.text;
    if (r.hint) {
      CallCount c = callcount(v);
      EXPECT_EQ(c.fits, r.fits) << r.text;
      if (c.fits) {
        EXPECT_EQ(c.value, r.word) << r.text;
      }
    }
  }
  // Numeral lists: 4m + 3 for m, 4m + 1 for -m, digit 0 first.
  int64_t w;
  EXPECT_TRUE(callword(numeral("KHK", atom("K")), w));  // 1101 = 13 = 4*3 + 1
  EXPECT_EQ(w, -3);
  EXPECT_TRUE(callword(numeral("KK", atom("5")), w));  // 5 is 10111: 1011111 = 95
  EXPECT_EQ(w, 23);
  // A list that breaks off further in is no integer at all.
  EXPECT_FALSE(callhint(numeral("KQ", atom("K"))));
  EXPECT_FALSE(callhint(numeral("KK", atom("Q"))));
  EXPECT_FALSE(callhint(numeral("HK", atom("K"))));  // a fraction
}

TEST_F(CallReading, ACountNearItsLimitHasNoRoom) {
  Node x = atom("x");
  EXPECT_TRUE(callroom(x.rec));
  uint64_t head = x.rec->head;
  x.rec->head = (head & ~nodecountmask) | (nodecountmask - callslack);
  EXPECT_TRUE(callroom(x.rec));
  x.rec->head = (head & ~nodecountmask) | (nodecountmask - callslack + 1);
  EXPECT_FALSE(callroom(x.rec));
  x.rec->head = head;
}

}  // namespace
