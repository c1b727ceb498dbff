// Every fast path held to the general way (foundation/evalplain.h): a table
// of programs, each run the general way and the fast way under a budget and
// the fast way without one (tests/lang/twoways.h), must print one answer
// and make as many contractions every way, and take as many machine steps
// under the budget. A row's expected answer, where it has one, pins the
// general way itself. The rows reach the fast entries, the kept forms of
// long fractions and integers and the sums made from them, the powers of
// two made from the last, the atoms written without clearing, the compiled
// bodies (a letter's value moved on, a redex's arguments taken over, an
// activation's value handed on, list cells taken apart and made), texts
// grown in place while held elsewhere or not, and cork in place.
#include <gtest/gtest.h>

#include <string>

#include "tests/lang/twoways.h"

namespace {

constexpr int64_t budget = int64_t{1} << 26;

struct Row {
  const char* program;
  const char* shown;  // null: whatever the general way prints
};

// Sums of powers of two: sp(n, e, d) adds 2^e, 2^(e+d), ... n of them,
// each once (no digit shared) or, with t, each twice (every digit carries).
const char* const sums = "sp\\n\\e\\d\\t\\n<1?0;(t?(004^e)+(004^e);004^e)+sp(n-1,e+d,d,t)";

const Row rows[] = {
    // The join of long fractions: one shared digit is a carry, at the
    // sign's place of a later byte too.
    {"((004^0848)+(004^0848))=(004^0847)", "K"},
    {"((004^0848)+(004^0848))=(004^848)", "H"},
    {"(004^0848)+(004^0848)", nullptr},
    {"((004^0900)+(004^0901))+((004^0900)+(004^0902))", nullptr},
    {"(004^0900)+(004^0700)+(004^0500)+(004^0300)+(004^0100)", nullptr},
    {"(004^0848)+(004^0849)+(004^0850)+(004^0851)+(004^0852)+(004^0853)+(004^0854)+(004^0855)", nullptr},
    {"(004^0851)+(004^0851)+(004^0851)+(004^0851)", nullptr},
    {"rank((004^02000)+(004^01000)+(004^02000))", nullptr},
    {"sp 40 01200 1 H,", nullptr},
    {"sp 40 01200 1 K,", nullptr},
    {"sp 30 0900 8 H=(sp 30 0900 8 K)/2,", nullptr},
    {"a{sp 20 01000 3 H}(a+a)+(a+(004^01000)),", nullptr},
    {"a{(004^01500)+(004^0900)}J (a+a) (J (a+(004^01501)) (J ((1/a)) K)),", nullptr},
    {"(004^0900)+1+(004^0901)", nullptr},
    {"((004^0900)*3)+(004^0900)", nullptr},
    {"(004^0900)-(004^0901)+(004^0900)", nullptr},
    {"0+(004^0900)+(0-(004^0900))", nullptr},
    {"((004^0900)+(004^0600))%(004^0700)", nullptr},
    // A fraction written bit by bit (cork makes its atom afresh, without a
    // kept form): one made where a kept atom of the same size lay.
    {"(cork (cork ((004^0900)+(004^0700)) 1 K) 3 K)+(004^0500)", nullptr},
    {"cs 8 ((004^0900)+(004^0700)),cs\\n\\f\\n<1?f+(004^0500);cs (n-1) (cork f (2*n+1) K)", nullptr},
    {"cs 8 ((004^0900)+(004^0700)),cs\\n\\f\\n<1?f*3;cs (n-1) (cork f (2*n+1) K)", nullptr},
    {"cs 8 (10^600+7),cs\\n\\f\\n<1?f+(10^599);cs (n-1) (cork f (2*n+1) K)", nullptr},
    // A number's text copied from its atom, integers and fractions of
    // both signs.
    {"rank([]+(3^700))", nullptr},
    {"x{wave(3^900)}J ([a]+x) (J (rank x) (J (x=x) K))", nullptr},
    {"x{(004^0900)+(004^0300)}J ([]+x) (J (rank([]+(wave x))) K)", nullptr},
    // Powers of two made from the last, near and far, up and down.
    {"J (004^2000) (J (004^2001) (J (004^2064) (J (004^1999) (J (004^4000) K))))", nullptr},
    {"J (004^02000) (J (004^02063) (J (004^02064) (J (004^02128) (J (004^01000) K))))", nullptr},
    {"pw 0 K,pw\\i\\l\\i<70?pw(i+1,J (rank (004^(01000-(i*i)))) l);l", nullptr},
    // Long integers kept beside their atoms, read in place.
    {"fact 300 1,fact\\n\\a\\n<1?a;fact (n-1) (a*n)", nullptr},
    {"a{10^600+1}J (a*a-a) (J (a+a) (J (a/7) (J (a%13) (J (a-(10^600)) K)))),", nullptr},
    {"a{3^1500}b{a+1}J (b*b) (J (a*b) (J (b-a) (J (a=b) (J (a<b) K)))),", nullptr},
    {"fib 3000 0 1,fib\\n\\a\\b\\n<1?a;fib (n-1) b (a+b)", nullptr},
    {"a{7^900}J (0-a) (J ((0-a)*(0-a)) (J ((0-a)+a) K)),", nullptr},
    // The fast entries at the words' edges and the relations.
    {"J (999999999999999999+1) (J (0999999999999999999-1) (J (999999999999999999*999999999999999999) K))",
     nullptr},
    {"J (9223372036854775807+1) (J (2^63) (J (2^64) (J (10^19) (J ((2^63)-1) (J (10^18) K)))))", nullptr},
    {"J (7/02) (J (07/2) (J (07/02) (J (7/0) (J (0/5) (J (999999999999999999/07) K)))))", nullptr},
    {"J (3*0999999999) (J (4611686018427387904*2) (J (3037000499*3037000499) (J (3037000500*3037000500) K)))",
     nullptr},
    {"J (less 3 4) (J (gteq 4 4) (J (same 3 3) (J (diff 3 4) (J (less 04 03) (J (same 10 010) K)))))", nullptr},
    {"J (999999999999999999<1000000000000000000) (J (1000000000000000000=1000000000000000000) "
     "(J (018446744073709551616<0) (J ([a]<[b]) (J (1<002) K))))",
     nullptr},
    // Compiled bodies: recursions of numbers, lists of one and two
    // parameters, relations choosing branches, a letter read last.
    {"nfib 18,nfib\\n\\n<2?1;nfib(n-1)+nfib(n-2)+1", nullptr},
    {"sum (upto 300) 0,upto\\n\\less n 1 K (J n (upto (dash n 1))),sum\\l\\a\\L l a (sum (l 0 H) (plus a (l 0 K)))",
     nullptr},
    {"len (map (upto 200)),upto\\n\\n<1?K;J n (upto(n-1)),map\\l\\L l K (J ((l 0 K)*(l 0 K)) (map (l 0 H))),"
     "len\\l\\L l 0 (1+(len (l 0 H)))",
     nullptr},
    {"rev (upto 50) K,upto\\n\\n<1?K;J n (upto(n-1)),rev\\l\\a\\L l a (rev (l 0 H) (J (l 0 K) a))", nullptr},
    {"msort (mk 60 7),mk\\n\\s\\n<1?K;J (s%97) (mk (n-1) (s*31+11)),"
     "msort\\l\\L l K (L (l 0 H) l (merge (msort (ev l)) (msort (od l)))),"
     "ev\\l\\L l K (J (l 0 K) (od (l 0 H))),od\\l\\L l K (ev (l 0 H)),"
     "merge\\a\\b\\L a b (L b a ((a 0 K)<(b 0 K)?J (a 0 K) (merge (a 0 H) b);J (b 0 K) (merge a (b 0 H))))",
     nullptr},
    {"ack 2 3,ack\\m\\n\\m<1?n+1;n<1?ack (m-1) 1;ack (m-1) (ack m (n-1))", nullptr},
    {"tw 40 0,tw\\n\\a\\n<1?a;tw (n-1) (a+n+n*n-(n/3))", nullptr},
    {"ev 41,ev\\n\\n<1?K;od(n-1),od\\n\\n<1?H;ev(n-1)", nullptr},
    {"go 20 0,go\\n\\a\\n<1?a;go (n-1) ((x\\y\\x+y) n a)", nullptr},
    // Texts appended in place, alone, kept in a list, or read twice.
    {"rank (go 300 []),go\\n\\s\\n<1?s;go (n-1) (s+[abcdefgh])", nullptr},
    {"ln (go 100 [] K),go\\n\\s\\l\\n<1?J s l;go (n-1) (s+[abc]) (J s l),"
     "ln\\l\\L l [] ((l 0 K)+[|]+(rank (l 0 K))+(ln (l 0 H)))",
     nullptr},
    {"x{[abc]+[def]}y{x+[ghi]}J x (J y (J (x+x) (J (y+x) K))),", nullptr},
    {"x{go 40 []}y{x+[tail]}J (rank x) (J (rank y) (J x K)),go\\n\\s\\n<1?s;go (n-1) (s+[0123456789])", nullptr},
    {"sh 30 [] [],sh\\n\\s\\t\\n<1?J s t;sh (n-1) (s+[ab]) (s+[cd])", nullptr},
    {"go 12 [start],go\\n\\s\\n<1?s;go (n-1) (s+s)", nullptr},
    {"go 50 [],go\\n\\s\\n<1?s;go (n-1) (s+n)", nullptr},
    {"ab 30 [],ab\\n\\s\\n<1?s;ab (n-1) ((n%3=0?s;[z])+s+[y])", nullptr},
    // Cork in place where nothing else holds the container.
    {"v{cray 3}J (cork v 0 [x]) (J v (J (cork (cork (cray 2) 0 1) 1 2) K)),", nullptr},
    {"s{[cat]}J (cork s 0 98) (J s (J (cork [dog] 1 105) K)),", nullptr},
    {"go 20 (cray 20),go\\n\\v\\n<1?v;go (n-1) (cork v (n-1) (n*n))", nullptr},
    {"go 20 [aaaaaaaaaaaaaaaaaaaa],go\\n\\v\\n<1?v;go (n-1) (cork v (n-1) (97+n))", nullptr},
};

TEST(LangTwoWays, EveryFastPathGivesWhatTheGeneralWayGives) {
  for (const Row& row : rows) {
    std::string program = row.program;
    if (program.back() == ',') program += sums;
    WayRuns runs = twoways(program, budget);
    ASSERT_TRUE(runs.plain.ended) << program;
    EXPECT_EQ(waysdiffer(runs), "") << program;
    if (row.shown) {
      EXPECT_EQ(runs.plain.shown, row.shown) << program;
    }
  }
}

// The ways hold different memory, so a run that ended in the memory fault
// is compared with none, whichever it is; any other difference still
// counts.
TEST(LangTwoWays, ARunOutOfMemoryIsComparedWithNone) {
  const WayRun answer{true, "5", 10, 3}, other{true, "6", 10, 3}, memory{true, waysmemory(), 4, 2};
  EXPECT_EQ(waysdiffer({memory, answer, answer}), "");
  EXPECT_EQ(waysdiffer({answer, memory, answer}), "");
  EXPECT_EQ(waysdiffer({answer, answer, memory}), "");
  EXPECT_EQ(waysdiffer({answer, WayRun{}, WayRun{}}).rfind("ended within the budget", 0), 0u);
  EXPECT_EQ(waysdiffer({answer, other, answer}).rfind("answer under the budget", 0), 0u);
}

}  // namespace
