// The arithmetic operators and the relation, identity and kind built-ins,
// called as the evaluator calls them: on a saturated application, with the
// result read back as printed program text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "builtins/arithmetic.h"
#include "builtins/joins.h"
#include "builtins/relations.h"
#include "core/prelude.h"
#include "core/tables.h"
#include "foundation/halting.h"
#include "foundation/text.h"
#include "tests/support/buglines.h"
#include "tests/support/builtincall.h"
#include "values/blobs.h"
#include "values/bytenames.h"
#include "values/kinds.h"
#include "values/node.h"
#include "values/printer.h"
#include "values/reals.h"
#include "values/texts.h"
#include "values/vectors.h"
#include "tests/support/textstr.h"

namespace {

// Helpers that turn test data into values and back: atom reads a text as an atom, blob as a byte
// string, real wraps a double, and show prints a value as program text, the form every expectation
// below is written in.
Node atom(const std::string& s) { return atomfrom(txt(s)); }
Node blob(const std::string& s) { return blobmake(txt(s)); }
Node real(double d) { return realatom(d); }
std::string show(Node n) { return str(nodeshow(std::move(n))); }

// A vector of the given values, in slot order.
Node vect(std::vector<Node> slots) {
  // craynone(0) is a vector with no slots, and each crayplus adds one slot at the end, so slot i
  // holds slots[i]. The holes case further down shows that craynone(n) starts with n empty slots.
  Node v = craynone(0);
  for (Node& s : slots) v = crayplus(v, s);
  return v;
}
// The decimal atoms 0 to n-1 in slot order; ints(2) is the two-slot vector [0, 1].
Node ints(int64_t n) {
  std::vector<Node> s;
  for (int64_t i = 0; i < n; ++i) s.push_back(atom(std::to_string(i)));
  return vect(std::move(s));
}

// The numeral list of a small integer m: digits of 4m + 3 (or 4|m| + 1),
// lowest first, ending in "K".
Node numeral(int64_t m) {
  // The low two bits of b are 11 for m >= 0 and 01 for m < 0. The loop drops b's top 1 bit. For m
  // = 5, b = 23 = 10111, so digits = 1,1,1,0 and the list is K K K H, then K. For m = 0, b = 3 and
  // the list is K, then K.
  uint64_t b = m >= 0 ? 4 * static_cast<uint64_t>(m) + 3 : 4 * static_cast<uint64_t>(-m) + 1;
  std::vector<int> digits;
  for (; b > 1; b >>= 1) digits.push_back(b & 1);
  Node list = atom("K");
  // Counting i down from the last digit builds the list from its tail, so digits[0], the lowest
  // bit, ends up in the head cell.
  for (size_t i = digits.size(); i-- > 0;) list = applmake(applmake(atom("J"), atom(digits[i] ? "K" : "H")), list);
  return list;
}

// The built-in fn on x and y, as the evaluator calls it.
Node call2(BuiltinFn fn, const std::string& name, Node x, Node y) {
  return builtincall(fn, name.c_str(), std::move(x), std::move(y));
}
Node call1(BuiltinFn fn, const std::string& name, Node x) { return builtincall(fn, name.c_str(), std::move(x)); }

// The function and its name travel together: builtincall gets the name for the call, and failing
// rows print it.
struct Op {
  BuiltinFn fn;
  const char* name;
};
const Op opplus{plus, "plus"}, opdash{dash, "dash"}, opmult{mult, "mult"}, opover{over, "over"},
    opcent{cent, "cent"}, oppowa{powa, "powa"};

// Both overloads answer printed text. The string overload reads x and y as atoms, so "07" reaches
// the operator as the atom 07, not as a number parsed here.
std::string run(const Op& op, Node x, Node y) { return show(call2(op.fn, op.name, std::move(x), std::move(y))); }
std::string run(const Op& op, const std::string& x, const std::string& y) { return run(op, atom(x), atom(y)); }

// The prelude's letters must be defined for the class cache of the list
// forms and the truth atoms.
class Operators : public ::testing::Test {
 protected:
  void SetUp() override { combload(); }
  // Each test starts from combload and ends with defsreset, so no definitions from one test reach
  // the next.
  void TearDown() override { defsreset(); }
};
// Relations shares the Operators setup; the separate fixture only groups the relation tests under
// their own name.
class Relations : public Operators {};

// One operator call: the operator, the texts of both operand atoms, and the expected printed
// answer.
struct Row {
  const Op* op;
  const char* x;
  const char* y;
  const char* want;
};

TEST_F(Operators, IntegersAndFractionsByTheSignRules) {
  // Rows are read as the group comments say. A leading 0 marks a negative integer: cent 07 3 is 2
  // because -7 = 3 * -3 + 2, and over 07 2 is 04 because -3.5 floors to -4. A zero divisor answers
  // Z.
  const Row rows[] = {
      // remainder: never negative
      {&opcent, "7", "3", "1"}, {&opcent, "07", "3", "2"}, {&opcent, "7", "03", "2"}, {&opcent, "07", "03", "1"},
      {&opcent, "0", "03", "0"}, {&opcent, "7", "0", "Z"}, {&opcent, "6", "03", "0"},
      // quotient: toward minus infinity
      {&opover, "7", "2", "3"}, {&opover, "07", "2", "04"}, {&opover, "7", "02", "04"}, {&opover, "07", "02", "3"},
      {&opover, "7", "0", "Z"},
      // power
      {&oppowa, "2", "10", "1024"}, {&oppowa, "02", "3", "08"}, {&oppowa, "02", "2", "4"}, {&oppowa, "2", "0", "1"},
      {&oppowa, "0", "0", "1"}, {&oppowa, "2", "01", "0"},
      {&opplus, "99999999999999999999", "1", "100000000000000000000"}, {&opdash, "3", "5", "02"},
      {&opmult, "012", "12", "0144"},
      // fractions: "004" is two, "002" one half, "001" one, "00" zero
      {&oppowa, "004", "01", "002"}, {&oppowa, "004", "0", "001"}, {&oppowa, "002", "01", "Z"},
      {&oppowa, "002", "0", "001"}, {&oppowa, "00", "0", "001"}, {&oppowa, "004", "3", "0064"},
      {&opover, "004", "004", "Z"}, {&opover, "004", "00", "Z"}, {&oppowa, "004", "004", "Z"},
      {&opplus, "1", "004", "005"}, {&opdash, "004", "2", "00"}, {&opmult, "3", "002", "003"},
      {&opcent, "00", "004", "00"}, {&opcent, "004", "00", "Z"}, {&opcent, "7", "004", "001"},
      {&opover, "1", "004", "real[5.000000e-01]"}, {&oppowa, "4", "002", "real[2.000000e+00]"},
  };
  // The trailing message names the operator and both operands, so a failing row can be found in
  // the table.
  for (const Row& r : rows) EXPECT_EQ(run(*r.op, r.x, r.y), r.want) << r.op->name << " " << r.x << " " << r.y;
}

TEST_F(Operators, FractionPowerIsRepeatedProduct) {
  // For each base, p runs through base^1 to base^7 by valumult, and powa with the exponent n must
  // print the same as p. Powers of these bases must therefore equal repeated products.
  for (const char* base : {"003", "0011", "0003", "00005"}) {
    Node p = atom(base);
    for (int n = 1; n <= 7; ++n) {
      EXPECT_EQ(run(oppowa, atom(base), atom(std::to_string(n))), show(p)) << base << "^" << n;
      p = valumult(p, atom(base));
    }
  }
  // The base -1 keeps its sign by the exponent's parity, whatever its size.
  Node minusone = valudash(atom("00"), atom("001"));
  // Both sides are built by valudash, so the expected -1 needs no hand-written printed form. The
  // exponent ends in 1, so it is odd.
  EXPECT_EQ(run(oppowa, minusone, atom("1000000000000000000000001")), show(valudash(atom("00"), atom("001"))));
  EXPECT_EQ(run(oppowa, minusone, atom("1000000000000000000000000")), "001");
}

TEST_F(Operators, NumeralListsComputeByValue) {
  // Numeral lists count by their value: numeral(5) + 7 gives 12, and -5 - 3 gives 08, which is -8.
  EXPECT_EQ(run(opplus, numeral(5), atom("7")), "12");
  EXPECT_EQ(run(opdash, numeral(-5), numeral(3)), "08");
  EXPECT_EQ(run(opplus, numeral(1), real(0.5)), "real[1.500000e+00]");
  EXPECT_EQ(run(opcent, numeral(-7), atom("3")), "2");
  EXPECT_EQ(run(oppowa, atom("004"), numeral(2)), "0016");
  // A numeral list also works as a cut count. numeral(-1) drops one byte from the end, like the
  // atom 01 in the text cuts below.
  EXPECT_EQ(run(opdash, atom("[abc]"), numeral(-1)), "[ab]");
  // The rank of numeral(-5) is 2, the same as the rank of the atom 05 in TypeAndRank, so rank here
  // goes by the value and not by the list's cells.
  EXPECT_EQ(show(valurank(numeral(-5))), "2");
}

TEST_F(Operators, RealsFollowIeee) {
  EXPECT_EQ(run(opplus, atom("1"), real(0.5)), "real[1.500000e+00]");
  EXPECT_EQ(run(opover, real(1), real(0)), "real[inf]");
  EXPECT_EQ(run(opover, real(-1), real(0)), "real[-inf]");
  // 0/0 and 5 cent 0 on reals give NaN. NaN is the only double unequal to itself, so q != q is the
  // test.
  double q = realdubl(call2(over, "over", real(0), real(0)));
  EXPECT_NE(q, q);
  double r = realdubl(call2(cent, "cent", real(5), real(0)));
  EXPECT_NE(r, r);
  EXPECT_EQ(run(opcent, real(7.5), atom("2")), "real[1.500000e+00]");
  EXPECT_EQ(run(oppowa, real(2), atom("004")), "real[4.000000e+00]");
  // A fraction beyond a double's range becomes the NaN 0x7FF9000000000000.
  Node huge = valupowa(atom("004"), atom("2000"));
  Node sum = call2(plus, "plus", std::move(huge), real(1));
  // realpatt reads the raw 64-bit pattern of the real, which is the only way to tell one NaN from
  // another.
  EXPECT_EQ(realpatt(sum), 0x7FF9000000000000ULL);
}

// Every operator against every pairing of kinds: the kind of the answer, or
// Z. Rows are x's kind, columns y's, both in the order a e i k o u w.
TEST_F(Operators, KindPairingsFollowTheRuleOrder) {
  // One sample per kind letter. The default 'w' is the atom K, and its row and column are Z in
  // every table.
  auto sample = [](char k) -> Node {
    switch (k) {
      case 'a':
        return blob("ab");
      case 'e':
        return real(1.5);
      case 'i':
        return atom("2");
      case 'k':
        return ints(2);
      case 'o':
        return atom("004");
      case 'u':
        return atom("[ab]");
      default:
        return atom("K");
    }
  };
  const std::string kinds = "aeikouw";
  struct Table {
    const Op* op;
    const char* rows[7];
  };
  // Each string is one row, for x of kind kinds[i]; its character j is the expected kind for y of
  // kinds[j]. For plus, row i is aeiZouZ: 2 with a byte string gives a, 2 with 1.5 gives e, 2 with
  // 2 gives i, and 2 with a vector gives Z.
  const Table tables[] = {
      {&opplus, {"aaaZaaZ", "aeeZeuZ", "aeiZouZ", "ZZZkZZZ", "aeoZouZ", "auuZuuZ", "ZZZZZZZ"}},
      {&opdash, {"ZZaZZZZ", "ZeeZeZZ", "ZeiZoZZ", "ZZkZZZZ", "ZeoZoZZ", "ZZuZZuZ", "ZZZZZZZ"}},
      {&opmult, {"ZZaZZZZ", "ZeeZeZZ", "aeikouZ", "ZZkZZZZ", "ZeoZoZZ", "ZZuZZZZ", "ZZZZZZZ"}},
      {&opover, {"ZZZZZZZ", "ZeeZeZZ", "ZeiZeZZ", "kkkkkkZ", "ZeeZZZZ", "ZZZZZZZ", "ZZZZZZZ"}},
      {&opcent, {"ZZZkZZZ", "ZeekeZZ", "ZeikoZZ", "ZZZkZZZ", "ZeokoZZ", "ZZZkZZZ", "ZZZZZZZ"}},
      {&oppowa, {"ZZZZZZZ", "ZeeZeZZ", "ZeiZeZZ", "kkkkkkZ", "ZeoZZZZ", "ZZZZZZZ", "ZZZZZZZ"}},
  };
  for (const Table& t : tables) {
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 7; ++j) {
        Node got = call2(t.op->fn, t.op->name, sample(kinds[i]), sample(kinds[j]));
        // An answer counts as Z only if it is an atom printing as Z. Any other answer is read by
        // valukind, and show runs only on atoms.
        char kind = atomtest(got.rec) && show(got) == "Z" ? 'Z' : valukind(got);
        EXPECT_EQ(kind, t.rows[i][j]) << t.op->name << " " << kinds[i] << " " << kinds[j];
      }
    }
  }
}

TEST_F(Operators, WrongKindsAnswerZ) {
  for (const Op* op : {&opplus, &opdash, &opmult, &opover, &opcent, &oppowa}) {
    for (const char* w : {"K", "H", "Z", "I", "f"}) {
      EXPECT_EQ(run(*op, atom(w), atom("1")), "Z") << op->name << w;
      EXPECT_EQ(run(*op, atom("1"), atom(w)), "Z") << op->name << w;
      EXPECT_EQ(run(*op, ints(1), atom(w)), "Z") << op->name << w;
    }
  }
  // Each of these pairings is a Z cell of the kind table above, checked here with other values of
  // the same kinds.
  EXPECT_EQ(run(opcent, ints(2), atom("1")), "Z");
  EXPECT_EQ(run(opdash, ints(2), atom("004")), "Z");
  EXPECT_EQ(run(opdash, ints(2), real(0.5)), "Z");
  EXPECT_EQ(run(opmult, real(0.5), ints(2)), "Z");
  EXPECT_EQ(run(opover, atom("1"), ints(2)), "Z");
}

TEST_F(Operators, CutsOfTextsByteStringsAndVectors) {
  // For texts, a positive count drops bytes from the front (1 leaves [bc]) and a negative one
  // drops them from the back, the reverse of the vector cuts below. A count equal to the length
  // leaves [], one past it answers Z, and so does a count beyond a machine word.
  const std::pair<const char*, const char*> texts[] = {{"1", "[bc]"}, {"01", "[ab]"}, {"0", "[abc]"}, {"3", "[]"},
                                                       {"03", "[]"},  {"4", "Z"},     {"04", "Z"},   {"99999999999999999999999", "Z"}};
  for (auto [n, want] : texts) EXPECT_EQ(run(opdash, atom("[abc]"), atom(n)), want) << n;
  EXPECT_EQ(run(opdash, blob("abc"), atom("1")), "cape[bc]");
  EXPECT_EQ(run(opdash, blob("abc"), atom("01")), "cape[ab]");
  // Cutting all three bytes leaves an empty byte string, checked as the text () through atomtext.
  EXPECT_EQ(str(atomtext(call2(dash, "dash", blob("abc"), atom("3")))), "()");
  EXPECT_EQ(run(opdash, blob("abc"), atom("4")), "Z");
  // A lazy text is written out by the cut.
  Node lazy = valudash(atom("[ab]"), atom("[cd]"));
  // The lazy join's body is ab[cd], with the second text kept as one bracketed element, so
  // dropping one byte leaves [b[cd]].
  EXPECT_EQ(run(opdash, lazy, atom("1")), "[b[cd]]");

  // Vectors: a positive count cuts at the end, a negative one at the start.
  Node v = vect({atom("10"), atom("11"), atom("12")});
  Node keep01 = call2(dash, "dash", v, atom("1"));
  ASSERT_EQ(craysize(keep01.rec), 2);
  EXPECT_EQ(show(crayslot(keep01, 0)), "10");
  EXPECT_EQ(show(crayslot(keep01, 1)), "11");
  Node keep12 = call2(dash, "dash", v, atom("01"));
  ASSERT_EQ(craysize(keep12.rec), 2);
  EXPECT_EQ(show(crayslot(keep12, 0)), "11");
  EXPECT_EQ(show(crayslot(keep12, 1)), "12");
  // A cut of the whole length leaves no slots, and a cut of 0 keeps all three.
  EXPECT_EQ(craysize(call2(dash, "dash", v, atom("3")).rec), 0);
  EXPECT_EQ(craysize(call2(dash, "dash", v, atom("0")).rec), 3);
  EXPECT_EQ(run(opdash, v, atom("4")), "Z");
  EXPECT_EQ(run(opdash, v, atom("99999999999999999999999")), "Z");
  // An empty slot stays empty.
  Node holes = crayplus(craynone(2), atom("7"));
  Node cut = call2(dash, "dash", holes, atom("01"));
  EXPECT_EQ(crayraw(cut.rec, 0), nullptr);
  EXPECT_EQ(show(crayslot(cut, 1)), "7");
}

TEST_F(Operators, RepetitionsAndJoins) {
  // Text repetition works with the count on either side, a negative count answers Z, and plus
  // appends a number as its printed text, so 05 stays 05.
  const Row rows[] = {
      {&opmult, "[ab]", "3", "[ababab]"}, {&opmult, "3", "[ab]", "[ababab]"}, {&opmult, "[ab]", "0", "[]"},
      {&opmult, "[ab]", "01", "Z"},       {&opmult, "[]", "5", "[]"},         {&opmult, "[ab]", "1", "[ab]"},
      {&opmult, "[ab]", "5", "[ababababab]"},
      {&opplus, "[a]", "[b]", "[ab]"},    {&opplus, "[a]", "5", "[a5]"},      {&opplus, "5", "[a]", "[5a]"},
      {&opplus, "[a]", "05", "[a05]"},    {&opplus, "[a]", "004", "[a004]"},  {&opplus, "[]", "[]", "[]"},
      {&opmult, "[a]", "[b]", "Z"},       {&opover, "[a]", "[b]", "Z"},       {&opcent, "[a]", "[b]", "Z"},
      {&oppowa, "[a]", "[b]", "Z"},
  };
  for (const Row& r : rows) EXPECT_EQ(run(*r.op, r.x, r.y), r.want) << r.op->name << " " << r.x << " " << r.y;
  EXPECT_EQ(run(opplus, atom("[a]"), real(1.5)), "[a1.500000e+00]");
  EXPECT_EQ(run(opplus, blob("a"), atom("[b]")), "cape[ab]");
  EXPECT_EQ(run(opplus, atom("[b]"), blob("a")), "cape[ba]");
  EXPECT_EQ(run(opplus, blob("a"), atom("05")), "cape[a05]");
  // The expectation is the printed form of the wanted blob, so the test needs no literal for how
  // the NUL byte and ] print.
  EXPECT_EQ(run(opplus, blob(std::string("a\0b", 3)), blob("]")), show(blob(std::string("a\0b]", 4))));
  EXPECT_EQ(run(opmult, blob("xy"), atom("2")), "cape[xyxy]");
  // Zero repetitions of a blob give the empty byte string, read as ().
  EXPECT_EQ(str(atomtext(call2(mult, "mult", atom("0"), blob("xy")))), "()");
  EXPECT_EQ(run(opmult, blob("xy"), atom("03")), "Z");
  for (const Op* op : {&opmult, &opover, &opcent, &oppowa}) EXPECT_EQ(run(*op, blob("a"), blob("b")), "Z");

  Node two = vect({atom("1"), atom("2")});
  // Vector repetition repeats the slots in order, 1 2 1 2 1 2, with the count on either side.
  Node six = call2(mult, "mult", two, atom("3"));
  ASSERT_EQ(craysize(six.rec), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(show(crayslot(six, i)), i % 2 ? "2" : "1");
  EXPECT_EQ(craysize(call2(mult, "mult", atom("3"), two).rec), 6);
  EXPECT_EQ(craysize(call2(mult, "mult", two, atom("0")).rec), 0);
  EXPECT_EQ(run(opmult, two, atom("01")), "Z");
  // An empty vector repeated any number of times stays empty, even with a count too large for a
  // machine word.
  EXPECT_EQ(craysize(call2(mult, "mult", ints(0), atom("99999999999999999999999")).rec), 0);
}

TEST_F(Operators, LazyTextJoinAddsOneElement) {
  // dash on two texts gives a non-atom of kind u whose body holds the second text with its
  // brackets. The rank counts the body's bytes, so a[b] gives 4.
  Node joined = call2(dash, "dash", atom("[a]"), atom("[b]"));
  EXPECT_FALSE(atomtest(joined.rec));
  EXPECT_EQ(valukind(joined), 'u');
  EXPECT_EQ(str(brakbody(joined)), "a[b]");
  EXPECT_EQ(show(valurank(joined)), "4");
  // A byte's name added lazily is written as the byte itself.
  Node named = call2(dash, "dash", atom("[a]"), atomfrom(bytename('b')));
  // The byte's name is written as the one byte b, so the body is ab and its rank is 2.
  EXPECT_EQ(str(brakbody(named)), "ab");
  EXPECT_EQ(show(valurank(named)), "2");
  EXPECT_EQ(zitsleng(named), 2);
  // Deep and shared lazy texts are measured without native recursion.
  Node deep = atom("[x]");
  // Each of the 200000 joins adds one byte to the one in [x], giving 200001.
  for (int i = 0; i < 200000; ++i) deep = valudash(deep, atomfrom(bytename('y')));
  EXPECT_EQ(zitsleng(deep), 200001);
  Node wide = atom("[ab]");
  // Each step joins wide to itself, so a body of L bytes becomes 2L + 2 bytes, from the copy plus
  // its brackets. Starting at 2 this gives 2^(k+2) - 2 after k steps, which is the rank checked
  // below for k = 60.
  for (int i = 0; i < 60; ++i) wide = valudash(wide, wide);
  EXPECT_EQ(run(opplus, wide, atom("[c]")), "Z");  // far beyond the join limit
  EXPECT_EQ(run(opmult, atom("[c]"), atom("3000000000")), "Z");
  EXPECT_EQ(run(opmult, wide, atom("1")), "Z");
  EXPECT_EQ(run(opdash, wide, atom("1")), "Z");
  EXPECT_EQ(show(valurank(wide)), std::to_string((int64_t{1} << 62) - 2));
}

TEST_F(Operators, VectorAppendsAndJoins) {
  Node two = vect({atom("1"), atom("2")});
  Node last = call2(over, "over", two, atom("[t]"));
  ASSERT_EQ(craysize(last.rec), 3);
  EXPECT_EQ(show(crayslot(last, 2)), "[t]");
  Node first = call2(cent, "cent", atom("[t]"), two);
  ASSERT_EQ(craysize(first.rec), 3);
  EXPECT_EQ(show(crayslot(first, 0)), "[t]");
  EXPECT_EQ(show(call2(powa, "powa", two, atom("9"))), show(call2(over, "over", two, atom("9"))));
  Node nested = call2(over, "over", two, two);
  ASSERT_EQ(craysize(nested.rec), 3);
  EXPECT_EQ(crayraw(nested.rec, 2), two.rec);  // stored whole, not spread
  EXPECT_EQ(craysize(call2(plus, "plus", two, two).rec), 4);
  EXPECT_EQ(run(opplus, two, atom("1")), "Z");
  EXPECT_EQ(run(opplus, atom("1"), two), "Z");
  EXPECT_EQ(run(opplus, two, atom("[t]")), "Z");
  EXPECT_EQ(run(opover, two, atom("f")), "Z");

  // The slot limit, on vectors that share one value in every slot.
  Node full = call2(mult, "mult", vect({atom("1")}), atom(std::to_string(craymost)));
  ASSERT_EQ(craysize(full.rec), craymost);
  EXPECT_EQ(run(opover, full, atom("1")), "Z");
  EXPECT_EQ(run(opcent, atom("1"), full), "Z");
  EXPECT_EQ(run(opplus, full, vect({atom("1")})), "Z");
  // Two slots repeated 2^25 times, 2^26 slots, answer Z with the count on either side.
  EXPECT_EQ(run(opmult, ints(2), atom(std::to_string(int64_t{1} << 25))), "Z");
  EXPECT_EQ(run(opmult, atom(std::to_string(int64_t{1} << 25)), ints(2)), "Z");
}

// "At once" is a bound on work, not on time: with the stop flag set and a
// catcher armed, a kernel that reaches a block of work (haltspan steps, or
// haltbytes of fresh memory: foundation/halting.h) gives up with HaltStop,
// which fails the row. An answer found from the sizes alone reaches none.
TEST_F(Operators, HugeResultsAnswerZAtOnce) {
  struct Flag {
    // The constructor sets the stop flag and the destructor clears it, so the flag is cleared when
    // the test leaves, even after a failed expectation.
    Flag() { evalhalt.store(true); }
    ~Flag() { evalhalt.store(false); }
  } flag;
  // The catcher stays armed for the whole test, so a kernel that works through a block throws
  // HaltStop.
  HaltArms armed(true);
  // atonce turns a HaltStop from body into a failure naming the row, instead of letting it end the
  // test.
  auto atonce = [](auto&& body, const std::string& what) {
    try {
      body();
    } catch (const HaltStop&) {
      ADD_FAILURE() << what << ": worked through a whole block";
    }
  };
  // Each answer follows from the sizes alone: 1 and 0 to any power stay put, 01 to a power follows
  // the exponent's parity (odd 01, even 1), [] repeated stays [], and the rest would be too large
  // and answer Z.
  const Row rows[] = {
      {&oppowa, "2", "1000000000000", "Z"},    {&oppowa, "02", "99999999999999999999999", "Z"},
      {&oppowa, "1", "99999999999999999999999", "1"}, {&oppowa, "01", "99999999999999999999999", "01"},
      {&oppowa, "01", "99999999999999999999998", "1"}, {&oppowa, "0", "99999999999999999999999", "0"},
      {&oppowa, "004", "100000000000", "Z"},   {&oppowa, "004", "0100000000000", "Z"},
      {&oppowa, "004", "576460752303423488", "Z"}, {&oppowa, "003", "10000000000000", "Z"},
      {&oppowa, "001", "99999999999999999999999", "001"}, {&oppowa, "00", "99999999999999999999999", "00"},
      {&opmult, "[ab]", "99999999999999999999999", "Z"}, {&opmult, "[]", "99999999999999999999999", "[]"},
      {&opmult, "[ab]", "099999999999999999999999", "Z"},
  };
  // The row text is built once, used in the expectation's message and passed to atonce as its
  // name.
  for (const Row& r : rows) {
    std::string what = std::string(r.op->name) + " " + r.x + " " + r.y;
    atonce([&] { EXPECT_EQ(run(*r.op, r.x, r.y), r.want) << what; }, what);
  }
  // The remainder of two fractions does not divide step by step.
  atonce([] { EXPECT_EQ(show(valucent(valupowa(atom("004"), atom("100")), atom("003"))), "001"); }, "cent");
}

TEST_F(Operators, BrokenNumeralsAnswerZ) {
  // A list that begins as an integer but ends in a wrong tail, and one with
  // a digit other than K or H further in.
  Node badtail = applmake(applmake(atom("J"), atom("K")), atom("Q"));
  Node baddigit = applmake(applmake(atom("J"), atom("K")), applmake(applmake(atom("J"), atom("Q")), atom("K")));
  // A list whose first digit is H and whose tail is the wrong atom Q.
  Node badfrac = applmake(applmake(atom("J"), atom("H")), atom("Q"));
  for (Node* bad : {&badtail, &baddigit, &badfrac}) {
    for (const Op* op : {&opplus, &opdash, &opmult, &opover, &opcent, &oppowa}) {
      EXPECT_EQ(run(*op, *bad, atom("3")), "Z") << op->name;
      EXPECT_EQ(run(*op, atom("3"), *bad), "Z") << op->name;
      EXPECT_EQ(run(*op, real(1), *bad), "Z") << op->name;
    }
    EXPECT_EQ(run(opplus, atom("[a]"), *bad), "Z");
    EXPECT_EQ(run(opplus, blob("a"), *bad), "Z");
    // A broken list has no rank, unlike numeral(-5) above.
    EXPECT_EQ(show(valurank(*bad)), "Z");
  }
  // A broken list is also refused where it stands as a count: in a text cut or repetition, as an
  // exponent, and in a vector cut.
  EXPECT_EQ(run(opdash, atom("[abc]"), badtail), "Z");
  EXPECT_EQ(run(opmult, atom("[abc]"), badtail), "Z");
  EXPECT_EQ(run(oppowa, atom("004"), badtail), "Z");
  EXPECT_EQ(run(opdash, ints(2), badtail), "Z");
}

TEST_F(Operators, DecimalAtomsWithOtherBytesAnswerZ) {
  // Such atoms only come from raw memory writes; short ones miss the
  // machine-word path, long ones are refused by the reading itself.
  const char* spoilt[] = {"1a", "0a", "12:", "123456789012345678901234567890/", "9999999999999999999999999999999999999 "};
  for (const char* bad : spoilt) {
    for (const Op* op : {&opplus, &opdash, &opmult, &opover, &opcent, &oppowa}) {
      EXPECT_EQ(run(*op, bad, "3"), "Z") << op->name << " " << bad;
      EXPECT_EQ(run(*op, "3", bad), "Z") << op->name << " " << bad;
      EXPECT_EQ(run(*op, "123456789012345678901234567890", bad), "Z") << op->name << " " << bad;
      // The other operand here is a numeral list, not an atom.
      EXPECT_EQ(run(*op, atom(bad), numeral(5)), "Z") << op->name << " " << bad;
    }
  }
}

TEST_F(Operators, FractionSumsWriteTheirBugLines) {
  // buglines runs the lambda and keeps both its answer and the lines the sums write while it runs.
  BugRun got = buglines([] {
    std::string a = show(valuplus(atom("004"), atom("004")));
    std::string b = show(valuplus(atom("1"), atom("004")));
    std::string c = show(valudash(atom("004"), atom("002")));
    std::string d = show(valuplus(valudash(atom("00"), atom("004")), atom("002")));
    return a + " " + b + " " + c + " " + d;
  });
  // The four sums write five lines in all, and both the answers and the exact lines, in order, are
  // fixed here.
  EXPECT_EQ(got.answer, "0016 005 003 0001");
  EXPECT_EQ(got.lines, "jjaa11\njjaa11\njjaa10\njjaa10\njjaa01\n");
}

// ---- Relations, identity and kinds ----

std::string rel(BuiltinFn fn, const char* name, Node x, Node y) { return show(call2(fn, name, std::move(x), std::move(y))); }

TEST_F(Relations, KindsOrderAndIdentity) {
  // a < e < i < k < o < u
  std::vector<Node> order = {blob("z"), real(9), atom("9"), ints(1), atom("004"), atom("[a]")};
  // For values of different kinds, less answers K exactly when x's kind comes first, gteq exactly
  // when it comes later, same answers H and diff answers K.
  for (size_t i = 0; i < order.size(); ++i) {
    for (size_t j = 0; j < order.size(); ++j) {
      if (i == j) continue;
      EXPECT_EQ(rel(less, "less", order[i], order[j]), i < j ? "K" : "H") << i << j;
      EXPECT_EQ(rel(gteq, "gteq", order[i], order[j]), i > j ? "K" : "H") << i << j;
      EXPECT_EQ(rel(same, "same", order[i], order[j]), "H");
      EXPECT_EQ(rel(diff, "diff", order[i], order[j]), "K");
    }
  }
  Node f = applmake(atom("f"), atom("g"));
  // The very same application node is same and not diff.
  EXPECT_EQ(rel(same, "same", f, f), "K");
  EXPECT_EQ(rel(diff, "diff", f, f), "H");
  // A separately built but equal application answers Z for same and diff, and less on applications
  // answers Z too.
  EXPECT_EQ(rel(same, "same", f, applmake(atom("f"), atom("g"))), "Z");
  EXPECT_EQ(rel(diff, "diff", f, applmake(atom("f"), atom("g"))), "Z");
  EXPECT_EQ(rel(less, "less", f, f), "Z");
  // less compares by value: 2 < 10 holds even though the text "10" sorts before "2".
  EXPECT_EQ(rel(less, "less", atom("2"), atom("10")), "K");
  EXPECT_EQ(rel(same, "same", numeral(5), atom("5")), "K");
  // A lazy join equals its written text [a[b]]. The plus join of the same texts is [ab], so it
  // differs.
  EXPECT_EQ(rel(same, "same", valudash(atom("[a]"), atom("[b]")), atom("[a[b]]")), "K");
  EXPECT_EQ(rel(same, "same", valudash(atom("[a]"), atom("[b]")), valuplus(atom("[a]"), atom("[b]"))), "H");
  // A broken number answers Z, also inside a vector.
  Node bad = applmake(applmake(atom("J"), atom("K")), atom("Q"));
  EXPECT_EQ(rel(less, "less", bad, atom("1")), "Z");
  EXPECT_EQ(rel(same, "same", vect({atom("1"), vect({bad})}), ints(2)), "Z");
  // A broken list compared with itself still answers K, while the same value inside a vector
  // answers Z above.
  EXPECT_EQ(rel(same, "same", bad, bad), "K");
  // A vector that holds one inner vector in both slots, 200 levels deep, is
  // looked through once per inner vector.
  Node deep = ints(2);
  // Each level holds the one below in both slots, so 200 levels give 2^200 paths down to the
  // bottom.
  for (int i = 0; i < 200; ++i) deep = vect({deep, deep});
  EXPECT_EQ(rel(less, "less", deep, vect({deep, atom("1")})), "K");
  EXPECT_EQ(rel(same, "same", vect({deep, bad}), vect({deep, atom("1")})), "Z");
}

TEST_F(Relations, StructuralOrderAndRawIdentity) {
  // cmpr answers the integer 1, 01 or 0.
  EXPECT_EQ(rel(cmpr, "cmpr", atom("10"), atom("9")), "1");
  EXPECT_EQ(rel(cmpr, "cmpr", atom("9"), atom("10")), "01");
  EXPECT_EQ(rel(cmpr, "cmpr", applmake(atom("f"), atom("x")), applmake(atom("f"), atom("x"))), "0");
  EXPECT_EQ(rel(cmpr, "cmpr", atom("f"), applmake(atom("f"), atom("x"))), "1");
  Node a = atom("12");
  // raws answers K only for the very same record: the same node gives K, and an equal atom made
  // again gives H.
  EXPECT_EQ(rel(raws, "raws", a, a), "K");
  EXPECT_EQ(rel(raws, "raws", a, atom("12")), "H");
  Node ta = call1(tern, "tern", valuplus(atom("3"), atom("4")));
  Node tb = call1(tern, "tern", valuplus(atom("5"), atom("2")));
  // The sums 3 + 4 and 5 + 2 pass through tern as one record, since raws gives K.
  EXPECT_EQ(rel(raws, "raws", ta, tb), "K");
  Node k1 = call1(type, "type", atom("1")), k2 = call1(type, "type", atom("2"));
  EXPECT_EQ(show(k1), "[hint]");
  // type gives one shared record for the same tag: [hint] for 1 and for 2.
  EXPECT_EQ(rel(raws, "raws", k1, k2), "K");
}

TEST_F(Relations, TypeAndRank) {
  // Each kind has its own tag, and K and an application are both tagged [void].
  const std::pair<Node, const char*> tags[] = {{blob("x"), "[post]"}, {real(1), "[real]"},   {atom("5"), "[hint]"},
                                               {ints(2), "[cray]"},   {atom("004"), "[numb]"}, {atom("[x]"), "[zits]"},
                                               {atom("K"), "[void]"}, {applmake(atom("f"), atom("x")), "[void]"}};
  for (const auto& [v, tag] : tags) EXPECT_EQ(show(call1(type, "type", v)), tag);
  // Rank counts bytes for byte strings and texts, 8 for a real, the characters of a decimal atom
  // (05 gives 2, 004 gives 3), the slots of a vector, and answers Z for a name.
  const std::pair<Node, const char*> ranks[] = {
      {atom("()"), "0"}, {blob("abc"), "3"}, {atom("[]"), "0"}, {atom("[ab[c]]"), "5"}, {real(3), "8"},
      {atom("0"), "1"},  {atom("123"), "3"}, {atom("05"), "2"}, {ints(4), "4"},         {atom("f"), "Z"},
      {atom("004"), "3"}};
  for (const auto& [v, want] : ranks) EXPECT_EQ(show(call1(rank, "rank", v)), want) << show(v);
  // A 70-byte blob ranks 70.
  EXPECT_EQ(show(call1(rank, "rank", blob(std::string(70, 'q')))), "70");
}

}  // namespace
