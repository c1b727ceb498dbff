#include "values/texts.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/blobs.h"
#include "values/bytenames.h"
#include "values/nodeinfo.h"
#include "values/printer.h"
#include "values/recstore.h"

using namespace valuekit;

namespace {

class Texts : public Prelude {};

std::string flat(const Node& t) { return payload(brakflat(t)); }
std::string name(unsigned char c) { return str(bytename(c)); }
Node pairof(const char* a, const char* b) { return ap(atomcstr(a), atomcstr(b)); }
bool sameterm(const Node& a, const Node& b) { return nodecmpr(a, b) == 0; }

// The operations as their definitions say, recursively, on small texts.
std::string flatref(const Node& t) {
  if (!pairtest(t)) return payload(t);
  return str(quotepush(txt(flatref(nodeleft(t))), txt(flatref(noderght(t)))));
}

Node listref(const Node& t) {
  if (braknull(t)) return atomcstr("K");
  return appltwo(atomcstr("J"), listref(brakinit(t)), listref(braklast(t)));
}

Node lotsref(const Node& t) {
  if (braknull(t)) return atomcstr("[]");
  Node h = brakinit(t);
  Node r = brakflat(braklast(t));
  if (namebyte(atomtext(r)) >= 0) return brakflat(t);
  return ap(lotsref(h), lotsref(r));
}

// A random text: atoms of letters, byte 0, groups and byte names, with a
// stray bracket now and then, joined into random pairs.
std::string randombody(std::mt19937& rng, int depth, bool names = true) {
  std::string s;
  int n = static_cast<int>(rng() % 5);
  for (int i = 0; i < n; ++i) {
    switch (rng() % 9) {
      case 0:
        if (depth < 3) s += "[" + randombody(rng, depth + 1, names) + "]";
        break;
      case 1:
        if (names) s += name(static_cast<unsigned char>("ab\n "[rng() % 4]));
        break;
      case 2:
        s += std::string(1, '\0');
        break;
      default:
        s += static_cast<char>('a' + rng() % 3);
    }
  }
  return s;
}

Node randomtext(std::mt19937& rng, int depth, bool strays) {
  if (depth > 4 || rng() % 3 == 0) {
    std::string body = randombody(rng, 0);
    if (strays && rng() % 4 == 0) body.insert(rng() % (body.size() + 1), 1, rng() % 2 ? '[' : ']');
    return atom("[" + body + "]");
  }
  if (rng() % 4 == 0) return ap(randomtext(rng, depth + 1, strays), atom(name(static_cast<unsigned char>('c' + rng() % 3))));
  return ap(randomtext(rng, depth + 1, strays), randomtext(rng, depth + 1, strays));
}

TEST_F(Texts, Flatten) {
  EXPECT_EQ(flat(pairof("[ab]", "[cd]")), "[ab[cd]]");
  EXPECT_EQ(flat(ap(atomcstr("[ab]"), braklast(atomcstr("[xc]")))), "[abc]");
  EXPECT_EQ(flat(pairof("[]", "[]")), "[[]]");
  EXPECT_EQ(flat(ap(pairof("[a]", "[b]"), atomcstr("[c]"))), "[a[b][c]]");
  EXPECT_EQ(flat(ap(atomcstr("[a]"), pairof("[b]", "[c]"))), "[a[b[c]]]");
  // A right part that writes out as a byte name adds the byte.
  Node built = ap(atomcstr("[]"), atom(name('c')));
  EXPECT_EQ(flat(built), "[c]");
  Node atomfirst = atom("[x]");
  EXPECT_EQ(brakflat(atomfirst).rec, atomfirst.rec);  // an atom is its own written form
}

TEST_F(Texts, HeadAndRest) {
  EXPECT_EQ(payload(brakinit(atomcstr("[abc]"))), "[ab]");
  EXPECT_EQ(payload(braklast(atomcstr("[abc]"))), name('c'));
  EXPECT_EQ(payload(brakinit(atomcstr("[a]"))), "[]");
  EXPECT_EQ(payload(brakinit(atomcstr("[ab[cd]]"))), "[ab]");
  EXPECT_EQ(payload(braklast(atomcstr("[ab[cd]]"))), "[cd]");
  Node p = pairof("[ab]", "[cd]");
  EXPECT_EQ(brakinit(p).rec, nodeleft(p).rec);
  EXPECT_EQ(braklast(p).rec, noderght(p).rec);
  EXPECT_TRUE(braknull(atomcstr("[]")));
  EXPECT_FALSE(braknull(pairof("[]", "[]")));
  EXPECT_FALSE(braknull(atomcstr("[a]")));
}

TEST_F(Texts, HeadWithRestFlattensBack) {
  // (A group that happens to be a byte's name would come back as the byte.)
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    Node t = atom("[" + randombody(rng, 0, false) + "]");
    if (braknull(t)) continue;
    EXPECT_EQ(flat(ap(brakinit(t), braklast(t))), payload(t));
  }
}

TEST_F(Texts, AgreeWithTheirDefinitions) {
  std::mt19937 rng(11);
  for (int i = 0; i < 800; ++i) {
    Node t = randomtext(rng, 0, i % 2 == 1);
    SCOPED_TRACE(str(nodeshow(t)));
    EXPECT_EQ(flat(t), flatref(t));
    EXPECT_TRUE(sameterm(braklist(t), listref(t)));
    EXPECT_TRUE(sameterm(braklots(t), lotsref(t)));
    int64_t atoms = 0;
    std::vector<Node> stack{t};
    while (!stack.empty()) {
      Node x = stack.back();
      stack.pop_back();
      if (pairtest(x)) {
        stack.push_back(nodeleft(x));
        stack.push_back(noderght(x));
      } else {
        atoms += atomsize(x);
      }
    }
    EXPECT_EQ(braksize(t), atoms);
    std::string whole = flat(t);
    EXPECT_EQ(str(brakbody(t)), whole.substr(1, whole.size() - 2));
  }
}

TEST_F(Texts, Lists) {
  EXPECT_EQ(payload(braklist(atomcstr("[]"))), "K");
  Node a = braklist(atomcstr("[a]"));
  EXPECT_TRUE(sameterm(a, appltwo(atomcstr("J"), atomcstr("K"), braklist(atom(name('a'))))));
  // Groups and names give trees of J cells with K at their ends.
  Node g = braklist(atomcstr("[x[y]]"));
  EXPECT_TRUE(sameterm(noderght(g), braklist(atomcstr("[y]"))));
  std::string shown = str(nodeshow(braklist(atom(name('a')))));
  EXPECT_EQ(shown.find_first_not_of("JK() "), std::string::npos) << shown;
}

TEST_F(Texts, Lots) {
  Node ab = atomcstr("[ab]");
  EXPECT_EQ(braklots(ab).rec, ab.rec);
  EXPECT_EQ(payload(braklots(atomcstr("[]"))), "[]");
  EXPECT_EQ(str(nodeshow(braklots(atomcstr("[ab[cd]]")))), "[ab][cd]");
  EXPECT_EQ(str(nodeshow(braklots(atomcstr("[[a][b]]")))), "[][a][b]");
  EXPECT_EQ(str(nodeshow(braklots(atomcstr("[x[[a]b]]")))), "[x][[a]b]");
  EXPECT_EQ(str(nodeshow(braklots(pairof("[ab]", "[cd]")))), "[ab][cd]");
  EXPECT_EQ(payload(braklots(ap(atomcstr("[ab]"), atom(name('c'))))), "[abc]");
  // A last group that is a byte's name counts as that byte.
  std::string named = "[a" + name('b') + "]";
  EXPECT_EQ(payload(braklots(atom(named))), named);
}

TEST_F(Texts, Sizes) {
  EXPECT_EQ(braksize(atomcstr("[ab]")), 4);
  EXPECT_EQ(braksize(pairof("[ab]", "[cd]")), 8);
  Node named = ap(atomcstr("[ab]"), atom(name('c')));
  EXPECT_EQ(braksize(named), 4 + static_cast<int64_t>(name('c').size()));
  EXPECT_EQ(flat(named).size(), 5u);
  EXPECT_EQ(str(brakbody(atomcstr("[]"))), "");
  EXPECT_EQ(payload(brakwrap(txt("a]b"))), "[a]b]");
  EXPECT_EQ(nodeleng(brakwrap(txt("ab")).rec), 4u);
}

TEST_F(Texts, Assertions) {
  const std::function<void()> bad[] = {
      [] { brakinit(atomcstr("[]")); },
      [] { braklast(atomcstr("[]")); },
      [] { brakflat(atomcstr("42")); },
      [] { braksize(pairof("[a]", "1")); },
      [] { braknull(atomcstr("K")); },
  };
  for (auto& body : bad) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/texts.cpp")) << end.err;
  }
}

TEST_F(Texts, StrayBracketsGiveDefinedResults) {
  // A running program can write stray brackets into a text; every operation
  // still answers.
  EXPECT_EQ(payload(brakinit(atomcstr("[a]]"))), "[a]");
  EXPECT_EQ(payload(braklast(atomcstr("[a]]"))), "[r]");
  EXPECT_EQ(payload(brakinit(atomcstr("[ab[]"))), "[ab]");
  EXPECT_EQ(payload(braklast(atomcstr("[ab[]"))), "[q]");
  EXPECT_EQ(str(nodeshow(braklots(atomcstr("[a]]")))), "[a][r]");
  EXPECT_TRUE(sameterm(braklist(atomcstr("[]]")), listref(atomcstr("[]]"))));
  EXPECT_EQ(flat(pairof("[a[", "[b]")), "[a[b]]");
  // An atom whose closing bracket was overwritten holds no elements.
  EXPECT_TRUE(braknull(atomcstr("[x")));
  EXPECT_EQ(str(brakbody(atomcstr("[x"))), "");
}

// A text atom as every built-in sees it: its bytes, its recorded size and
// length field, and the 0 byte behind it.
void seenas(const Node& t, const std::string& want) {
  EXPECT_EQ(payload(t), want);
  EXPECT_EQ(atomsize(t), static_cast<int64_t>(want.size()));
  EXPECT_EQ(nodeleng(t.rec), want.size());
  EXPECT_EQ(zitsleng(t), static_cast<int64_t>(want.size()) - 2);
  EXPECT_EQ(atombyts(t.rec)[want.size()], 0);
}

// The joined atom, made at once and grown in place, against the bodies
// written out and wrapped: random texts with groups, byte names, byte 0 and
// stray brackets, of sizes in and past the size classes; a chain of appends
// goes on in place while its record has room, then is made again with room.
TEST_F(Texts, JoinedAndGrownAsTheBodiesWrapped) {
  std::mt19937 rng(37);
  for (int round = 0; round < 300; ++round) {
    Node chain = atomcstr("[]");
    std::string want = "[]";
    bool roomy = round % 2 == 1;
    for (int step = 0; step < 12; ++step) {
      Node piece = randomtext(rng, 0, true);
      if (rng() % 4 == 0) piece = atom("[" + std::string(rng() % 80, 'k') + "]");
      std::string body = str(brakbody(piece));
      Text wrapped = atomtext(brakwrap(textjoin(brakbody(chain), txt(body))));
      SCOPED_TRACE(str(wrapped));
      NodeRec* before = chain.rec;
      bool fits = atomsize(chain) + static_cast<int64_t>(body.size()) <= atomroom(chain.rec);
      bool grown = brakgrow(chain, reinterpret_cast<const unsigned char*>(body.data()), static_cast<int64_t>(body.size()));
      EXPECT_EQ(grown, fits);
      if (!grown) {
        seenas(chain, want);  // refused: untouched
        Text old = brakbody(chain);
        chain = brakjoin(textdata(old), textleng(old), reinterpret_cast<const unsigned char*>(body.data()),
                         static_cast<int64_t>(body.size()), roomy);
        EXPECT_NE(chain.rec, before);
      } else {
        EXPECT_EQ(chain.rec, before);
      }
      want = str(wrapped);
      seenas(chain, want);
    }
  }
  // A pair is never grown.
  Node pair = pairof("[a]", "[b]");
  EXPECT_FALSE(brakgrow(pair, reinterpret_cast<const unsigned char*>("c"), 1));
  // A join made with room takes as much again in place.
  std::string half(100, 'h');
  Node big = brakjoin(reinterpret_cast<const unsigned char*>(half.data()), 100, nullptr, 0, true);
  EXPECT_TRUE(brakgrow(big, reinterpret_cast<const unsigned char*>(half.data()), 100));
  seenas(big, "[" + half + half + "]");
}

TEST_F(Texts, GrownInPlaceOnlyWithinItsRoomAtEverySizeAroundTheBlockEdges) {
  // A text made by a join, with room or without, of every body size up to
  // past the two size classes (bodies of up to 13 and 21 bytes) and around
  // a page, grown by every size that ends just under, at and just over the
  // end of its room, and by none: grown exactly when the bytes fit, then
  // the joined text to the byte, with its recorded size and the 0 behind
  // it; refused, untouched. The atom made with no room at all takes none.
  std::vector<int64_t> sizes;
  for (int64_t n = 0; n <= 48; ++n) sizes.push_back(n);
  for (int64_t n = 4090; n <= 4100; ++n) sizes.push_back(n);
  for (int64_t na : sizes)
    for (bool roomy : {false, true}) {
      std::string a(static_cast<size_t>(na), 'a');
      for (int64_t i = 0; i < na; ++i) a[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
      int64_t room = atomroom(brakjoin(reinterpret_cast<const unsigned char*>(a.data()), na, nullptr, 0, roomy).rec);
      int64_t spare = room - (na + 2);
      ASSERT_GE(spare, 0);
      for (int64_t nb : {int64_t{0}, int64_t{1}, spare - 1, spare, spare + 1}) {
        if (nb < 0) continue;
        std::string where = std::to_string(na) + (roomy ? " roomy" : "") + " + " + std::to_string(nb);
        Node t = brakjoin(reinterpret_cast<const unsigned char*>(a.data()), na, nullptr, 0, roomy);
        ASSERT_EQ(atomroom(t.rec), room) << where;
        std::string b(static_cast<size_t>(nb), 'b');
        for (int64_t i = 0; i < nb; ++i) b[static_cast<size_t>(i)] = static_cast<char>('A' + i % 26);
        bool grown = brakgrow(t, reinterpret_cast<const unsigned char*>(b.data()), nb);
        EXPECT_EQ(grown, nb <= spare) << where;
        seenas(t, "[" + a + (grown ? b : "") + "]");
        if (grown) {
          Node plain = brakjoin(reinterpret_cast<const unsigned char*>(a.data()), na,
                                reinterpret_cast<const unsigned char*>(b.data()), nb, false);
          EXPECT_EQ(nodecmpr(t, plain), 0) << where;
        }
        if (HasFailure()) return;
      }
    }
}

// A text grows in place only up to the bound of one value that tests and
// fuzzing set (recmost): past it the join makes a new atom, which that bound
// refuses as it refuses any other.
TEST_F(Texts, GrownInPlaceOnlyUpToTheBoundOfOneValue) {
  std::string body(3000, 'a'), more(500, 'b');
  const auto* p = reinterpret_cast<const unsigned char*>(more.data());
  Node t = brakjoin(reinterpret_cast<const unsigned char*>(body.data()), 3000, nullptr, 0, true);
  recmost = 4000;
  EXPECT_TRUE(brakgrow(t, p, 500));
  EXPECT_FALSE(brakgrow(t, p, 500));
  seenas(t, "[" + body + more + "]");
  recmost = 0;
  EXPECT_TRUE(brakgrow(t, p, 500));
}

TEST_F(Texts, JoinedAMillionTimes) {
  // Appending one byte at a time: a left spine of a million pairs.
  const int n = 1000000;
  Node t = atomcstr("[]");
  Node c = atom(name('c'));
  for (int i = 0; i < n; ++i) t = ap(std::move(t), c);
  EXPECT_EQ(braksize(t), 2 + int64_t{n} * static_cast<int64_t>(name('c').size()));
  Text body = brakbody(t);
  EXPECT_EQ(textleng(body), n);
  EXPECT_EQ(std::string(textchrs(body), 3), "ccc");
  EXPECT_EQ(textleng(atomtext(braklots(t))), n + 2);
  EXPECT_EQ(textleng(nodeshow(t)), 2 + int64_t{n} * static_cast<int64_t>(name('c').size()));
  // Nesting one group in another: a right spine whose written form is a
  // million brackets deep, then taken apart again.
  Node deep = atomcstr("[]");
  for (int i = 0; i < n; ++i) deep = ap(atomcstr("[]"), std::move(deep));
  Node flatdeep = brakflat(deep);
  EXPECT_EQ(atomsize(flatdeep), 2 * int64_t{n} + 2);
  Node list = braklist(flatdeep);
  EXPECT_EQ(payload(noderght(nodeleft(list))), "K");
  EXPECT_EQ(nodecmpr(braklots(flatdeep), deep), 0);  // the same nesting of pairs again
}

}  // namespace
