/*
 * Checks nodeshow, the printer of values, in three ways. The first is fixed tables of atoms,
 * applications and vectors. The second is agreement over random terms with showref, a direct
 * recursive writing of the printing rules. The third is a round trip: Back parses printed data
 * back into a value, and samevalue compares it with the original. A last test prints values nested
 * a million (or a hundred thousand) deep and checks the exact lengths. cls sorts bytes into
 * lower-case letters with "_", digits, and the rest; showref and Back both use these classes to
 * decide where tokens must be kept apart.
 */
#include "values/printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "foundation/progtext.h"
#include "tests/values/valuekit.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/reals.h"
#include "values/vectors.h"

using namespace valuekit;

namespace {

// The printed text of n as a std::string.
std::string shown(const Node& n) { return str(nodeshow(n)); }

// ---- The rules as written, recursively, for small values ----------------------

char cls(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z') ? 'l' : c >= '0' && c <= '9' ? 'n' : 'm'; }

// Builds the text bottom-up: both sides of a pair are shown first, then the joint between them is
// chosen from their text alone.
std::string showref(const Node& n) {
  if (!pairtest(n)) {
    std::string p = payload(n);
    unsigned char c = atomchar(n);
    // The empty atom and atoms led by ")" or "]" all show as "()".
    if (p.empty() || c == ')' || c == ']') return "()";
    if (c == ' ') return "real[" + str(realtext(n)) + "]";
    if (c == 10) {
      std::string t = "cray";
      // Each slot wraps the text so far, so slot 0 is innermost: slots 1 and 2 give "(/ (/ cray 1)
      // 2)".
      for (int64_t i = 0; i < craysize(n.rec); ++i) t = "(/ " + t + " " + showref(crayslot(n, i)) + ")";
      return t;
    }
    if (c == '(') {
      std::string t = "cape[";
      // Newline, "[" and "]" become "[p]", "[q]" and "[r]", so the blob's text never closes the
      // bracket early.
      for (char b : str(blobtext(n))) t += b == '\n' ? "[p]" : b == '[' ? "[q]" : b == ']' ? "[r]" : std::string(1, b);
      return t + "]";
    }
    return p;
  }
  std::string l = showref(nodeleft(n)), r = showref(noderght(n));
  // A bracketed left side takes the argument inside its brackets: "(f x)" applied to "y" gives "(f
  // x y)". "()" is the empty atom, not a group, so "()x" applied to "y" gives "(()x y)".
  if (l[0] == '(' && l[1] != ')') return l.substr(0, l.size() - 1) + " " + r + ")";
  if (r[0] == '[') {
    // R is one bracket group only when the mate of its first byte is its last: "[a]]" has its mate
    // at 2, not 3, so it is not one group.
    int64_t mate = findmate(txt(r), 0);
    if (mate > 0 && mate == static_cast<int64_t>(r.size()) - 1) return l + r;
  }
  // An argument of two or more bytes led by an 'm' byte, or mixing classes, is bracketed: "(+ (f
  // x))", "(K ++)".
  bool mixed = r.size() >= 2 && cls(r[0]) == 'm';
  for (char b : r) mixed = mixed || cls(b) != cls(r[0]);
  if (mixed) return "(" + l + " " + r + ")";
  char end = cls(l.back());
  // A letter or digit meeting the same class would merge into one token, giving "(1 2)" and "(f1
  // 2)"; otherwise the sides join, as in "f12" and "KI".
  if (end != 'm' && end == cls(r[0])) return "(" + l + " " + r + ")";
  return l + r;
}

TEST(Printer, Atoms) {
  struct Row {
    Node atom;
    std::string text;
  } rows[] = {
      {atomvoid(), "()"},
      {atomcstr(")"), "()"},
      {atomcstr("]fault"), "()"},
      {atomcstr(")x"), "()"},
      {realatom(1.0), "real[1.000000e+00]"},
      {realatom(-0.5), "real[-5.000000e-01]"},
      {blobmake(txt("a\n[]")), "cape[a[p][q][r]]"},
      {blobmake(txt("")), "cape[]"},
      {blobmake(txt(std::string("x\0y)", 4))), std::string("cape[x\0y)]", 10)},
      {atomcstr("[ab]"), "[ab]"},
      {atomcstr("[]"), "[]"},
      {atomcstr("42"), "42"},
      {atomcstr("0012"), "0012"},
      {atomcstr("foo"), "foo"},
      {atomcstr("`"), "`"},
      {craynone(0), "cray"},
  };
  for (Row& r : rows) EXPECT_EQ(shown(r.atom), r.text);
}

TEST(Printer, Applications) {
  struct Row {
    std::string term, text;
  } rows[] = {
      {"(f x)", "(f x)"},
      {"((f x) y)", "(f x y)"},
      {"(K I)", "KI"},
      {"((K I) K)", "KIK"},
      {"(f 12)", "f12"},
      {"(12 f)", "12f"},
      {"(1 2)", "(1 2)"},
      {"(f [abc])", "f[abc]"},
      {"(f (g x))", "(f (g x))"},
      {"(f (K I))", "(f KI)"},
      {"(+ (f x))", "(+ (f x))"},
      {"(f +)", "f+"},
      {"(a_ b)", "(a_ b)"},
      {"(() x)", "()x"},
      {"([a] [b])", "[a][b]"},
      {"(f ([a] [b]))", "(f [a][b])"},
      {"(((((f a) b) c) d) e)", "(f a b c d e)"},
      {"(x_ _y)", "(x_ _y)"},
      {"(f1 2)", "(f1 2)"},
      {"(K 12)", "K12"},
      {"(K ++)", "(K ++)"},
      {"((f x) [a])", "(f x [a])"},
      {"(() ())", "(() ())"},
      {"((() x) y)", "(()x y)"},
      {"((() x) +)", "()x+"},
  };
  for (const Row& r : rows) EXPECT_EQ(shown(term(r.term)), r.text) << r.term;
}

TEST(Printer, Vectors) {
  Node v = crayplus(crayplus(craynone(0), atomcstr("1")), atomcstr("2"));
  EXPECT_EQ(str(crayshow(v)), "(/ (/ cray 1) 2)");
  EXPECT_EQ(str(craytext(v)), "[[\"1][\"2]]");
  EXPECT_EQ(str(craytext(craynone(0))), "[]");
  Node nested = crayplus(crayplus(craynone(0), v), craynone(1));
  EXPECT_EQ(str(craytext(nested)), "[[[\"1][\"2]][[\"Z]]]");
  EXPECT_EQ(shown(nested), "(/ (/ cray (/ (/ cray 1) 2)) (/ cray Z))");
  // A vector applied to something shares its group, as any group does.
  EXPECT_EQ(shown(ap(v, atomcstr("x"))), "(/ (/ cray 1) 2 x)");
  EXPECT_EQ(shown(crayplus(craynone(0), term("(f x)"))), "(/ cray (f x))");
  EXPECT_EQ(shown(crayplus(craynone(0), atomcstr("[a]"))), "(/ cray [a])");
}

TEST(Printer, StrayBracketsAreNoGroup) {
  // Where the mate of R's first "[" is not its last byte, R is not one group.
  EXPECT_EQ(shown(ap(atomcstr("f"), atomcstr("[a"))), "(f [a)");
  // "[" has no mate and is a single 'm' byte, so it joins f directly.
  EXPECT_EQ(shown(ap(atomcstr("f"), atomcstr("["))), "f[");
  EXPECT_EQ(shown(ap(atomcstr("f"), atomcstr("[a]]"))), "(f [a]])");
  EXPECT_EQ(shown(ap(atomcstr("[a"), atomcstr("+"))), "[a+");
  EXPECT_EQ(shown(ap(atomcstr("f"), ap(atomcstr("[a"), atomcstr("+")))), "(f [a+)");
}

// A random term over every form, with odd atoms among them.
Node randomterm(std::mt19937& rng, int depth) {
  // Includes stray brackets, the empty atom, digit and letter mixes, a blank and a newline; the
  // "(" entry is replaced by a blob.
  static const char* const atoms[] = {
      "f", "x", "ab_", "_", "K", "I", "J", "+", "/", "12", "0", "00", "05", "[a]", "[]", "[a[b]]",
      "[", "]", "[a", "a]", "[x]]", "]q", ")", "", "`", "(", "f1", "1f", "a b", "[p q]", "\n",
  };
  unsigned pick = rng() % 14;
  // Past depth 6, or for picks 0..3, a leaf is returned; pick 4 is a real, 5 a vector, and 6..13
  // an application.
  if (depth > 6 || pick < 4) {
    unsigned k = rng() % (sizeof atoms / sizeof *atoms);
    // The blob holds a prefix of 0..6 bytes of a text with a newline and brackets, so its escapes
    // are exercised.
    if (atoms[k][0] == '(') return blobmake(txt(std::string("a\n[]]b").substr(0, rng() % 7)));
    return atom(atoms[k]);
  }
  // Multiples of 1/8 in [-125, 124.875].
  if (pick == 4) return realatom(static_cast<double>(static_cast<int>(rng() % 2000) - 1000) / 8);
  if (pick == 5) {
    Node v = craynone(0);
    // Vector slots are random terms three times in four, else the atom U; depth grows by 2 per
    // slot.
    for (unsigned n = rng() % 3; n-- > 0;) v = crayplus(std::move(v), rng() % 4 ? randomterm(rng, depth + 2) : atomcstr("U"));
    return v;
  }
  return ap(randomterm(rng, depth + 1), randomterm(rng, depth + 1));
}

TEST(Printer, AgreesWithTheRulesAsWritten) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 5000; ++i) {
    Node t = randomterm(rng, 0);
    ASSERT_EQ(shown(t), showref(t)) << i;
  }
}

// ---- Reading printed data back ------------------------------------------------
//
// A second construction of a value from its printed text: the text is read
// by the tokens the printer keeps apart (runs of lower-case letters and "_",
// runs of digits, bracket groups, any other byte alone; blanks and groups of
// round brackets), and the forms real, cape, cray and / are then built with
// the makers of the value forms.

struct Back {
  // A reference to the printed text, which must outlive the reader; i is the read position, moved
  // forward by each call.
  const std::string& s;
  size_t i = 0;

  Node token() {
    size_t start = i;
    char c = s[i];
    if (c == '[') {
      // A bracket group is read through its mate inclusive, as one token.
      i = static_cast<size_t>(findmate(txt(s), static_cast<int64_t>(i))) + 1;
    } else if (cls(c) != 'm') {
      while (i < s.size() && cls(s[i]) == cls(c)) ++i;
    } else {
      ++i;
    }
    std::string t = s.substr(start, i - start);
    // The token "cray" becomes an empty vector so that build can append slots to it.
    return t == "cray" ? craynone(0) : atom(t);
  }

  // Items side by side apply left to right; a blank separates items.
  Node item() {
    // Items side by side apply left to right, stopping at a blank or ")".
    Node acc = unit();
    while (i < s.size() && s[i] != ' ' && s[i] != ')') acc = build(std::move(acc), unit());
    return acc;
  }

  Node unit() {
    if (s[i] != '(') return token();
    ++i;
    Node acc = item();
    // Blank-separated items inside round brackets apply in turn to what came before, matching how
    // the printer extends groups.
    while (s[i] == ' ') {
      ++i;
      acc = build(std::move(acc), item());
    }
    ++i;  // ")"
    return acc;
  }

  // Rebuilds the value forms the printer writes under a name; any other pair is a plain
  // application.
  static Node build(Node f, Node x) {
    std::string head = pairtest(f) ? "" : payload(f);
    if (head == "real") {
      std::string t = payload(x);
      // The argument is "[...]"; its brackets are stripped before strtod.
      return realatom(std::strtod(t.substr(1, t.size() - 2).c_str(), nullptr));
    }
    if (head == "cape") {
      std::string t = payload(x), out;
      for (size_t k = 1; k + 1 < t.size(); ++k) {
        if (t[k] == '[') {
          // k += 2 together with the loop's ++k steps past the letter and the closing "]" of the
          // three-byte escape.
          out += t[k + 1] == 'p' ? '\n' : t[k + 1] == 'q' ? '[' : ']';
          k += 2;
        } else {
          out += t[k];
        }
      }
      return blobmake(txt(out));
    }
    // "(/ v x)" reads as ((/ v) x), so a left side led by "/" appends x as a slot of v.
    if (pairtest(f) && payload(nodeleft(f)) == "/") return crayplus(noderght(f), std::move(x));
    return ap(std::move(f), std::move(x));
  }
};

Node readback(const std::string& s) {
  Back b{s};
  return b.item();
}

// Equal as values: vectors slot by slot, everything else by its bytes.
bool samevalue(const Node& a, const Node& b) {
  // Pairs compare side by side, vectors slot by slot, and any other atom by its bytes through
  // nodecmpr.
  if (pairtest(a) != pairtest(b)) return false;
  if (pairtest(a)) return samevalue(nodeleft(a), nodeleft(b)) && samevalue(noderght(a), noderght(b));
  if (atomchar(a) == 10 && atomchar(b) == 10) {
    if (craysize(a.rec) != craysize(b.rec)) return false;
    for (int64_t i = 0; i < craysize(a.rec); ++i)
      if (!samevalue(crayslot(a, i), crayslot(b, i))) return false;
    return true;
  }
  return nodecmpr(a, b) == 0;
}

// A random data value: integers as decimal atoms and numeral lists, exact
// fractions, texts and their joins, byte strings, reals that "%e" writes
// exactly, vectors of values, lists of values and applications of names.
Node randomdata(std::mt19937& rng, int depth) {
  // Past depth 3 only the leaf cases 0..5 are drawn, which bounds the recursion.
  unsigned pick = depth > 3 ? rng() % 6 : rng() % 10;
  switch (pick) {
    case 0:
      return longnumb(static_cast<int64_t>(rng() % 200000) - 100000);
    case 1:
      return numeral(static_cast<int64_t>(rng() % 64) - 32);
    case 2:
      // Atoms of the form "00" followed by 1..1000.
      return atom("00" + std::to_string(rng() % 1000 + 1));
    case 3: {
      const std::string alphabet("ab (x)\0q", 8);
      std::string body;
      for (unsigned n = rng() % 6; n-- > 0;) body += alphabet[rng() % alphabet.size()];
      // The body is repeated inside a nested bracket, so the text stays balanced while still
      // holding blanks, round brackets and a zero byte.
      return atom("[" + body + "[" + body + "]]");
    }
    case 4: {
      std::string raw;
      // Raw bytes include newline, both brackets, ")" and a blank, which the cape escapes must
      // carry through.
      for (unsigned n = rng() % 8; n-- > 0;) raw += "ab\n[]) "[rng() % 7];
      return blobmake(txt(raw));
    }
    case 5:
      return realatom(static_cast<double>(static_cast<int>(rng() % 4000) - 2000) / 16);
    case 6:
      return ap(randomdata(rng, depth + 3), atomcstr("[t]"));
    case 7: {
      Node v = craynone(0);
      for (unsigned n = rng() % 4; n-- > 0;) v = crayplus(std::move(v), randomdata(rng, depth + 1));
      return v;
    }
    case 8:
      // List cells, with the tail either K or another random value.
      return appltwo(atomcstr("J"), randomdata(rng, depth + 1), rng() % 2 ? atomcstr("K") : randomdata(rng, depth + 1));
    default:
      return ap(atomcstr(rng() % 2 ? "f" : "g_h"), randomdata(rng, depth + 1));
  }
}

TEST(Printer, PrintedDataReadsBackAsTheSameValue) {
  std::mt19937 rng(99);
  for (int i = 0; i < 3000; ++i) {
    Node v = randomdata(rng, 0);
    std::string text = shown(v);
    Node again = readback(text);
    ASSERT_TRUE(samevalue(v, again)) << text << " read back prints " << shown(again);
  }
}

TEST(Printer, DeepValues) {
  const int n = 1000000;
  // A list of a million cells, right-nested.
  Node list = atomcstr("K");
  for (int i = 0; i < n; ++i) list = appltwo(atomcstr("J"), atomcstr("K"), std::move(list));
  std::string text = shown(list);
  // The innermost cell prints as "JKK" and each outer cell adds "(JK " and ")", so the length is
  // 5(n - 1) + 3.
  EXPECT_EQ(text.substr(0, 12), "(JK (JK (JK ");
  // The last n - 1 bytes are ")", so the six bytes starting at size - n - 3 are " JKK))".
  EXPECT_EQ(text.substr(text.size() - n - 3, 6), " JKK))");
  EXPECT_EQ(text.size(), 5u * (n - 1) + 3);
  // A left spine of a million applications.
  Node spine = atomcstr("f");
  for (int i = 0; i < n; ++i) spine = ap(std::move(spine), atomcstr("a"));
  Text flat = nodeshow(spine);
  // "(f" is 2 bytes, each " a" is 2 more, and ")" is 1.
  EXPECT_EQ(textleng(flat), 2 + 2 * int64_t{n} + 1);
  EXPECT_EQ(str(textpart(flat, 0, 6)), "(f a a");
  // Vectors nested a hundred thousand deep.
  Node v = craynone(0);
  for (int i = 0; i < 100000; ++i) v = crayplus(craynone(0), std::move(v));
  // There are 100001 vectors in all, each printing one "[" and one "]".
  EXPECT_EQ(textleng(craytext(v)), 2 * 100001);
  EXPECT_EQ(textleng(crayshow(v)), 9 * 100000 + 4);  // "(/ cray " and ")" a level
  // A text of a million bytes.
  Node big = atom("[" + std::string(n, 'x') + "]");
  // "f" followed by the million-byte group, whose brackets add two bytes: n + 3.
  EXPECT_EQ(textleng(nodeshow(ap(atomcstr("f"), big))), n + 3);
}

}  // namespace
