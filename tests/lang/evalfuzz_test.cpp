// Random texts through the whole road of an evaluation: random bytes and
// random mutations of valid programs. Each must end in a printed value, a
// Fault, or the harness's own step limit; never in an abort or a sanitizer
// report.
//
// The machine has no step limit of its own, so every evaluation runs under
// a budget of steps (tests/lang/boundroad.h). "^" is taken out of the
// texts, since one step of a power of random numbers can take longer than
// any budget. load and road read program text at an address only from the
// harness's own buffer, which holds a fresh random text for every run and
// whose address the seeds hold as TXT (tests/lang/loadguard.h). copy and
// post act only inside another buffer of the harness's own, whose address
// the seeds hold as BUF (tests/lang/rawguard.h).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/running.h"
#include "tests/lang/boundroad.h"
#include "tests/lang/loadguard.h"
#include "tests/lang/rawguard.h"
#include "tests/support/textstr.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int fuzzruns = 4000;
#else
constexpr int fuzzruns = 20000;
#endif
constexpr int steplimit = 4000;

const char progbytes[] = "()[]{}(){},,,\\\\\\;?&|=<>#@  +-:.*/%'~!\"$\n\n_abcxyzfnKSIBZVHJLMY0123";

const std::vector<std::string> seeds = {
    "",
    "K 1 2",
    "K\\a\\b\\a",
    "main x,main\\fn 1 2,fn\\x\\y\\x y+1,gn()\\fn 2 3,x\\1",
    "x{a,b}y+z!,plus\\1",
    "U\\a\\b\\c\\d\\e\\e(Va b,Vc d)",
    "G\\a\\VZ(BW BC DDV V(XJ))",
    "[a [b] c](x,y),[!]\\p\\   p H K",
    "(f)(a,b)~!x;y?z\nw&v|u=t<s>r#q@p.o:n*m/l%k'j",
    "fold 0 L,fold\\f\\z\\l\\l(z,h\\t\\f h(fold f z t))",
    "(p q){V 1 2}K q p",
    "swap 1 2, swap\\x\\y\\V y x",
    "cc,cc\\dd,dd\\cc",
    "aa\\bb\\cc\\aa bb cc",
    "S K K 1",
    "_,_\\V 1 [x]",
    "1+2*3-4/5%6",
    "[abc] K",
    "ff`(K 1 2),ff\\x\\x",
    "gg 3,gg\\n\\`(n+1)",
    "load [plus 1 2]",
    "V (load [foo 2, foo\\x\\plus x 1]) (road [foo 5])",
    "road [bar, bar\\nope]",
    "load [0, bar\\nope, cc()\\K, ff\\plus (plus\\plus)]",
    "load [load [road [0, x\\1]]]",
    "load [gg 1, gg\\x\\`(hh 2), hh\\x\\plus x 1]",
    "V (load [0, gg\\`(load [hh 1, hh\\x\\x]), hh\\2]) (load [gg])",
    "xx, xx()\\load [xx]",
    "cc, cc\\road [0, gg\\`cc]",
    "V (load TXT) (road [load TXT])",
    "road TXT",
    "[ab[c]] V",
    "J (lits (lots 5)) (J (lots [a[b]c]) (J (real [2.5]) (real ((real 1) V))))",
    "J ($(cape[ab])) (J (~[ab[cd]]) (init (J (J (J I H) (J H I)) (J (J H H) (J H H)))))",
    "J (zits ([ab] V)) (J (zits (cray/1/[a])) (J (lisp (cray 2)) (cape (cape [a[q]]))))",
    "J (leaf [ab]) (J (left (V (X J) (J 1 2))) (rght [a[b]]))",
    "J (look (cape[abc]) 01) (J (look 5 2) (J (look (real 1) 63) (trim [a[b]c] 1 4)))",
    "x{cray 2}x{cork x 0 1}cork x 1 (cork 5 3 K)",
    "p{cork (init [abc])}V (p 0 65) (p 1 66)",
    "x{[abc]}raws x (bond (leak x))",
    "(copy [abc] BUF) (post BUF 3)",
    "(copy (cray/1/2) BUF) (bond (lits (post BUF 8)))",
    "(copy (real 1) (BUF+8)) (real (post (BUF+8) 8))",
};

// Seed i with the harness buffers' addresses in place of TXT and BUF.
std::string seedtext(size_t i) {
  std::string s = seeds[i];
  for (size_t k; (k = s.find("TXT")) != std::string::npos;) s.replace(k, 3, loadaddress());
  for (size_t k; (k = s.find("BUF")) != std::string::npos;) s.replace(k, 3, rawaddress());
  return s;
}

struct Gen {
  std::mt19937_64 rng{20261214};

  size_t below(size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; }

  char byte() {
    if (below(10) < 8) return progbytes[below(sizeof progbytes - 1)];
    return static_cast<char>(below(256));
  }

  std::string randomtext() {
    std::string s(below(48), ' ');
    for (char& c : s) c = byte();
    return s;
  }

  std::string mutated() {
    std::string s = seedtext(below(seeds.size()));
    if (below(3) == 0) s += "," + seedtext(below(seeds.size()));
    for (size_t k = below(4); k > 0; --k) {
      size_t at = below(s.size() + 1);
      switch (below(5)) {
        case 0: s.insert(at, 1, byte()); break;
        case 1: if (at < s.size()) s.erase(at, 1); break;
        case 2: if (at < s.size()) s[at] = byte(); break;
        case 3: s.insert(at, s.substr(below(s.size() + 1), below(8))); break;
        default: if (at < s.size()) std::swap(s[at], s[below(s.size())]); break;
      }
    }
    return s;
  }
};

std::string cleaned(std::string s) {
  for (char& c : s)
    if (c == '^') c = ' ';
  return s;
}

TEST(EvalFuzz, EveryTextEndsInAValueAFaultOrTheBound) {
  Gen g;
  int ended = 0, values = 0;
  for (int i = 0; i < fuzzruns; ++i) {
    std::string text = cleaned(i % 2 ? g.randomtext() : g.mutated());
    loadfill(cleaned(i % 3 ? g.mutated() : g.randomtext()));
    std::string shown;
    if (!boundroad(text, steplimit, shown)) continue;
    ++ended;
    ASSERT_FALSE(shown.empty()) << text;
    if (shown.compare(0, 3, "['[") != 0) ++values;
  }
  // Most texts end; a good share of them in a value.
  EXPECT_GT(ended, fuzzruns / 2);
  EXPECT_GT(values, fuzzruns / 20);
}

TEST(EvalFuzz, TheBoundedRoadAgreesWithTheRoad) {
  loadfill("plus 1 2");
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::string program = seedtext(i), shown;
    ASSERT_TRUE(boundroad(program, steplimit, shown)) << program;
    Text road = evaltext(txt(program));
    EXPECT_EQ(shown, str(road)) << program;
  }
}

TEST(EvalFuzz, TheBudgetCoversTheCheckersOwnEvaluations) {
  // The checker evaluates a closed backquoted term before the main
  // expression runs: a loop there, even in a definition the main expression
  // never uses, runs out of the budget as one in the main expression does.
  std::string shown;
  EXPECT_FALSE(boundroad("1,aa\\`(ff 1),ff\\x\\ff x", steplimit, shown));
  EXPECT_FALSE(boundroad("ff 1,ff\\x\\ff x", steplimit, shown));
  ASSERT_TRUE(boundroad("1,aa\\`(K 1 2)", steplimit, shown));
  EXPECT_EQ(shown, "1");
}

}  // namespace
