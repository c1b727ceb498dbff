#include "values/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/blobs.h"
#include "values/bytenames.h"
#include "values/nodeinfo.h"
#include "values/printer.h"

using namespace valuekit;

namespace {

class Texts : public Prelude {};

std::string flat(const Node& t) { return payload(textflat(t)); }
std::string name(unsigned char c) { return str(bytename(c)); }
Node pairof(const char* a, const char* b) { return ap(atomcstr(a), atomcstr(b)); }
bool sameterm(const Node& a, const Node& b) { return nodecmpr(a, b) == 0; }

// The operations as their definitions say, recursively, on small texts.
std::string flatref(const Node& t) {
  if (!pairtest(t)) return payload(t);
  return str(quotepush(txt(flatref(nodeleft(t))), txt(flatref(noderght(t)))));
}

Node listref(const Node& t) {
  if (textnull(t)) return atomcstr("K");
  return appltwo(atomcstr("J"), listref(texthead(t)), listref(textrest(t)));
}

Node lotsref(const Node& t) {
  if (textnull(t)) return atomcstr("[]");
  Node h = texthead(t);
  Node r = textflat(textrest(t));
  if (namebyte(atomtext(r)) >= 0) return textflat(t);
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
  EXPECT_EQ(flat(ap(atomcstr("[ab]"), textrest(atomcstr("[xc]")))), "[abc]");
  EXPECT_EQ(flat(pairof("[]", "[]")), "[[]]");
  EXPECT_EQ(flat(ap(pairof("[a]", "[b]"), atomcstr("[c]"))), "[a[b][c]]");
  EXPECT_EQ(flat(ap(atomcstr("[a]"), pairof("[b]", "[c]"))), "[a[b[c]]]");
  // A right part that writes out as a byte name adds the byte.
  Node built = ap(atomcstr("[]"), atom(name('c')));
  EXPECT_EQ(flat(built), "[c]");
  Node atomfirst = atom("[x]");
  EXPECT_EQ(textflat(atomfirst).rec, atomfirst.rec);  // an atom is its own written form
}

TEST_F(Texts, HeadAndRest) {
  EXPECT_EQ(payload(texthead(atomcstr("[abc]"))), "[ab]");
  EXPECT_EQ(payload(textrest(atomcstr("[abc]"))), name('c'));
  EXPECT_EQ(payload(texthead(atomcstr("[a]"))), "[]");
  EXPECT_EQ(payload(texthead(atomcstr("[ab[cd]]"))), "[ab]");
  EXPECT_EQ(payload(textrest(atomcstr("[ab[cd]]"))), "[cd]");
  Node p = pairof("[ab]", "[cd]");
  EXPECT_EQ(texthead(p).rec, nodeleft(p).rec);
  EXPECT_EQ(textrest(p).rec, noderght(p).rec);
  EXPECT_TRUE(textnull(atomcstr("[]")));
  EXPECT_FALSE(textnull(pairof("[]", "[]")));
  EXPECT_FALSE(textnull(atomcstr("[a]")));
}

TEST_F(Texts, HeadWithRestFlattensBack) {
  // (A group that happens to be a byte's name would come back as the byte.)
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    Node t = atom("[" + randombody(rng, 0, false) + "]");
    if (textnull(t)) continue;
    EXPECT_EQ(flat(ap(texthead(t), textrest(t))), payload(t));
  }
}

TEST_F(Texts, AgreeWithTheirDefinitions) {
  std::mt19937 rng(11);
  for (int i = 0; i < 800; ++i) {
    Node t = randomtext(rng, 0, i % 2 == 1);
    SCOPED_TRACE(str(nodeshow(t)));
    EXPECT_EQ(flat(t), flatref(t));
    EXPECT_TRUE(sameterm(textlist(t), listref(t)));
    EXPECT_TRUE(sameterm(textlots(t), lotsref(t)));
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
    EXPECT_EQ(textbytes(t), atoms);
    std::string whole = flat(t);
    EXPECT_EQ(str(textbody(t)), whole.substr(1, whole.size() - 2));
  }
}

TEST_F(Texts, Lists) {
  EXPECT_EQ(payload(textlist(atomcstr("[]"))), "K");
  Node a = textlist(atomcstr("[a]"));
  EXPECT_TRUE(sameterm(a, appltwo(atomcstr("J"), atomcstr("K"), textlist(atom(name('a'))))));
  // Groups and names give trees of J cells with K at their ends.
  Node g = textlist(atomcstr("[x[y]]"));
  EXPECT_TRUE(sameterm(noderght(g), textlist(atomcstr("[y]"))));
  std::string shown = str(nodeshow(textlist(atom(name('a')))));
  EXPECT_EQ(shown.find_first_not_of("JK() "), std::string::npos) << shown;
}

TEST_F(Texts, Lots) {
  Node ab = atomcstr("[ab]");
  EXPECT_EQ(textlots(ab).rec, ab.rec);
  EXPECT_EQ(payload(textlots(atomcstr("[]"))), "[]");
  EXPECT_EQ(str(nodeshow(textlots(atomcstr("[ab[cd]]")))), "[ab][cd]");
  EXPECT_EQ(str(nodeshow(textlots(atomcstr("[[a][b]]")))), "[][a][b]");
  EXPECT_EQ(str(nodeshow(textlots(atomcstr("[x[[a]b]]")))), "[x][[a]b]");
  EXPECT_EQ(str(nodeshow(textlots(pairof("[ab]", "[cd]")))), "[ab][cd]");
  EXPECT_EQ(payload(textlots(ap(atomcstr("[ab]"), atom(name('c'))))), "[abc]");
  // A last group that is a byte's name counts as that byte.
  std::string named = "[a" + name('b') + "]";
  EXPECT_EQ(payload(textlots(atom(named))), named);
}

TEST_F(Texts, Sizes) {
  EXPECT_EQ(textbytes(atomcstr("[ab]")), 4);
  EXPECT_EQ(textbytes(pairof("[ab]", "[cd]")), 8);
  Node named = ap(atomcstr("[ab]"), atom(name('c')));
  EXPECT_EQ(textbytes(named), 4 + static_cast<int64_t>(name('c').size()));
  EXPECT_EQ(flat(named).size(), 5u);
  EXPECT_EQ(str(textbody(atomcstr("[]"))), "");
  EXPECT_EQ(payload(textwrap(txt("a]b"))), "[a]b]");
  EXPECT_EQ(nodeleng(textwrap(txt("ab")).rec), 4u);
}

TEST_F(Texts, BytePointers) {
  CPtr t = valucptr(atomcstr("[ab]"));
  EXPECT_EQ(std::memcmp(t.data, "[ab]", 5), 0);
  CPtr b = valucptr(blobmake(txt("xy")));
  EXPECT_EQ(std::memcmp(b.data, "xy", 3), 0);
  CPtr i = valucptr(atomcstr("4096"));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(i.data), 4096u);
  CPtr n = valucptr(atomcstr("01"));
  EXPECT_EQ(reinterpret_cast<intptr_t>(n.data), -1);
  // A joined text has no bytes of its own: the pointer holds its written form.
  CPtr p = valucptr(pairof("[ab]", "[cd]"));
  EXPECT_EQ(std::memcmp(p.data, "[ab[cd]]", 9), 0);
  ChildEnd end = runchild([] { valucptr(atomcstr("x")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "values/texts.cpp")) << end.err;
}

TEST_F(Texts, Assertions) {
  const std::function<void()> bad[] = {
      [] { texthead(atomcstr("[]")); },
      [] { textrest(atomcstr("[]")); },
      [] { textflat(atomcstr("42")); },
      [] { textbytes(pairof("[a]", "1")); },
      [] { textnull(atomcstr("K")); },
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
  EXPECT_EQ(payload(texthead(atomcstr("[a]]"))), "[a]");
  EXPECT_EQ(payload(textrest(atomcstr("[a]]"))), "[r]");
  EXPECT_EQ(payload(texthead(atomcstr("[ab[]"))), "[ab]");
  EXPECT_EQ(payload(textrest(atomcstr("[ab[]"))), "[q]");
  EXPECT_EQ(str(nodeshow(textlots(atomcstr("[a]]")))), "[a][r]");
  EXPECT_TRUE(sameterm(textlist(atomcstr("[]]")), listref(atomcstr("[]]"))));
  EXPECT_EQ(flat(pairof("[a[", "[b]")), "[a[b]]");
  // An atom whose closing bracket was overwritten holds no elements.
  EXPECT_TRUE(textnull(atomcstr("[x")));
  EXPECT_EQ(str(textbody(atomcstr("[x"))), "");
}

TEST_F(Texts, JoinedAMillionTimes) {
  // Appending one byte at a time: a left spine of a million pairs.
  const int n = 1000000;
  Node t = atomcstr("[]");
  Node c = atom(name('c'));
  for (int i = 0; i < n; ++i) t = ap(std::move(t), c);
  EXPECT_EQ(textbytes(t), 2 + int64_t{n} * static_cast<int64_t>(name('c').size()));
  Text body = textbody(t);
  EXPECT_EQ(textleng(body), n);
  EXPECT_EQ(std::string(textchrs(body), 3), "ccc");
  EXPECT_EQ(textleng(atomtext(textlots(t))), n + 2);
  EXPECT_EQ(textleng(nodeshow(t)), 2 + int64_t{n} * static_cast<int64_t>(name('c').size()));
  // Nesting one group in another: a right spine whose written form is a
  // million brackets deep, then taken apart again.
  Node deep = atomcstr("[]");
  for (int i = 0; i < n; ++i) deep = ap(atomcstr("[]"), std::move(deep));
  Node flatdeep = textflat(deep);
  EXPECT_EQ(atomsize(flatdeep), 2 * int64_t{n} + 2);
  Node list = textlist(flatdeep);
  EXPECT_EQ(payload(noderght(nodeleft(list))), "K");
  EXPECT_EQ(nodecmpr(textlots(flatdeep), deep), 0);  // the same nesting of pairs again
}

}  // namespace
