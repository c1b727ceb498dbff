/*
 * Tests the four relations kindless, kindgteq, kinddiff and kindsame, and their vector forms, over
 * values of every kind. Each relation writes its answer into an output node whose payload is K for
 * true, H for false or Z where no answer is given. all4 strings the four answers together in that
 * order, so "KHKH" reads less, not gteq, different, not same. Values of different kinds order by
 * their kind letter. refrel and refslots restate the vector relations recursively, and a
 * randomized test checks the library against them.
 */
#include "values/relations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "tests/values/valuekit.h"
#include "values/blobs.h"
#include "values/bytenames.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/numbs.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/texts.h"
#include "values/vectors.h"

using namespace valuekit;

namespace {

class Relations : public Prelude {};

using Relation = Node& (*)(Node&, Node, Node);

// The relation fills an empty node, and the answer is that node's payload letter.
std::string rel(Relation r, const Node& a, const Node& b) {
  Node out = nodenone();
  r(out, a, b);
  return payload(out);
}

// less, gteq, diff and same, in that order.
std::string all4(const Node& a, const Node& b) {
  return rel(kindless, a, b) + rel(kindgteq, a, b) + rel(kinddiff, a, b) + rel(kindsame, a, b);
}

// Items are moved out of the by-value copy and appended in order to an empty vector.
Node vec(std::vector<Node> items) {
  Node v = craynone(0);
  for (Node& x : items) v = crayplus(std::move(v), std::move(x));
  return v;
}

// Each call makes a new NaN record, so two calls give two records, while one node compared with
// itself takes the identity path.
Node nan() { return realatom(std::numeric_limits<double>::quiet_NaN()); }

TEST_F(Relations, AcrossKindsByLetter) {
  // One value of every kind, in letter order, and two of kind "w".
  std::vector<std::pair<char, Node>> values = {
      {'a', blobmake(txt("zz"))}, {'e', realatom(1e300)},   {'i', atomcstr("1")},
      {'k', vec({atomcstr("1")})},  {'o', atomcstr("0012")},  {'u', atomcstr("[]")},
      {'w', atomcstr("K")},         {'w', term("(K I)")},
  };
  // Every ordered pair of distinct nodes is checked; when the kinds differ, the lower letter is
  // less. For 'a' against 'e', expect is "K" + "H" + "KH" = "KHKH". Any 'w' side gives "ZZZZ".
  for (auto& [ka, a] : values) {
    ASSERT_EQ(valukind(a), ka);
    for (auto& [kb, b] : values) {
      if (a.rec == b.rec) continue;
      std::string expect;
      if (ka == 'w' || kb == 'w') {
        expect = "ZZZZ";
      } else if (ka != kb) {
        expect = std::string(ka < kb ? "K" : "H") + (ka > kb ? "K" : "H") + "KH";
      } else {
        // Pairs of the same kind are left to the tests for that kind below.
        continue;
      }
      EXPECT_EQ(all4(a, b), expect) << ka << " " << kb;
    }
  }
}

TEST_F(Relations, TheSameNodeAnswersAtOnceForDiffAndSameOnly) {
  Node fn = term("(K I)");
  // For the same node, diff and same answer from identity alone, while the ordering relations stay
  // Z for kind w.
  EXPECT_EQ(all4(fn, fn), "ZZHK");
  Node name = atomcstr("K");
  EXPECT_EQ(all4(name, name), "ZZHK");
  EXPECT_EQ(all4(term("(K I)"), term("(K I)")), "ZZZZ");  // built twice, equal, still "w"
  Node one = atomcstr("1");
  // An integer compared with itself answers all four.
  EXPECT_EQ(all4(one, one), "HKHK");
}

TEST_F(Relations, Reals) {
  EXPECT_EQ(all4(realatom(1.0), realatom(2.0)), "KHKH");
  EXPECT_EQ(all4(realatom(2.0), realatom(1.0)), "HKKH");
  // 0.0 and -0.0 compare equal.
  EXPECT_EQ(all4(realatom(0.0), realatom(-0.0)), "HKHK");
  // NaN is never ordered and never the same, so only diff is true.
  EXPECT_EQ(all4(nan(), nan()), "HHKH");
  EXPECT_EQ(all4(nan(), realatom(1.0)), "HHKH");
  Node n = nan();
  // One NaN node compared with itself is the same by identity, yet less and gteq still answer H.
  EXPECT_EQ(all4(n, n), "HHHK");
  // Kind e sorts before kind i, whatever the magnitudes.
  EXPECT_EQ(rel(kindless, realatom(1e308), atomcstr("1")), "K");
}

TEST_F(Relations, Integers) {
  struct Row {
    Node a, b;
    std::string answers;
  } rows[] = {
      {atomcstr("5"), atomcstr("7"), "KHKH"},
      {atomcstr("7"), atomcstr("5"), "HKKH"},
      {atomcstr("05"), atomcstr("3"), "KHKH"},
      {atomcstr("05"), atomcstr("07"), "HKKH"},
      {atomcstr("0"), atomcstr("01"), "HKKH"},
      {atomcstr("123456789012345678901234567890"), atomcstr("123456789012345678901234567891"), "KHKH"},
      {numeral(5), atomcstr("5"), "HKHK"},
      {atomcstr("5"), numeral(5), "HKHK"},
      {numeral(-6), atomcstr("06"), "HKHK"},
      {numeral(-6), numeral(3), "KHKH"},
      {numeral(0), atomcstr("0"), "HKHK"},
  };
  // A leading zero marks a negative, as numeral(-6) equalling "06" shows. So "05" (-5) is below 3
  // and above "07" (-7), and "0" is above "01" (-1). The thirty-digit rows compare past 64 bits.
  for (Row& r : rows) EXPECT_EQ(all4(r.a, r.b), r.answers) << payload(r.a) << " " << payload(r.b);
}

TEST_F(Relations, IntegersAndFractionsAreDifferentKinds) {
  Node five = atomcstr("5");
  Node fivefrac = hintnumb(five);
  ASSERT_EQ(valukind(fivefrac), 'o');
  // hintnumb gives kind o, and i sorts before o, so 5 is less than its fraction form.
  EXPECT_EQ(all4(five, fivefrac), "KHKH");
  EXPECT_EQ(all4(fivefrac, five), "HKKH");
  Node three = hintnumb(atomcstr("3"));
  EXPECT_EQ(all4(three, fivefrac), "KHKH");
  EXPECT_EQ(all4(fivefrac, hintnumb(atomcstr("5"))), "HKHK");
  // "03" under hintnumb is -3, so it is below 3.
  EXPECT_EQ(all4(hintnumb(atomcstr("03")), three), "KHKH");
}

TEST_F(Relations, ByteStringsAndTexts) {
  // Blobs compare byte by byte, and a proper prefix is less.
  EXPECT_EQ(all4(blobmake(txt("ab")), blobmake(txt("abc"))), "KHKH");
  EXPECT_EQ(all4(blobmake(txt("b")), blobmake(txt("abc"))), "HKKH");
  EXPECT_EQ(all4(blobmake(txt("")), blobmake(txt(""))), "HKHK");
  // The trailing zero byte counts, so "a\0" is greater than "a".
  EXPECT_EQ(all4(blobmake(txt(std::string("a\0", 2))), blobmake(txt("a"))), "HKKH");
  EXPECT_EQ(all4(atomcstr("()"), atomcstr("[]")), "KHKH");
  EXPECT_EQ(all4(atomcstr("[]"), atomcstr("[a]")), "KHKH");
  EXPECT_EQ(all4(atomcstr("[ab]"), atomcstr("[abc]")), "KHKH");
  EXPECT_EQ(all4(atomcstr("[\xc8]"), atomcstr("[d]")), "HKKH");  // unsigned bytes
  // A pending join and its written-out atom are equal.
  EXPECT_EQ(all4(term("([ab] [c])"), atomcstr("[ab[c]]")), "HKHK");
  // Joining [ab] with the byte-name atom of c must equal the written-out [abc].
  EXPECT_EQ(all4(ap(atomcstr("[ab]"), atom(str(bytename('c')))), atomcstr("[abc]")), "HKHK");
}

TEST_F(Relations, Vectors) {
  Node a = vec({atomcstr("1"), atomcstr("2")});
  Node b = vec({atomcstr("1"), atomcstr("2")});
  EXPECT_EQ(all4(a, b), "HKHK");
  EXPECT_EQ(all4(a, vec({atomcstr("1"), atomcstr("3")})), "KHKH");
  EXPECT_EQ(all4(a, vec({atomcstr("1")})), "HKKH");  // a proper prefix is less
  EXPECT_EQ(all4(vec({atomcstr("1")}), a), "KHKH");
  EXPECT_EQ(all4(craynone(0), craynone(0)), "HKHK");
  EXPECT_EQ(all4(a, vec({atomcstr("1"), atomcstr("[x]")})), "KHKH");  // i before u
  // Empty slots read as two distinct "Z" atoms.
  Node e1 = crayplus(vec({atomcstr("1")}), atomcstr("U"));
  Node e2 = crayplus(vec({atomcstr("1")}), atomcstr("U"));
  EXPECT_EQ(all4(e1, e2), "ZZZZ");
  EXPECT_EQ(all4(e1, e1), "ZZHK");
  EXPECT_EQ(all4(a, a), "HKHK");
  // Different counts are never the same, without looking at the slots.
  EXPECT_EQ(rel(kindsame, e1, vec({atomcstr("1")})), "H");
  EXPECT_EQ(rel(kinddiff, e1, vec({atomcstr("1")})), "K");
  // A slot of kind "w" decides "Z" where it is reached.
  Node w = vec({atomcstr("1"), atomcstr("K")});
  // The first slots already decide 1 < 2, so the K slot is never reached.
  EXPECT_EQ(all4(w, vec({atomcstr("2"), atomcstr("K")})), "KHKH");
  // The first slots tie, so the K slot is reached and everything is Z.
  EXPECT_EQ(all4(w, vec({atomcstr("1"), atomcstr("K")})), "ZZZZ");
  // A NaN slot: not less, not same, and so not greater either.
  EXPECT_EQ(all4(vec({nan()}), vec({nan()})), "HHKH");
  // The same element record in both is passed over.
  Node shared = term("(K I)");
  // The shared (K I) would answer Z, but the identical record is skipped and the second slot
  // decides.
  EXPECT_EQ(all4(vec({shared, atomcstr("1")}), vec({shared, atomcstr("2")})), "KHKH");
  // The cray relations called directly: [1 2] is less than [2] because the first slot decides.
  EXPECT_EQ(rel(crayless, a, vec({atomcstr("2")})), "K");
  EXPECT_EQ(rel(craygteq, a, vec({atomcstr("2")})), "H");
  EXPECT_EQ(rel(craydiff, a, b), "H");
  EXPECT_EQ(rel(craysame, a, b), "K");
}

// The vector relations as written, each calling the others recursively.
std::string refrel(int op, const Node& a, const Node& b);

// op follows the order of all4: 0 less, 1 gteq, 2 diff, 3 same. Diff and same answer at once when
// the counts differ. Otherwise the common slots are walked in order, skipping shared records,
// until one decides, and the counts decide when all of them tie.
std::string refslots(int op, const Node& a, const Node& b) {
  int64_t na = craysize(a.rec), nb = craysize(b.rec), common = std::min(na, nb);
  if (op >= 2 && na != nb) return op == 2 ? "K" : "H";
  for (int64_t i = 0; i < common; ++i) {
    Node x = crayslot(a, i), y = crayslot(b, i);
    if (x.rec == y.rec) continue;
    // A slot that is less, or Z, decides. A slot that is not less decides H unless same finds the
    // pair equal or Z.
    if (op == 0) {
      std::string r = refrel(0, x, y);
      if (r != "H") return r;
      if (refrel(3, x, y) == "H") return "H";
    } else if (op == 1) {
      std::string s = refrel(3, x, y);
      if (s == "Z") return "Z";
      if (s == "H") return refrel(1, x, y);
    } else {
      // diff stops at the first K or Z; same stops at the first H or Z.
      std::string r = refrel(op, x, y);
      if (r == "Z" || r == (op == 2 ? "K" : "H")) return r;
    }
  }
  // All common slots tie, so the shorter vector is less; [1] against [1 2] gives less K and gteq
  // H.
  if (op == 0) return na < nb ? "K" : "H";
  if (op == 1) return na < nb ? "H" : "K";
  return op == 2 ? "H" : "K";
}

std::string refrel(int op, const Node& a, const Node& b) {
  // The identity shortcut applies only to diff and same, matching
  // TheSameNodeAnswersAtOnceForDiffAndSameOnly; pairs that are not both vectors go to the library.
  if (op >= 2 && a.rec == b.rec) return op == 2 ? "H" : "K";
  if (valukind(a) == 'k' && valukind(b) == 'k') return refslots(op, a, b);
  const Relation ops[] = {kindless, kindgteq, kinddiff, kindsame};
  return rel(ops[op], a, b);
}

// Builds up to three slots, each a pool node, an empty slot "U", or below depth 3 a nested vector.
// At depth 3 the nested pick also becomes "U". Pool nodes are shared, so the same record often
// sits in both vectors.
Node randomvector(std::mt19937& rng, const std::vector<Node>& pool, int depth) {
  Node v = craynone(0);
  for (unsigned n = rng() % 4; n-- > 0;) {
    unsigned pick = rng() % (pool.size() + 2);
    if (pick == pool.size() && depth < 3) {
      v = crayplus(std::move(v), randomvector(rng, pool, depth + 1));
    } else if (pick >= pool.size()) {
      v = crayplus(std::move(v), atomcstr("U"));
    } else {
      v = crayplus(std::move(v), pool[pick]);
    }
  }
  return v;
}

TEST_F(Relations, VectorsAgreeWithTheRelationsAsWritten) {
  // The pool holds two separately built "1" atoms, which are equal but distinct records, and one
  // shared NaN node, so both equal-value and identity cases occur.
  std::vector<Node> pool = {atomcstr("1"), atomcstr("2"), realatom(1.0), nan(), atomcstr("[a]"),
                            atomcstr("K"), atomcstr("1"), blobmake(txt("x"))};
  std::mt19937 rng(5);
  for (int i = 0; i < 4000; ++i) {
    Node a = randomvector(rng, pool, 0);
    // One pair in five compares a vector with itself.
    Node b = rng() % 5 == 0 ? a : randomvector(rng, pool, 0);
    for (int op = 0; op < 4; ++op) {
      const Relation ops[] = {kindless, kindgteq, kinddiff, kindsame};
      ASSERT_EQ(rel(ops[op], a, b), refrel(op, a, b)) << "op " << op << " at " << i;
    }
  }
}

TEST_F(Relations, DeepValues) {
  // Vectors nested a hundred thousand deep, equal but built twice.
  Node a = atomcstr("1"), b = atomcstr("1");
  for (int i = 0; i < 100000; ++i) {
    a = vec({std::move(a)});
    b = vec({std::move(b)});
  }
  EXPECT_EQ(all4(a, b), "HKHK");
  Node c = vec({atomcstr("2")});
  for (int i = 1; i < 100000; ++i) c = vec({std::move(c)});
  // The depths are equal, and the innermost 1 < 2 decides.
  EXPECT_EQ(all4(a, c), "KHKH");
  // A text joined a million times against its written-out atom.
  Node t = atomcstr("[]");
  Node x = atom(str(bytename('x')));
  for (int i = 0; i < 1000000; ++i) t = ap(std::move(t), x);
  Node flat = brakflat(t);
  EXPECT_EQ(all4(t, flat), "HKHK");
  EXPECT_EQ(all4(t, atomcstr("[y]")), "KHKH");
  // Drops the long text before the next part is built.
  t = nodenone();
  // A list of a million cells and a left spine of a million applications
  // are classified (kind "w": the list's first digit is a text) and compared.
  Node list = atomcstr("K");
  for (int i = 0; i < 1000000; ++i) list = appltwo(atomcstr("J"), atomcstr("[d]"), std::move(list));
  Node spine = atomcstr("f");
  for (int i = 0; i < 1000000; ++i) spine = ap(std::move(spine), atomcstr("a"));
  EXPECT_EQ(all4(list, spine), "ZZZZ");
  EXPECT_EQ(all4(list, list), "ZZHK");
  EXPECT_EQ(all4(spine, atomcstr("1")), "ZZZZ");
}

}  // namespace
