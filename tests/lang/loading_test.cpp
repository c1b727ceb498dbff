// Loading program text while a program runs, load and road, through the
// Eval command's road: the message-line text byte for byte, and the tables
// the loads leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "builtins/loading.h"
#include "core/machine.h"
#include "core/running.h"
#include "core/tables.h"
#include "foundation/progtext.h"
#include "tests/lang/boundroad.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/printer.h"
#include "values/reals.h"
#include "values/vectors.h"

namespace {

using namespace std::string_literals;

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

// The text form of a fault with these five fields.
std::string fault(const std::string& message, const std::string& kind, const std::string& where, const std::string& name,
                  const std::string& fifth) {
  return "['[\"" + message + "][\"" + kind + "][\"" + where + "][\"" + name + "][\"" + fifth + "]]";
}

// The decimal address of a 0-terminated string, as program text.
std::string address(const char* s) { return std::to_string(reinterpret_cast<uintptr_t>(s)); }

// A definition named name with params parameters and binders - params
// brace binders, all with long names ("qa", "qb", ...), around body.
std::string binders(const std::string& name, int params, int total, const std::string& body) {
  std::string s = name + "\\";
  for (int i = 0; i < total; ++i) {
    std::string n = {static_cast<char>('q' + i / 26), static_cast<char>('a' + i % 26)};
    s += i < params ? n + "\\" : n + "{K}";
  }
  return s + body;
}

// The loaded text as a road fault shows it: folded and clipped.
std::string shown(const std::string& text) { return str(clipshow(txt(text))); }

struct Case {
  const char* what;
  std::string program;
  std::string shown;
};

void expectall(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(eval(c.program), c.shown) << c.what << "\n" << c.program;
}

TEST(Load, AnswersTheMainPieceOrZ) {
  static const char text[] = "plus 1 2";
  static const char empty[] = "";
  expectall({
      {"a text", "load [plus 1 2]", "3"},
      {"an address", "load " + address(text), "3"},
      {"the empty string at an address", "load " + address(empty), "Z"},
      {"the address 0", "load 0", "Z"},
      {"an exact fraction", "load 00101", "Z"},
      {"a pair", "load (V 1 2)", "Z"},
      {"a partial application", "load plus", "Z"},
      {"the empty text: its main piece } is undefined", "load []", "Z"},
      {"an unbalanced bracket", "load [(]", "Z"},
      {"a comma outside a call list", "load [(1,2)]", "Z"},
      {"a piece that is no definition is dropped", "load [0, 1 2]", "0"},
      {"a name that is not valid is dropped", "load [0, 1\\x]", "0"},
      {"a binder that is neither name nor constant", "load [0, ff(x)\\1]", "0"},
      {"a single lower-case letter", "load [0, x\\1]", "Z"},
      {"the bracketed backslash", "load [0, [\\]\\1]", "Z"},
      {"a wing", "load [0, [{]\\1]", "Z"},
      {"a prelude name", "load [0, K\\1]", "Z"},
      {"a built-in", "load [0, plus\\1]", "Z"},
      {"the checker's _", "load [0, _\\1]", "Z"},
      {"an operator of the prelude", "load [0, [+]\\1]", "Z"},
      {"a name an earlier call loaded", "V (load [0, foo\\1]) (load [0, foo\\2])", "V0Z"},
      {"a name of the calling program", "load [0, ff\\1], ff\\2", "Z"},
      {"a definition serves the main piece", "load [foo 2, foo\\x\\plus x 1]", "3"},
      {"and later calls", "V (load [foo 2, foo\\x\\plus x 1]) (load [foo 5])", "(V3 6)"},
      {"the answer may be the function", "(load [foo, foo\\x\\plus x 1]) 4", "5"},
      {"a definition using an undefined name is dropped", "V (load [0, bar\\nope]) (load [bar])", "V0Z"},
      {"unless the main piece needs it", "load [bar, bar\\nope]", "Z"},
      {"an undefined main piece", "load [nope]", "Z"},
      {"through other definitions", "V (load [0, aa\\bb, bb\\nope, cc\\1]) (load [cc])", "(V0 1)"},
      {"an unbound letter counts as undefined", "V (load [0, bar\\y]) (load [bar])", "V0Z"},
      {"and the main piece needing it", "load [bar, bar\\y]", "Z"},
      {"the later of two pieces of one name", "load [foo, foo\\1, foo\\2]", "2"},
      {"a constant and then a plain definition", "V (load [foo, foo()\\1, foo\\2]) (load [foo])", "(V2 2)"},
      {"a binder that is no name", "load [0, ff\\(5\\5)]", "Z"},
      {"ten parameters load", "load [ff 1 2 3 4 5 6 7 8 9 10, " + binders("ff", 10, 10, "1") + "]", "1"},
      {"eleven do not", "load [0, " + binders("ff", 11, 11, "1") + "]", "Z"},
      {"26 binder names load", "load [ff 1, " + binders("ff", 1, 26, "qa") + "]", "1"},
      {"27 do not", "load [0, " + binders("ff", 1, 27, "1") + "]", "Z"},
      {"long binder names are placed", "load [ff 1 2, ff\\one\\two\\V two one]", "(V2 1)"},
      {"an unbound local", "load [0, ff\\plus (plus\\plus)]", "Z"},
      {"a bracket fault inside the loaded text is no fault of the program", "V (load [)]) 1", "VZ1"},
  });
}

TEST(Load, ConstantsAreEvaluatedAtEveryUse) {
  // The second use of a constant loads the same text again, which now
  // refuses its name; a kept value would answer 7 twice.
  expectall({
      {"a constant loaded", "load [V cc cc, cc()\\load [7, qq\\1]]", "V7Z"},
      {"a plain definition keeps its value", "load [V cc cc, cc\\load [7, qq\\1]]", "(V7 7)"},
  });
  ASSERT_EQ(eval("plus 1 (load [0, cc()\\plus 1 2, dd\\plus 1 2])"), "1");
  EXPECT_EQ(str(nodeshow(mapfind(deftable(), textcstr("cc"))->elem.value)), "(I (plus1 2))");
  EXPECT_TRUE(setstrfind(nomemo(), textcstr("cc")));
  EXPECT_FALSE(setstrfind(nomemo(), textcstr("dd")));
}

TEST(Load, BackquotesCountLinesFromTheLoadedText) {
  expectall({
      // U line [name] [text] y applied to K gives V line [name].
      {"the third line", "\n\nload [ff 5 K,\n\nff\\x\\`x]", "V3[ff]"},
      {"a closed form is evaluated", "load [`(plus 1 2)]", "3"},
      {"two lines, numbered in order", "load [ff 5 K, gg 6 K,\nff\\x\\`x,\ngg\\x\\`x]", "V2[ff]"},
      {"the second of them", "load [gg 6 K,\nff\\x\\`x,\ngg\\x\\`x]", "V3[gg]"},
      // The operand names hh, which the same text defines: it waits for a
      // consumer, and then holds hh's value.
      {"an operand naming the text's own definition", "load [gg 1, gg\\x\\`(hh 2), hh\\x\\plus x 1]", "U1[gg][hh2]3"},
      {"its value through a consumer", "load [gg 1 (a\\b\\b H), gg\\x\\`(hh 2), hh\\x\\plus x 1]", "3"},
  });
}

TEST(Road, FaultsOfEveryKind) {
  expectall({
      {"a value", "road [foo 2, foo\\x\\plus x 1]", "3"},
      {"a value of the wrong kind is no fault", "road (V 1 2)", "Z"},
      {"the address 0", "road 0", "Z"},
      {"match", "road [(]", fault("Dangling left-parenthesis at [_____].", "match", "_____", "", "yes")},
      {"match further in", "road [0, ff\\1)]", fault("Dangling right-parenthesis at [____g].", "match", "____g", "", "yes")},
      {"comma", "road [(1,2)]", fault("Comma at [____b] is not part of a valid call list.", "comma", "____b", "", "(1,2)")},
      {"lower", "road [0, x\\1]",
       fault("Single lowercase letters (x) cannot be defined as global variables.", "lower", "____c", "x", "0,x\\1")},
      {"lower, positions in the text as written", "road [0,\n\n   x\\1]",
       fault("Single lowercase letters (x) cannot be defined as global variables.", "lower", "____g", "x", "0,x\\1")},
      {"built, the backslash", "road [0, [\\]\\1]",
       fault("Built in function \\ cannot be re-defined.", "built", "____c", "\\", "0,[\\]\\1")},
      {"built, the wing", "road [0, [{]\\1]", fault("Built in function { cannot be re-defined.", "built", "____c", "{", "0,[{]\\1")},
      {"roads, a built-in", "road [0, plus\\1]",
       fault("Attempt to redefine function plus using the road function.", "roads", "plus", "", "0,plus\\1")},
      {"roads, a name loaded before", "V (load [0, foo\\1]) (road [0, foo\\2])",
       fault("Attempt to redefine function foo using the road function.", "roads", "foo", "", "0,foo\\2")},
      {"funky, main piece", "road [1\\1]", fault("Funky key in expression (\\1 1).", "funky", "", "(\\1 1)", "1\\1")},
      {"funky, definition", "road [0, ff\\(1\\1)]",
       fault("Funky key in expression (\\1 1) in function ff.", "funky", "ff", "(\\1 1)", "0,ff\\(1\\1)")},
      {"alive, main piece", "road [nope]",
       fault("Alive function TOP references undefined function nope.", "alive", "TOP", "nope", "nope")},
      {"alive, a loaded referrer", "road [bar, bar\\nope]",
       fault("Alive function bar references undefined function nope.", "alive", "bar", "nope", "bar,bar\\nope")},
      {"alive, an unbound letter", "road [bar, bar\\y]",
       fault("Alive function bar references undefined function y.", "alive", "bar", "y", "bar,bar\\y")},
      {"alive, the empty text", "road []", fault("Alive function TOP references undefined function }.", "alive", "TOP", "}", "")},
      {"an unreached definition is dropped", "V (road [0, bar\\nope]) (load [bar])", "V0Z"},
      {"place, definition", "road [0, " + binders("ff", 1, 27, "1") + "]",
       fault("Place error in function ff.", "place", "ff", "", shown("0, " + binders("ff", 1, 27, "1")))},
      {"place, main piece", "road [" + binders("", 1, 27, "1").substr(1) + "]",
       fault("Place error.", "place", "", "", shown(binders("", 1, 27, "1").substr(1)))},
      {"arity, definition", "road [0, " + binders("ff", 11, 11, "1") + "]",
       fault("Arity of function ff may not exceed ten.", "arity", "ff", "", "0," + binders("ff", 11, 11, "1"))},
      {"arity, main piece: two blanks", "road [a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\1]",
       fault("Arity of function  may not exceed ten.", "arity", "", "", "a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\1")},
      {"local", "road [0, ff\\plus (plus\\plus)]",
       fault("Local variable a unbound in function ff.", "local", "ff", "a", "0,ff\\plus (plus\\plus)")},
      {"a five-byte name, padded", "road [abcde, abcde\\nope]",
       fault("Alive function abcde references undefined function nope.", "alive", "abcde \"", "nope", "abcde,abcde\\nope")},
      {"the fifth text is clipped", "road [nope " + std::string(80, 'q') + "]",
       fault("Alive function TOP references undefined function nope.", "alive", "TOP", "nope", "nope " + std::string(67, 'q'))},
      // Several faults: the first step decides; within one step the pieces
      // in text order, the map in key order.
      {"lower before roads", "road [0, plus\\1, x\\1]",
       fault("Single lowercase letters (x) cannot be defined as global variables.", "lower", "____k", "x", "0,plus\\1,x\\1")},
      {"funky in key order", "road [0, zz\\(5\\5), yy\\(6\\6)]",
       fault("Funky key in expression (\\6 6) in function yy.", "funky", "yy", "(\\6 6)", "0,zz\\(5\\5),yy\\(6\\6)")},
      {"the main piece first", "road [5\\5, aa\\(6\\6)]",
       fault("Funky key in expression (\\5 5).", "funky", "", "(\\5 5)", "5\\5,aa\\(6\\6)")},
      {"a fault ends the whole evaluation", "V 1 (road [nope])",
       fault("Alive function TOP references undefined function nope.", "alive", "TOP", "nope", "nope")},
      {"a nested road's fault ends it too", "load [road [nope]]",
       fault("Alive function TOP references undefined function nope.", "alive", "TOP", "nope", "nope")},
  });
}

TEST(Road, BackquoteEvaluationsThatFail) {
  // The operand is evaluated while cc is computed: a cycle. load answers
  // "Z"; road answers the cycle, which ends the evaluation; a nested road's
  // fault comes through as it is.
  expectall({
      {"load", "V cc 1, cc\\load [0, gg\\`cc]", "VZ1"},
      {"road", "V cc 1, cc\\road [0, gg\\`cc]", fault("Cycle detected on function cc.", "cycle", "cc", "", "")},
      {"a nested fault", "road [0, gg\\`(road [nope])]",
       fault("Alive function TOP references undefined function nope.", "alive", "TOP", "nope", "nope")},
      {"nothing of it was written", "V (load [0, gg\\`(road [nope])]) (load [gg])", "VZZ"},
  });
}

TEST(Load, ArgumentsAtAnAddressAndOfEveryKind) {
  static const char one[] = "road [0, x\\1]";
  static char self[64];
  std::snprintf(self, sizeof self, "load %s", address(self).c_str());
  expectall({
      {"road at an address", "road " + address(one),
       fault("Single lowercase letters (x) cannot be defined as global variables.", "lower", "____c", "x", "0,x\\1")},
      {"a text at an address loading itself", "load " + address(self), "Z"},
  });
  // Kinds program text cannot write yet, made here and loaded in-process.
  eval("0");
  struct Arg {
    const char* what;
    Node value;
    std::string load;
    std::string road;
  };
  const std::vector<Arg> args = {
      {"a byte string", blobmake(txt("plus 1 2")), "3", "3"},
      // Any byte of a byte string is program text: a 0 byte reads as the
      // newline atom, here undefined.
      {"a byte string with a 0 byte", blobmake(txt(std::string("0\0", 2))), "Z",
       "()['[\"Alive function TOP references undefined function \n.][\"alive][\"TOP][\"\n][\"0\0]]"s},
      {"a real", realatom(1.0), "Z", "Z"},
      {"a vector", craynone(2), "Z", "Z"},
  };
  for (const Arg& a : args) {
    Node v = nodenone();
    evalterm(v, applone(atomcstr("load"), a.value));
    EXPECT_EQ(str(nodeshow(v)), a.load) << a.what;
    evalterm(v, applone(atomcstr("road"), a.value));
    EXPECT_EQ(str(nodeshow(v)), a.road) << a.what;
  }
}

// The printed entries of DefTable and the names of NoMemo.
std::string tables() {
  std::string s;
  for (NodeMapNode* d = treefrst(deftable()); d; d = treesucc(d)) s += str(d->elem.key) + "=" + str(nodeshow(d->elem.value)) + ";";
  s += "|";
  for (TextSetNode* n = treefrst(nomemo()); n; n = treesucc(n)) s += str(n->elem) + ";";
  return s;
}

Node loadterm(const std::string& text) { return applone(atomcstr("load"), atomfrom(txt("[" + text + "]"))); }

TEST(Load, AFailureAfterTheWriteLeavesTheTablesAsTheyWere) {
  // dd is in NoMemo already (a constant dropped by an earlier load), ee
  // and ff are new: the failing load writes dd, ee and ff, adds ee to
  // NoMemo, then finds ff's local unbound.
  ASSERT_EQ(eval("load [0, dd()\\nope]"), "0");
  ASSERT_TRUE(setstrfind(nomemo(), textcstr("dd")));
  std::string before = tables();
  Node v = nodenone();
  evalterm(v, loadterm("0, dd()\\1, ee()\\2, ff\\plus (plus\\plus)"));
  EXPECT_EQ(str(nodeshow(v)), "Z");
  EXPECT_EQ(tables(), before);
  // The same names load afterwards.
  evalterm(v, loadterm("V dd (ff 1), dd()\\1, ee()\\2, ff\\x\\plus x ee"));
  EXPECT_EQ(str(nodeshow(v)), "(V1 3)");
  // So within one evaluation.
  expectall({
      {"load, then again", "V (load [0, ee\\2, ff\\plus (plus\\plus)]) (load [ff 1, ee\\2, ff\\x\\plus x ee])", "VZ3"},
      {"road, after load", "V (load [0, ee\\2, ff\\plus (plus\\plus)]) (road [ff 1, ee\\2, ff\\x\\plus x ee])", "VZ3"},
  });
}

TEST(Load, NestedLoads) {
  expectall({
      {"a text loading itself without end", "xx, xx()\\load [xx]", "Z"},
      {"through road", "xx, xx()\\road [xx]", "Z"},
      // The deepest call defines gg, so every call around it then refuses
      // gg.
      {"through a backquote", "xx, xx()\\load [0, gg\\`xx]", "Z"},
      {"nesting within the cap", "load [load [load [plus 1 2]]]", "3"},
      // The inner load defines hh while the outer one evaluates its
      // backquote; the outer one then refuses hh and writes nothing.
      {"an inner load defining a name of the outer text",
       "V (load [0, gg\\`(load [hh 1, hh\\x\\x]), hh\\2]) (V (load [hh 7]) (load [gg]))", "(VZ V7Z)"},
      {"the same under road", "road [0, gg\\`(load [hh 1, hh\\x\\x]), hh\\2]",
       fault("Attempt to redefine function hh using the road function.", "roads", "hh", "", "0,gg\\`(load [hh 1, hh\\x\\x]),hh\\2")},
  });
}

TEST(Load, ABudgetOfStepsReachesTheEvaluationsLoadsStart) {
  std::string shown;
  // The loaded main piece, a backquote's operand evaluated by the checker
  // inside road, and a load inside a load: each runs for ever.
  for (const char* endless :
       {"load [ff 1, ff\\x\\ff x]", "V 1 (road [0, gg\\`(ll 1)]), ll\\x\\ll x", "V 1 (load [load [ff 1, ff\\x\\ff x]])"})
    EXPECT_FALSE(boundroad(endless, 4000, shown)) << endless;
  ASSERT_TRUE(boundroad("load [plus 1 2]", 4000, shown));
  EXPECT_EQ(shown, "3");
}

}  // namespace
