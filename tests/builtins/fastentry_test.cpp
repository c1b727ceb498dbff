// The fast entries of the integer operators and relations against the
// built-ins' own functions: wherever an entry answers, its answer is the
// function's, byte for byte and in the same kind of node; it declines
// exactly the forms it does not take, and declining leaves the arguments
// as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "builtins/registry.h"
#include "core/prelude.h"
#include "core/tables.h"
#include "tests/support/builtincall.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/nodeinfo.h"
#include "values/printer.h"
#include "values/reals.h"
#include "values/vectors.h"

namespace {

const char* const fastnames[] = {"dash", "diff", "gteq", "less", "mult", "over", "plus", "same"};

const BuiltinEntry& entryof(const char* name) {
  BuiltinNode* node = builtinfind(builtintable(), textcstr(name));
  EXPECT_NE(node, nullptr) << name;
  return node->elem.value;
}

Node atom(const std::string& s) { return atomfrom(txt(s)); }
std::string show(const Node& n) { return str(nodeshow(n)); }

// The value of a decimal atom's text when it is the form the entries take:
// digits, a leading "0" for a negative number, no further leading zero, at
// most 18 bytes.
bool wordform(const std::string& s, __int128& v) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  bool nega = s.size() > 1 && s[0] == '0';
  if (nega && s[1] == '0') return false;
  v = 0;
  for (size_t i = nega; i < s.size(); ++i) v = v * 10 + (s[i] - '0');
  if (nega) v = -v;
  return true;
}

// The decimal atom of v: a leading "0" for a negative number.
std::string spell(__int128 v) {
  if (v == 0) return "0";
  std::string s;
  for (__int128 m = v < 0 ? -v : v; m > 0; m /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  return v < 0 ? "0" + s : s;
}

// What the entry of name should answer for x and y, the atoms' texts or
// empty for other values, as printed; nothing where it should decline. same
// says whether they are one node.
std::optional<std::string> expected(const std::string& name, const std::string& x, const std::string& y, bool same) {
  if (same && name == "same") return "K";
  if (same && name == "diff") return "H";
  __int128 a, b;
  if (!wordform(x, a) || !wordform(y, b)) return std::nullopt;
  auto truth = [](bool t) { return std::string(t ? "K" : "H"); };
  if (name == "plus") return spell(a + b);
  if (name == "dash") return spell(a - b);
  if (name == "mult") {
    if (a * b < INT64_MIN || a * b > INT64_MAX) return std::nullopt;
    return spell(a * b);
  }
  if (name == "over") {
    // Rounded down; a divisor of 0 is the function's to answer.
    if (b == 0) return std::nullopt;
    __int128 q = a / b;
    return spell(a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q);
  }
  if (name == "less") return truth(a < b);
  if (name == "gteq") return truth(a >= b);
  if (name == "same") return truth(a == b);
  return truth(a != b);
}

// The entry of name on x and y against its function: answers the entry's
// answer as printed, each answer checked, or nothing when it declined.
std::optional<std::string> agrees(const char* name, const Node& x, const Node& y) {
  const BuiltinEntry& b = entryof(name);
  nodeinfo(x);
  nodeinfo(y);
  uint64_t hx = x.rec->head, hy = y.rec->head;
  NodeRec* args[2] = {x.rec, y.rec};
  NodeRec* got = b.fast(args);
  // Neither counts nor information touched, whatever the answer.
  EXPECT_EQ(x.rec->head, hx) << name;
  EXPECT_EQ(y.rec->head, hy) << name;
  if (b.truth) {
    // A relation's truth entry answers as its fast entry does, as a word.
    int truth = b.truth(args);
    EXPECT_EQ(truth >= 0, got != nullptr) << name;
    if (got) {
      EXPECT_EQ(atombyts(got)[0], truth ? 'K' : 'H') << name;
    }
  }
  if (!got) return std::nullopt;
  Node fast = nodetake(got);
  Node full = builtincall(b.fn, name, x, y);
  std::string what = std::string(name) + " " + show(x) + " " + show(y);
  EXPECT_EQ(show(fast), show(full)) << what;
  // A fresh atom as the function makes it: the same header (one
  // reference, the same length field, no information) and bytes.
  EXPECT_TRUE(atomtest(fast.rec)) << what;
  EXPECT_EQ(fast.rec->head, full.rec->head) << what;
  EXPECT_EQ(str(atomtext(fast)), str(atomtext(full))) << what;
  EXPECT_NE(fast.rec, x.rec) << what;
  EXPECT_NE(fast.rec, y.rec) << what;
  return show(fast);
}

// Every entry on x and y, and on x with itself, against its function and
// against the forms it takes and the answers due.
void allagree(const Node& x, const std::string& xs, const Node& y, const std::string& ys) {
  for (const char* name : fastnames) {
    EXPECT_EQ(agrees(name, x, y), expected(name, xs, ys, x.rec == y.rec)) << name << " " << show(x) << " " << show(y);
    EXPECT_EQ(agrees(name, x, x), expected(name, xs, xs, true)) << name << " " << show(x);
  }
}

class FastEntries : public ::testing::Test {
 protected:
  void SetUp() override { combload(); }
  void TearDown() override { defsreset(); }
};

TEST_F(FastEntries, EachIsRegisteredWithItsBuiltin) {
  for (const char* name : fastnames) EXPECT_NE(entryof(name).fast, nullptr) << name;
  for (const char* name : {"diff", "gteq", "less", "same"}) EXPECT_NE(entryof(name).truth, nullptr) << name;
}

TEST_F(FastEntries, AgreeWithTheFunctionsOnTheEdgesAndDeclineEveryOtherForm) {
  // Decimal atoms: zero, signs, the largest and smallest taken and one
  // past each, leading zeros, products at and past the word's ends, bytes
  // that are no digits.
  const std::vector<std::string> decimals = {
      "0", "1", "9", "01", "09", "10", "99", "0100", "123456789",
      "999999999999999999", "1000000000000000000", "099999999999999999", "0100000000000000000",
      "3037000499", "3037000500", "03037000500", "072057594037927936", "128", "4294967296", "04294967296",
      "00", "000", "007", "0012", "012a", "12a", "1 2", std::string("1\0" "2", 3), "1.5"};
  // Other values: a real, a text, a byte string, vectors, a numeral list,
  // a truth atom, exact fractions.
  Node numeral = applmake(applmake(atom("J"), atom("K")), atom("K"));
  std::vector<Node> others = {realatom(1.5), realatom(0), atom("[12]"), blobmake(txt("12")),
                              crayplus(craynone(0), atom("1")), craynone(0), numeral, atom("K"), atom("H"),
                              atom("003"), atom("004")};
  std::vector<Node> atoms;
  for (const std::string& s : decimals) atoms.push_back(atom(s));
  for (size_t i = 0; i < atoms.size(); ++i) {
    for (size_t j = 0; j < atoms.size(); ++j) allagree(atoms[i], decimals[i], atoms[j], decimals[j]);
    for (const Node& o : others) {
      allagree(atoms[i], decimals[i], o, "");
      allagree(o, "", atoms[i], decimals[i]);
    }
  }
  for (const Node& o : others)
    for (const Node& p : others) allagree(o, "", p, "");
  // Two atoms of one integer are equal, not one node.
  allagree(atom("042"), "042", atom("042"), "042");
}

// The numeral list of v, which every entry leaves to the function and the
// function computes the general way: the digits of 4|v| + 3 (v >= 0) or
// 4|v| + 1 below its top bit, digit 0 in the outermost cell, ending in "K".
Node numeral(__int128 v) {
  unsigned __int128 m = v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  unsigned __int128 n = 4 * m + (v >= 0 ? 3 : 1);
  int top = 127;
  while (!((n >> top) & 1)) --top;
  Node list = atom("K");
  for (int i = top - 1; i >= 0; --i) list = applmake(applmake(atom("J"), atom((n >> i) & 1 ? "K" : "H")), list);
  return list;
}

TEST_F(FastEntries, AgreeWithTheFunctionsAndTheGeneralWayAtEveryEdgeOfTheWord) {
  // Every pair of integers at and one either side of an edge where a
  // word's arithmetic could part from the exact one: 2^31, 2^32, 2^62, 2^63
  // and 2^64, the square root of 2^63 (products at the word's end), 10^17,
  // 10^18 and 10^19 (the decimal lengths where the entries stop taking an
  // atom, a negative one a byte sooner), each positive and negative, and
  // the smallest. The entries against their functions and the exact
  // answers (allagree), and the functions on the atoms against the
  // functions on the same values as numeral lists, which no word path
  // reads.
  const __int128 ten17 = 100000000000000000;
  const __int128 bases[] = {__int128{1} << 31, __int128{1} << 32, __int128{1} << 62, __int128{1} << 63, __int128{1} << 64,
                            3037000500, ten17, 10 * ten17, 100 * ten17, 0};
  std::vector<__int128> values;
  for (__int128 base : bases)
    for (int d = -1; d <= 1; ++d)
      for (int sign : {1, -1})
        if (base + d >= 0 && (sign > 0 || base + d > 0)) values.push_back(sign * (base + d));
  std::vector<std::string> texts;
  std::vector<Node> atoms, lists;
  for (__int128 v : values) {
    texts.push_back(spell(v));
    atoms.push_back(atom(texts.back()));
    lists.push_back(numeral(v));
  }
  for (size_t i = 0; i < values.size(); ++i)
    for (size_t j = 0; j < values.size(); ++j) {
      allagree(atoms[i], texts[i], atoms[j], texts[j]);
      for (const char* name : fastnames) {
        const BuiltinEntry& b = entryof(name);
        EXPECT_EQ(show(builtincall(b.fn, name, atoms[i], atoms[j])), show(builtincall(b.fn, name, lists[i], lists[j])))
            << name << " " << texts[i] << " " << texts[j];
      }
      if (HasFailure()) return;
    }
}

// A random decimal text: sometimes a leading "0" for the sign, sometimes a
// leading zero more, 1 to 20 digits.
std::string randomdecimal(std::mt19937_64& rng) {
  std::string s;
  if (rng() % 3 == 0) s += '0';
  if (rng() % 8 == 0) s += '0';
  size_t digits = 1 + rng() % 20;
  if (rng() % 2 == 0) digits = 1 + rng() % 4;  // the small numbers programs mostly use
  for (size_t i = 0; i < digits; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

TEST_F(FastEntries, AgreeWithTheFunctionsOnRandomOperands) {
  std::mt19937_64 rng(21);
  for (int round = 0; round < 3000; ++round) {
    std::string xs = randomdecimal(rng), ys = rng() % 8 == 0 ? xs : randomdecimal(rng);
    allagree(atom(xs), xs, atom(ys), ys);
  }
}

}  // namespace
