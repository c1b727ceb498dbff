// The crossing of values into C parameters and of C results back, on
// stand-in built-ins made from the templates.
#include "ffi/crossing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/running.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"
#include "values/reals.h"
#include "values/vectors.h"

using namespace ffikit;

namespace {

class Crossing : public ::testing::Test {
 protected:
  // The prelude's names in the definitions table, as during an evaluation.
  void SetUp() override { ASSERT_EQ(str(evaltext(txt("1"))), "1"); }
};

// Stand-ins: each hands its argument back through the result it would give.
Node& echolong(Node& out, Node& app) {
  return crosscall<CLong>(out, app, [](int64_t v) { return longnumb(v); });
}
Node& echoulong(Node& out, Node& app) {
  return crosscall<CUlong>(out, app, [](uint64_t v) { return uintnumb(v); });
}
Node& echoint(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint v) { return longnumb(v); });
}
Node& echoreal(Node& out, Node& app) {
  return crosscall<CReal>(out, app, [](double v) { return realatom(v * 2); });
}
Node& truthbyte(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint c) { return crosstrue(c == 'A'); });
}

std::string run(BuiltinFn fn, Node v) { return show(callwith(fn, {std::move(v)})); }

// A numeral list of m >= 0: the digits of 4m + 3, lowest first, ending in "K".
Node numeral(uint64_t m) {
  std::vector<bool> digits;
  for (uint64_t b = 4 * m + 3; b > 1; b >>= 1) digits.push_back(b & 1);
  Node list = atomcstr("K");
  for (size_t i = digits.size(); i-- > 0;) list = applmake(applmake(atomcstr("J"), atomcstr(digits[i] ? "K" : "H")), list);
  return list;
}

TEST_F(Crossing, IntegersArriveAsTheirLow64Bits) {
  struct {
    BuiltinFn fn;
    const char* value;
    const char* shown;
  } const cases[] = {
      {echolong, "18446744073709551621", "5"},  // 2^64 + 5
      {echolong, "9223372036854775808", "09223372036854775808"},  // 2^63 is -2^63
      {echolong, "09223372036854775808", "09223372036854775808"},
      {echolong, "9223372036854775807", "9223372036854775807"},
      {echolong, "01", "01"},
      {echolong, "0", "0"},
      {echolong, "K", "0"},  // the numeral without digits
      {echoulong, "01", "1"},  // the sign dropped
      {echoulong, "09223372036854775808", "9223372036854775808"},
      {echoulong, "36893488147419103231", "18446744073709551615"},  // 2^65 - 1
      {echoint, "4294967361", "65"},  // 2^32 + 65
      {echoint, "4294967295", "01"},
      {echoint, "2147483648", "02147483648"},
      {truthbyte, "4294967361", "K"},
      {truthbyte, "66", "H"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.fn, atom(c.value)), c.shown) << c.value;
  EXPECT_EQ(run(echolong, numeral(6)), "6");
}

TEST_F(Crossing, AValueOfAnotherClassIsZ) {
  struct {
    BuiltinFn fn;
    Node value;
  } const cases[] = {
      {echolong, atom("001")},  // an exact binary fraction
      {echolong, realatom(1.0)},
      {echolong, atom("[1]")},
      {echolong, blob("1")},
      {echolong, atom("H")},
      {echolong, craynone(1)},
      {echolong, applmake(applmake(atomcstr("J"), atomcstr("H")), atomcstr("K"))},  // a fraction's numeral
      {echoreal, atom("1")},  // no integer where a real is asked for
      {echoreal, atom("[1]")},
      {echoint, realatom(65.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.fn, c.value), "Z") << show(c.value);
  EXPECT_EQ(run(echoreal, realatom(1.25)), show(realatom(2.5)));
}

// What a string parameter received, read while the call runs.
struct Seen {
  std::string bytes;  // up to the first 0 byte
  uintptr_t address = 0;
};
Seen seen;
Node& readcstr(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](CPtr p) {
    seen.address = reinterpret_cast<uintptr_t>(p.data);
    // An integer's address is only passed on, never read here.
    seen.bytes = p.hold.rec ? reinterpret_cast<const char*>(p.data) : "";
    return crossunit();
  });
}

TEST_F(Crossing, StringsAreTheBytesOfTheValueWhereTheyLie) {
  struct {
    Node value;
    const char* bytes;
  } const cases[] = {
      {atom("[abc]"), "[abc]"},  // a text with both its brackets
      {blob("abc"), "abc"},
      {blob(std::string("ab\0c", 4)), "ab"},  // a C string ends at the first 0
      {blob(""), ""},
      {applmake(atom("[ab]"), atom("[cd]")), "[ab[cd]]"},  // joined: written out for the call
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(readcstr, c.value), "I");
    EXPECT_EQ(seen.bytes, c.bytes) << show(c.value);
  }
  // A byte string's and a text's bytes are handed over where they lie.
  Node t = atom("[abc]");
  run(readcstr, t);
  EXPECT_EQ(seen.address, reinterpret_cast<uintptr_t>(atombyts(t.rec)));
  Node b = blob("xyz");
  run(readcstr, b);
  EXPECT_EQ(seen.address, reinterpret_cast<uintptr_t>(atombyts(b.rec) + 3));
  // An integer is the address itself.
  EXPECT_EQ(run(readcstr, atom("4096")), "I");
  EXPECT_EQ(seen.address, 4096u);
  EXPECT_EQ(run(readcstr, atom("01")), "I");
  EXPECT_EQ(seen.address, ~uintptr_t{0});
  for (Node wrong : {realatom(1.0), atom("001"), atom("K"), craynone(0)}) EXPECT_EQ(run(readcstr, wrong), "Z");
}

TEST_F(Crossing, AJoinedTextStaysWrittenOutUntilTheCallReturns) {
  Node joined = applmake(atom("[ab]"), applmake(atom("[cd]"), atom("[ef]")));
  EXPECT_EQ(run([](Node& out, Node& app) -> Node& {
                  return crosscall<CText>(out, app, [](CPtr p) {
                    // Nothing else holds the written-out atom: freeing it
                    // before the call ends would show here, under the
                    // address sanitizer too.
                    EXPECT_EQ(nodecount(p.hold.rec), 1u);
                    EXPECT_STREQ(reinterpret_cast<const char*>(p.data), "[ab[cd[ef]]]");
                    return crossunit();
                  });
                },
                joined),
            "I");
  EXPECT_EQ(show(joined), "([ab] [cd][ef])");  // the argument itself is still the joined pieces
}

// A parameter class that logs every test it makes.
std::vector<std::string> tested;
int calls = 0;
struct Spy {
  static bool test(const Node& v) {
    tested.push_back(show(v));
    return CLong::test(v);
  }
  static int64_t take(const Node& v) { return CLong::take(v); }
};
Node& spythree(Node& out, Node& app) {
  return crosscall<Spy, Spy, Spy>(out, app, [](int64_t a, int64_t b, int64_t c) {
    ++calls;
    return longnumb(a * 100 + b * 10 + c);
  });
}

TEST_F(Crossing, TheFirstFailingArgumentEndsTheCallWithNothingCalled) {
  struct {
    std::vector<std::string> args;
    const char* shown;
    std::vector<std::string> tested;
    int calls;
  } const cases[] = {
      {{"1", "2", "3"}, "123", {"1", "2", "3"}, 1},
      {{"[x]", "[y]", "3"}, "Z", {"[x]"}, 0},  // the first of two wrong ones
      {{"1", "[y]", "3"}, "Z", {"1", "[y]"}, 0},
      {{"1", "2", "[z]"}, "Z", {"1", "2", "[z]"}, 0},  // only the last: no call
  };
  for (const auto& c : cases) {
    tested.clear();
    calls = 0;
    std::vector<Node> args;
    for (const std::string& a : c.args) args.push_back(atom(a));
    EXPECT_EQ(show(callwith(spythree, args)), c.shown);
    EXPECT_EQ(tested, c.tested);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(Crossing, ConstantsOfOneValueAreOneFunction) {
  // The registry's rows of the constants: two of value 1 are the one
  // function, the one of value 0 is another.
  EXPECT_EQ(named("ai_passive"), &crossconst<1>);
  EXPECT_EQ(named("sock_stream"), &crossconst<1>);
  EXPECT_EQ(named("af_unspec"), &crossconst<0>);
  EXPECT_NE(named("af_unspec"), named("sock_stream"));
  Node app = atomcstr("rand_max");
  NodeRec* name = app.rec;
  noderaise(name);
  Node out = nodenone();
  EXPECT_EQ(show(crossconst<32767>(out, app)), "32767");
  EXPECT_EQ(nodecount(name), 1u);  // the name atom, which is the application, released
  nodefree(name);
}

TEST_F(Crossing, OnlyIntegersTextsAndByteStringsHaveBytes) {
  abortline([] { valucptr(realatom(1.0)); }, "ffi/crossing.cpp");
}

}  // namespace
