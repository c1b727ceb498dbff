/*
 * Checks progload, which turns a comma-separated program text into DefTable entries: the main
 * expression under the empty name, definitions by name, constants marked in nomemo, a wrapper for
 * each registered built-in, and faults for rejected names, with positions counted in the raw text.
 * Each load starts from combload, so the tables hold only the prelude. holenumbers and the last
 * tests cover how backquote placeholders take their numbers from source lines through holelines
 * and numbholes.
 */
#include "core/loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prelude.h"
#include "core/reader.h"
#include "core/tables.h"
#include "tests/core/termdump.h"
#include "tests/support/child.h"
#include "values/encoders.h"

namespace {

std::vector<std::string> fields(const Fault& f) {
  return {str(f.message), str(f.kind), str(f.where), str(f.name), str(f.fifth)};
}

// The dump of a definition, or "-" when it is absent.
std::string def(const std::string& name) {
  NodeMapNode* x = mapfind(deftable(), txt(name));
  return x ? termdump(x->elem.value) : "-";
}

// True when the name is in the nomemo set, where the loader marks definitions written with an
// empty call list.
bool memo(const char* name) { return setstrfind(nomemo(), textcstr(name)) != nullptr; }

// Reloads the prelude first, so no test sees the definitions of an earlier load.
Fault load(const std::string& text, int64_t offset = 0) {
  combload();
  return progload(offset, txt(text));
}

// The fault that a successful load answers.
const std::vector<std::string> checked = {"", "check", "", "", ""};

TEST(Loader, MainExpressionAndDefinitions) {
  EXPECT_EQ(fields(load("")), checked);
  // An empty program still gets a main expression, "}".
  EXPECT_EQ(def(""), "}");

  EXPECT_EQ(fields(load("fn 2,fn\\x\\x+1")), checked);
  EXPECT_EQ(def(""), "(fn 2)");
  EXPECT_EQ(def("fn"), "((\\ x) ((+ x) 1))");

  EXPECT_EQ(fields(load(",gn\\1")), checked);
  EXPECT_EQ(def(""), "}");
  EXPECT_EQ(def("gn"), "1");

  // Blanks are folded first; a later definition replaces an earlier one.
  EXPECT_EQ(fields(load("  hn  ,\n hn \\ 1 ,\n hn\\ 2 + 3 ")), checked);
  EXPECT_EQ(def(""), "hn");
  EXPECT_EQ(def("hn"), "((+ 2) 3)");

  // Prelude definitions may be replaced, by letter and by operator.
  EXPECT_EQ(fields(load("K,K\\a\\b\\b,[+]\\1,[!]\\2")), checked);
  EXPECT_EQ(def("K"), "((\\ a) ((\\ b) b))");
  EXPECT_EQ(def("+"), "1");
  EXPECT_EQ(def("!"), "2");

  // A definition named "_" is stored like any other.
  EXPECT_EQ(fields(load("1,_\\2")), checked);
  EXPECT_EQ(def("_"), "2");
  EXPECT_EQ(def(""), "1");
}

TEST(Loader, PiecesThatAreNotDefinitionsAreSkipped) {
  // Applications as binders other than the empty call list, names that are
  // not source names, and pieces without a backslash at the top.
  for (const char* piece : {"fn(x)\\x", "fn x\\x", "5\\1", "[abc]\\1", "F(a)\\1", "Fn\\1", "(fn gn)()\\1", "fn+1",
                            "fn", "\\1", "ab1\\2", "fn(a,b)\\1", "fn{a}\\1", "[fn]\\1", "[++]\\1", "fn()()\\1"}) {
    // A main expression "0" comes first, so only the piece's effect on the tables is seen. Each
    // piece must leave F as the prelude defines it and must mark nothing as a constant.
    std::string text = std::string("0,") + piece;
    EXPECT_EQ(fields(load(text)), checked) << piece;
    for (const char* name : {"fn", "gn", "ab1", "5", "[abc]", "Fn", "[fn]", "++", "[++]"})
      EXPECT_EQ(def(name), "-") << piece << " defines " << name;
    EXPECT_EQ(def("F"), "((\\ a) ((\\ b) ((V b) a)))") << piece;
    EXPECT_EQ(def(""), "0") << piece;
    EXPECT_EQ(nomemo().root, nullptr) << piece;
  }
}

TEST(Loader, ConstantsAreRecomputedAtEveryUse) {
  EXPECT_EQ(fields(load("0,fn()\\1+2")), checked);
  EXPECT_EQ(def("fn"), "(I ((+ 1) 2))");
  EXPECT_TRUE(memo("fn"));

  EXPECT_EQ(fields(load("0,fn()\\1+2,fn\\3")), checked);
  EXPECT_EQ(def("fn"), "3");
  EXPECT_FALSE(memo("fn"));

  EXPECT_EQ(fields(load("0,fn\\3,fn()\\4,[*]()\\5")), checked);
  EXPECT_EQ(def("fn"), "(I 4)");
  EXPECT_TRUE(memo("fn"));
  EXPECT_EQ(def("*"), "(I 5)");
  EXPECT_TRUE(memo("*"));
}

TEST(Loader, BuiltInWrappersGiveEachNameItsArity) {
  EXPECT_EQ(fields(load("0")), checked);
  EXPECT_EQ(def("plus"), "((\\ a) ((\\ b) Z))");
  EXPECT_EQ(def("wave"), "((\\ a) Z)");
  EXPECT_EQ(def("rand"), "Z");
  EXPECT_EQ(def("getnameinfo"), "((\\ a) ((\\ b) ((\\ c) ((\\ d) ((\\ e) ((\\ f) ((\\ g) Z)))))))");
  // Every entry of the built-in table must have a DefTable entry; the two loops count each side.
  int64_t wrapped = 0;
  for (BuiltinNode* b = treefrst(builtintable()); b; b = treesucc(b)) wrapped += def(str(b->elem.key)) != "-";
  int64_t registered = 0;
  for (BuiltinNode* b = treefrst(builtintable()); b; b = treesucc(b)) ++registered;
  EXPECT_EQ(wrapped, registered);
  // The prelude is not touched by the wrappers.
  EXPECT_EQ(def("+"), "plus");
}

TEST(Loader, RejectedDefinitions) {
  struct Row {
    std::string text;
    int64_t offset;
    std::vector<std::string> fault;
  } rows[] = {
      {"0,x\\1", 0, {"Single lowercase letters (x) cannot be defined as global variables.", "lower", "____b", "x", ""}},
      {"0,z()\\1", 0, {"Single lowercase letters (z) cannot be defined as global variables.", "lower", "____b", "z", ""}},
      {"0,plus\\1", 0, {"Built in function [plus] cannot be re-defined.", "built", "____b", "plus", ""}},
      {"0,[\\]\\1", 0, {"Built in function [\\] cannot be re-defined.", "built", "____b", "\\", ""}},
      {"0,[{]\\1", 0, {"Built in function [{] cannot be re-defined.", "built", "____b", "{", ""}},
      {"0,fopen\\1", 0, {"Built in function [fopen] cannot be re-defined.", "built", "____b", "fopen \"", ""}},
      {"0,rand()\\1", 0, {"Built in function [rand] cannot be re-defined.", "built", "____b", "rand", ""}},
      // Positions are those of the text as given: blanks folded away count.
      {"a  ,   x\\1", 1000, {"", "lower", "", "x", ""}},
      {"abcdefghij,x\\1", 1000, {"", "lower", "", "x", ""}},
      {"f x\n\n  ,  \n  y\\1", 0, {"", "lower", "", "y", ""}},
      {"[a  b],  f(c , d)\n,  plus\\1", 7, {"", "built", "", "plus", ""}},
  };
  for (Row& r : rows) {
    Fault f = load(r.text, r.offset);
    // Rows with an empty message get their expected message and where computed here, from the
    // name's last occurrence in the raw text. The positions therefore include blanks the loader
    // folded away.
    if (r.fault[0].empty()) {
      // The offending name's first byte in the raw text.
      size_t at = r.text.rfind(r.fault[3]);
      std::string code = str(codename(r.offset + static_cast<int64_t>(at)));
      r.fault[2] = code;
      r.fault[0] = r.fault[1] == "lower" ? "Single lowercase letters (" + r.fault[3] + ") cannot be defined as global variables."
                                         : "Built in function [" + r.fault[3] + "] cannot be re-defined.";
      EXPECT_EQ(symbcode(f), r.offset + static_cast<int64_t>(at)) << r.text;
    }
    EXPECT_EQ(fields(f), r.fault) << r.text;
  }
  // x is byte 11 of the first text and byte 7 of the second, both counted on from the offset 1000.
  EXPECT_EQ(symbcode(load("abcdefghij,x\\1", 1000)), 1011);
  EXPECT_EQ(symbcode(load("a  ,   x\\1", 1000)), 1007);
}

TEST(Loader, RejectionStopsTheLoadButKeepsWhatCameBefore) {
  Fault f = load("m,fn\\1,x\\2,gn\\3");
  EXPECT_EQ(str(f.kind), "lower");
  EXPECT_EQ(def(""), "m");
  EXPECT_EQ(def("fn"), "1");
  EXPECT_EQ(def("x"), "-");
  EXPECT_EQ(def("gn"), "-");
}

TEST(Loader, BracketFaultsComeBackUnchangedAndLoadNothing) {
  // The unclosed parenthesis at byte 5 is reported by its code. Because bracket checking comes
  // before loading, not even the built-in wrappers are stored, while the prelude from combload
  // stays.
  Fault f = load("fn\\1,(a", 1000);
  EXPECT_EQ(fields(f), (std::vector<std::string>{"Dangling left-parenthesis at [" + str(codename(1005)) + "].", "match",
                                                  str(codename(1005)), "", ""}));
  EXPECT_EQ(def("fn"), "-");
  EXPECT_EQ(def(""), "-");
  EXPECT_EQ(def("plus"), "-");  // not even the wrappers
  EXPECT_EQ(def("K"), "((\\ a) ((\\ b) a))");

  Fault g = load("x (a,b)");
  EXPECT_EQ(fields(g), (std::vector<std::string>{"Comma at [____d] is not part of a valid call list.", "comma", "____d", "", ""}));
}

// The numbers of the backquote atoms of a term, in walk order.
void holenumbers(const Node& term, std::vector<uint32_t>& out) {
  // An explicit stack with the right part pushed before the left visits left parts first, so
  // numbers come out in source order. A backquote atom's length field holds its number.
  std::vector<NodeRec*> stack{term.rec};
  while (!stack.empty()) {
    NodeRec* r = stack.back();
    stack.pop_back();
    if (!atomtest(r)) {
      stack.push_back(rghtrec(r));
      stack.push_back(leftrec(r));
    } else if (atombyts(r)[0] == '`') {
      out.push_back(nodeleng(r));
    }
  }
}

TEST(Loader, BackquotesAreNumberedByTheirLines) {
  // Two backquotes on line 3 and one on line 1, walked in this order.
  EXPECT_EQ(fields(load("`a\n+b,fn\\\n`x+`y")), checked);
  std::vector<uint32_t> seen;
  holenumbers(mapfind(deftable(), textcstr(""))->elem.value, seen);
  holenumbers(mapfind(deftable(), textcstr("fn"))->elem.value, seen);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 3, 3}));

  // The newline inside the text literal still counts a line, the backquote
  // inside it makes no atom; the skipped last piece takes a number too.
  EXPECT_EQ(fields(load("f\\`b,[`\n],\n\ngn\\`a,`c")), checked);
  EXPECT_EQ(def(""), "((\\ f) (` b))");
  EXPECT_EQ(def("gn"), "(` a)");
  seen.clear();
  holenumbers(mapfind(deftable(), textcstr(""))->elem.value, seen);
  holenumbers(mapfind(deftable(), textcstr("gn"))->elem.value, seen);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 4}));
}

TEST(Loader, NumbholesHandsOutTheSmallestFirst) {
  IntSet holes = nullptr;
  // The set keeps the duplicate 7, and numbholes removes each number it hands out, leaving the set
  // empty.
  for (int64_t n : {7, 2, 7, 4}) intsetput(holes, n);
  Node t = readexpr(textcstr("`a+`b(`c,`d)"));
  numbholes(t, holes);
  EXPECT_EQ(holes.root, nullptr);
  std::vector<uint32_t> seen;
  holenumbers(t, seen);
  EXPECT_EQ(seen, (std::vector<uint32_t>{2, 4, 7, 7}));

  IntSet lines = holelines(textcstr("`,[`]\n`(`)\n[\n]`"));
  std::vector<int64_t> got;
  for (IntSetNode* x = treefrst(lines); x; x = treesucc(x)) got.push_back(x->elem);
  EXPECT_EQ(got, (std::vector<int64_t>{1, 2, 2, 4}));
  intsetfree(lines);

  // With no numbers left for the term's placeholder, numbholes must abort on an assertion in
  // core/loader.cpp.
  ChildEnd end = runchild([] {
    IntSet none = nullptr;
    numbholes(readexpr(textcstr("f`x")), none);
  });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "core/loader.cpp")) << end.err;
}

}  // namespace
