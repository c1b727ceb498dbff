// Program texts through the Eval command's road, compared byte for byte
// with the message-line text: the printed normal form, or the text form of
// the first fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/loader.h"
#include "core/prelude.h"
#include "core/running.h"
#include "core/tables.h"
#include "values/printer.h"
#include "tests/lang/boundroad.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) {
  return str(evaltext(txt(program)));
}

// The text form of a fault with these fields (the fifth stays empty).
std::string fault(const std::string& message, const std::string& kind, const std::string& where, const std::string& name) {
  return "['[\"" + message + "][\"" + kind + "][\"" + where + "][\"" + name + "][\"]]";
}

// The printed entry of a name after the last evaluation.
std::string entry(const char* name) {
  NodeMapNode* d = mapfind(deftable(), textcstr(name));
  if (!d) return "(none)";
  return str(nodeshow(d->elem.value));
}

const std::string layout =
    "[[addrinfo[ai_flags[4]][ai_family[4]][ai_socktype[4]][ai_protocol[4]][ai_addrlen[8]][ai_canonname[8]][ai_addr[8]]"
    "[ai_next[8]]][dirent[d_ino[4]][d_off[4]][d_reclen[2]][[6]][d_namlen[8]][d_type[4]][d_name[261]][[7]]][fd_set[[520]]]"
    "[size_t[[8]]][socklen_t[[4]]][time_t[[8]]]]";

// n parameters with long names "aa", "bb", ... and then as many brace
// binders "kk", "ll", ... as make total binder names, the body body.
std::string binders(int params, int total, const std::string& body) {
  std::string s;
  for (int i = 0; i < total; ++i) {
    std::string name(2, static_cast<char>('a' + i));
    s += i < params ? name + "\\" : name + "{K}";
  }
  return s + body;
}

struct Case {
  const char* what;
  std::string program;
  std::string shown;
};

TEST(Eval, MessageLineTexts) {
  const std::vector<Case> cases = {
      // Values.
      {"combinators", "K first second,\nfirst\\1,\nsecond\\2", "1"},
      {"a definition with parameters", "swap 1 2, swap\\x\\y\\V y x", "(V2 1)"},
      {"a partial application is a value", "K", "K"},
      {"the layout text under _", "_", layout},
      {"_ replaces the main expression", "1, _\\2", "2"},
      {"an empty call list", "cc, cc()\\K", "K"},

      // Brace forms.
      {"a brace over a pair of names", "(p q){V 1 2}K q p", "2"},
      {"long names in a pair brace", "(pp qq){V 1 2}K pp qq", "1"},
      {"a plain brace", "x{K}x H I", "H"},
      {"a pair brace over a built-in", "(p q){V 1 2}plus p q", "3"},
      {"a brace inside a definition", "ff, ff\\(p q){V 1 2}q", "2"},
      {"a pair binder with a pair inside is no name",
       "(p (q r)){V 1 2}p", fault("Funky key in expression ({ (p (q r)) (V1 2) p).", "funky", "", "({ (p (q r)) (V1 2) p)")},

      // Backquote forms.
      {"a closed form is evaluated at check time", "`(K K H)", "K"},
      {"a defined name is closed", "`ff, ff\\K", "K"},
      {"a closed call of a built-in", "`(plus 1 2)", "3"},
      {"operators through the prelude", "V(1+2)(2*3)", "(V3 6)"},
      {"an open form becomes the record", "ff 1, ff\\x\\`x", "U1[ff][x]1"},
      {"a number is not evaluated", "`42", "U1[][42]42"},
      {"the line number counts newlines", "\n\n`42", "U3[][42]42"},
      {"a closed form naming a body not yet rewritten", "`ff,ff\\`1", "U1[ff][1]1"},
      {"a closed form naming a closed form of another body", "`ff,ff\\`(K H K)", "H"},
      {"a closed form that needs its own value", "`cc,cc\\cc", fault("Cycle detected on function cc.", "cycle", "cc", "")},

      // "funky"
      {"a number as binder", "5\\5", fault("Funky key in expression (\\5 5).", "funky", "", "(\\5 5)")},
      {"a number as binder in a definition", "1,ff\\5\\5",
       fault("Funky key in expression (\\5 5) in function ff.", "funky", "ff", "(\\5 5)")},

      // "alive"
      {"an undefined name", "foo", fault("Alive function TOP references undefined foo.", "alive", "TOP", "foo")},
      {"undefined through a definition", "fa, fa\\ga, ga\\hh",
       fault("Alive function ga references undefined hh.", "alive", "ga", "hh")},
      {"the last referrer in visiting order", "fg gh, fg\\hh, gh\\hh",
       fault("Alive function gh references undefined hh.", "alive", "gh", "hh")},
      {"a free letter", "a", fault("Alive function TOP references undefined a.", "alive", "TOP", "a")},
      {"a free letter in a definition", "ff, ff\\a\\b\\c", fault("Alive function ff references undefined c.", "alive", "ff", "c")},
      {"the empty program", "", fault("Alive function TOP references undefined }.", "alive", "TOP", "}")},
      {"a five-byte name is clipped", "abcde", fault("Alive function TOP references undefined abcde.", "alive", "TOP", "abcde \"")},
      {"a five-byte referrer is clipped", "abcde, abcde\\xyz",
       fault("Alive function abcde references undefined xyz.", "alive", "abcde \"", "xyz")},

      // Removal of definitions that depend on undefined names.
      {"an unreachable definition goes silently", "1, fa\\qqq", "1"},
      {"a prelude definition comes back", "1, K\\a\\b\\qqq", "1"},
      {"Z redefined over an undefined name", "1, Z\\a\\qqq", "1"},
      {"a chain of users goes", "1, fa\\gb, gb\\hc, hc\\qqq", "1"},

      // "place"
      {"26 binder names pass", "gg 1 2 3 4 5 6 7 8 9 10, gg\\" + binders(10, 26, "jj"), "10"},
      {"27 binder names", "gg, gg\\" + binders(10, 26, "a{K}jj"), fault("Place error in function gg.", "place", "gg", "")},
      {"27 binder names in the main expression", binders(10, 26, "a{K}jj"), fault("Place error.", "place", "", "")},

      // "arity"
      {"ten parameters", "xx, xx\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\a", "xx"},
      {"eleven parameters", "xx, xx\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\a",
       fault("Arity of function xx may not exceed ten.", "arity", "xx", "")},
      {"eleven in the main expression", "a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\a",
       fault("Arity of function  may not exceed ten.", "arity", "", "")},

      // "local": placing renames a brace binder's name in its value too,
      // where the letter is not bound.
      {"a brace value named like its binder", "foo{foo}foo, foo\\1", fault("Local variable a unbound.", "local", "", "a")},
      {"the same in a definition", "ff, ff\\foo{foo}foo, foo\\1",
       fault("Local variable a unbound in function ff.", "local", "ff", "a")},
      {"the first letter of several", "ff, ff\\zz{zz}aa{aa}K, aa\\1, zz\\2",
       fault("Local variable a unbound in function ff.", "local", "ff", "a")},
      {"a five-byte function name is clipped", "abcde, abcde\\foo{foo}foo, foo\\1",
       fault("Local variable a unbound in function abcde.", "local", "abcde \"", "a")},

      // "cycle"
      {"a constant that needs its own value", "cc,cc\\dd,dd\\cc", fault("Cycle detected on function cc.", "cycle", "cc", "")},
      {"a cycle met inside a function", "cc K, cc\\ee, ee\\cc", fault("Cycle detected on function cc.", "cycle", "cc", "")},
      {"a five-byte constant", "abcde,abcde\\abcde", fault("Cycle detected on function abcde.", "cycle", "abcde \"", "")},

      // The loader's faults come through unchanged.
      {"a lower-case letter defined", "1,x\\1",
       fault("Single lowercase letters (x) cannot be defined as global variables.", "lower", "____b", "x")},
      {"a bracket fault", "a)", fault("Dangling right-parenthesis at [____a].", "match", "____a", "")},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.program), c.shown) << c.what << ": " << c.program;
}

TEST(Eval, LongBinderNamesArePlacedInListOrder) {
  // The sorted list holds bar before foo: bar takes "a", foo "b".
  EXPECT_EQ(eval("ff, ff\\foo\\bar\\foo"), "ff");
  EXPECT_EQ(entry("ff"), "(\\b (\\a b))");
  // A letter already bound is skipped.
  EXPECT_EQ(eval("ff, ff\\foo\\a\\foo"), "ff");
  EXPECT_EQ(entry("ff"), "(\\b (\\a b))");
}

TEST(Eval, TablesAfterTheRoad) {
  // The prelude's K is back, and so is N, which uses it.
  EXPECT_EQ(eval("1, K\\a\\b\\qqq"), "1");
  EXPECT_EQ(entry("K"), "(\\a (\\b a))");
  EXPECT_EQ(entry("N"), "\\aK");
  EXPECT_EQ(entry("_"), layout);
  // An unreachable definition over an undefined name is gone.
  EXPECT_EQ(eval("1, fa\\qqq, gb\\fa"), "1");
  EXPECT_EQ(entry("fa"), "(none)");
  EXPECT_EQ(entry("gb"), "(none)");
  // A constant keeps its value; one with an empty call list does not.
  EXPECT_EQ(eval("V kept fresh, kept\\K I, fresh()\\K H"), "(V KI KH)");
  EXPECT_EQ(entry("kept"), "KI");
  EXPECT_EQ(entry("fresh"), "(I KH)");
  // Of the main expression the road keeps only the text it shows, after a
  // fault as after a value.
  EXPECT_EQ(eval("I cc, cc\\cc"), "['[\"Cycle detected on function cc.][\"cycle][\"cc][\"][\"]]");
  EXPECT_EQ(entry(""), "(none)");
  EXPECT_EQ(eval("I K"), "K");
  EXPECT_EQ(entry(""), "(none)");
  // Within it, progeval leaves the main expression after a cycle, and the
  // normal form in its place after a value.
  auto evaluated = [](const char* program) {
    combload();
    Fault loaded = progload(0, txt(program));
    EXPECT_TRUE(faultgood(loaded)) << program;
    progeval();
    return entry("");
  };
  EXPECT_EQ(evaluated("I cc, cc\\cc"), "Icc");
  EXPECT_EQ(evaluated("I K"), "K");
}

TEST(Eval, WrappersComeBackWithTheirBuiltins) {
  ASSERT_EQ(eval("1"), "1");
  std::string wrapper = entry("plus");
  ASSERT_NE(wrapper, "(none)");
  // Z over an undefined name takes every wrapper with it; each comes back,
  // and so do the prelude's operators that name them.
  EXPECT_EQ(eval("1, Z\\a\\qqq"), "1");
  EXPECT_EQ(entry("plus"), wrapper);
  EXPECT_EQ(entry("+"), "plus");
  EXPECT_EQ(entry("Z"), "\\aZ");
}

TEST(Eval, SharedNodesOfAnEarlierProgramAreForgotten) {
  EXPECT_EQ(eval("K ff, ff\\1"), "K1");
  EXPECT_NE(nodesetsize(nodepool()), 0u);
  // Loading alone leaves NodeSet; the check empties it first.
  EXPECT_EQ(eval("1"), "1");
  nodeseteach(nodepool(), [](NodeRec* r) { EXPECT_NE(str(nodeshow(nodehold(r))), "K1"); });
}

// What a final value says.
std::string done(Node v) {
  Fault f = progdone(std::move(v));
  if (faultgood(f)) return "value " + entry("");
  return str(faulttext(std::move(f)));
}

TEST(Eval, FinalValuesThatEndAnEvaluation) {
  eval("1");
  Fault carried = faultmake();
  carried.message = textcstr("Carried [x].");
  carried.kind = textcstr("roads");
  carried.fifth = textcstr("[x]");
  Text form = faulttext(faultdupe(carried));
  std::string formtext(textchrs(form), static_cast<size_t>(textleng(form)));
  EXPECT_EQ(done(faultnode(carried)), formtext);
  EXPECT_EQ(done(atomcstr(")abcde")), fault("Cycle detected on function abcde.", "cycle", "abcde \"", ""));
  EXPECT_EQ(done(atomcstr("]zork")), fault("Alive function TOP references undefined zork.", "alive", "TOP", "zork"));
  // A "]"-headed pair over anything but a text, and the atom a fault value
  // applied to a further argument leaves, are ordinary values.
  EXPECT_EQ(done(applone(atomcstr("]"), atomcstr("K"))), "value ()K");
  EXPECT_EQ(done(atomfrom(textjoin(textcstr("]"), faulttext(faultmake())))), "value ()");
}

}  // namespace

// Recursions, which run from their bodies' code: by the fixed point and by
// name, with the operators, the integers' fast entries and their edges
// (past a machine word, negative, a fraction), relations on other kinds,
// answers of every shape, calls in tail position and deep.
TEST(Eval, RecursionsRunFromTheirBodiesCode) {
  const char* const table[][2] = {
      {"Y(f\\n\\n<2?1;f(n-1)+f(n-2)+1)20", "21891"},
      {"Y(f\\n\\n<2?n;f(n-1)+f(n-2))25", "75025"},
      {"fact 25,fact\\n\\n<1?1;n*fact(n-1)", "15511210043330985984000000"},
      {"Y(f\\n\\n<1?1;n*f(n-1))30", "265252859812191058636308480000000"},
      {"big 10,big\\n\\n<1?999999999999999999;big(n-1)+1", "1000000000000000009"},
      {"Y(f\\n\\n<1?0;f(n-1)+999999999999999999)5", "4999999999999999995"},
      {"Y(f\\n\\n<0-5?n;f(n-1))3", "06"},
      {"Y(f\\n\\n<1?0.5;f(n-1)+0.25)4", "VK12"},
      {"Y(f\\n\\n<[x]?1;f(n-1))3", "1"},
      {"Y(f\\n\\n<1?[done];f(n-1))5", "[done]"},
      {"Y(f\\n\\n<1?K;f(n-1))3", "K"},
      {"Y(f\\n\\n<1?(x\\x+n);f(n-1))3", "(\\x +x0)"},
      {"Y(f\\n\\n#0?f(n-1);[end])10", "[end]"},
      {"Y(f\\n\\n>5?n;f(n+1))0", "5"},
      {"Y(f\\n\\a\\n<1?a;f(n-1)(a+n))100 0", "5050"},
      {"sum 0 1000,sum\\a\\n\\n<1?a;sum(a+n)(n-1)", "500500"},
      {"ev 7,ev\\n\\n=0?K;od(n-1),od\\n\\n=0?H;ev(n-1)", "H"},
      {"Y(f\\n\\n<1?0;1+f(n-1))100000", "100000"},
  };
  for (const auto& row : table) EXPECT_EQ(eval(row[0]), row[1]) << row[0];
}

// A random part of a recursion's body, in the language's own notation:
// operators on integers near the edges of the built-ins' fast entries,
// relations, texts, lambda forms, constants and, with calls, calls of f.
std::string randpart(std::mt19937& gen, int depth, bool calls) {
  static const char* const leaves[] = {"n", "1", "2", "0-3", "999999999999999999", "[t]", "K", "(x\\x+n)", "cc"};
  static const char* const ops[] = {"+", "-", "*", "<", ">", "=", "#"};
  int pick = static_cast<int>(gen() % (depth > 0 ? 13 : 9));
  if (pick < 9) return leaves[pick];
  auto sub = [&] { return randpart(gen, depth - 1, calls); };
  switch (pick) {
    case 9:
      return "(" + sub() + ops[gen() % 7] + sub() + ")";
    case 10:
      return "(" + sub() + "<" + sub() + "?" + sub() + ";" + sub() + ")";
    case 11:
      return calls ? "(f(n-1))" : "(n*2)";
    default:
      return "(V " + sub() + " " + sub() + ")";
  }
}

// Random recursions, through the fixed point and by name: the road without
// a budget, where their bodies run from code, prints what the road with a
// budget, where the machine builds every term, prints.
TEST(Eval, RandomRecursionsPrintWhatTheStepByStepMachinePrints) {
  std::mt19937 gen(20261215);
  for (int i = 0; i < 300; ++i) {
    std::string body = "n<1?" + randpart(gen, 2, false) + ";" + randpart(gen, 3, true) + "+f(n-1)";
    std::string program = "Y(f\\n\\" + body + ")" + std::to_string(gen() % 8) + ",cc\\5*5";
    if (i % 2) {
      for (size_t at; (at = body.find("f(")) != std::string::npos;) body.replace(at, 2, "g(");
      program = "g " + std::to_string(gen() % 8) + ",g\\n\\" + body + ",cc\\5*5";
    }
    std::string single;
    ASSERT_TRUE(boundroad(program, int64_t{1} << 30, single)) << program;
    EXPECT_EQ(eval(program), single) << program;
  }
}
