#include "core/bodycode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/fault.h"
#include "core/machine.h"
#include "core/rules.h"
#include "tests/core/evalkit.h"
#include "values/recstore.h"

namespace {

// The tables afresh, so that every evaluation computes the constants
// itself.
void tables() {
  evalsetup();
  termdefine("dbl", "x\\plus x x");  // what the test registry's load evaluates
  termdefine("kk", "K");
  termdefine("ten", "plus 5 5");
  // Recursions by name.
  termdefine("nfib", "n\\less n 2 1 (plus (plus (nfib (dash n 1)) (nfib (dash n 2))) 1)");
  termdefine("sum", "a\\n\\less n 1 a (sum (plus a n) (dash n 1))");  // calls in tail position
  termdefine("even", "n\\less n 1 K (odd (dash n 1))");
  termdefine("odd", "n\\less n 1 H (even (dash n 1))");
  termdefine("hide", "n\\n\\less n 1 0 (plus n (hide 0 (dash n 1)))");  // the inner binder hides the outer
  // Recursions over lists: cells ("J" x y), the empty list "K", "L" to tell
  // them apart, (l 0 K) and (l 0 H) for a cell's parts.
  termdefine("upto", "n\\less n 1 K (J n (upto (dash n 1)))");
  termdefine("from", "n\\J n (from (plus n 1))");  // endless: only its head is ever taken
  termdefine("lsum", "l\\a\\L l a (lsum (l 0 H) (plus a (l 0 K)))");
  termdefine("hd", "l\\plus 0 (l 0 K)");
  termdefine("merge",
             "a\\b\\L a b (L b a (less (a 0 K) (b 0 K) (J (a 0 K) (merge (a 0 H) b)) (J (b 0 K) (merge a (b 0 H)))))");
  termdefine("evens", "l\\L l K (J (l 0 K) (odds (l 0 H)))");
  termdefine("odds", "l\\L l K (evens (l 0 H))");
  termdefine("msort", "l\\L l K (L (l 0 H) l (merge (msort (evens l)) (msort (odds l))))");
}

class BodyCodes : public ::testing::Test {
 protected:
  void SetUp() override { tables(); }
};

// The machine without a budget runs a recursion's body from its code; one
// step at a time, with a budget, it builds every term. Both must end with
// the same term after the same contractions, each from fresh tables (with
// rr defined as given).
void same(const std::string& text, const std::string& rr = "") {
  evalbothways(text, [&] {
    tables();
    if (!rr.empty()) termdefine("rr", rr);
  });
}

TEST_F(BodyCodes, ARecursionGivesWhatTheTermsGive) {
  for (const char* text : {
           // the operators, through their constants, "?", ";" and the branch
           "Y(r\\n\\n<2?1;r(n-1)+r(n-2)+1)12",
           "Y (r\\n\\less n 2 1 (plus (plus (r (dash n 1)) (r (dash n 2))) 1)) 12",
           // two letters after the function's, and the answer in a letter
           "Y (r\\a\\b\\less a 1 b (r (dash a 1) (plus b a))) 30 0",
           // "I" at the head, and around a letter
           "Y (r\\n\\I (less n 1) 0 (plus (I n) (r (dash n 1)))) 20",
           // the branch's answer as a lambda form, a text, a constant
           "Y (r\\n\\less n 1 (x\\V x n) (r (dash n 1))) 6",
           "Y (r\\n\\less n 1 [done] (r (dash n 1))) 6",
           "Y (r\\n\\less n 1 ten (plus ten (r (dash n 1)))) 6",
           "Y (r\\n\\less n 1 kk (r (dash n 1))) 6 1 2",
           // a relation that answers neither "K" nor "H": the terms take over
           "Y (r\\n\\less n 1 (less [t] n 5 0) (plus n (r (dash n 1)))) 6",
           // a call through a letter the machine takes otherwise: too many
           // arguments, a linear value, a value taking more
           "Y (r\\n\\less n 1 0 (plus n (r (dash n 1) 7))) 5",
           "(g\\Y (r\\n\\less n 1 0 (g n (r (dash n 1))))) V 6",
           "(g\\Y (r\\n\\less n 1 0 (V (g n) (r (dash n 1))))) plus 6",
           // an argument that is a pending term of another shape
           "Y (r\\n\\less n 1 0 (plus (V n 1 K) (r (dash n 1)))) 6",
           "Y (r\\n\\less n 1 0 (plus ((x\\x) n) (r (dash n 1)))) 6",
           // a load begins a new generation while the activation waits: the
           // machine's frames take over where it stands
           "Y (r\\n\\less n 1 0 (plus (r (dash n 1)) (load n))) 6",
           "Y (r\\n\\less n 1 0 (plus (plus 1 (load n)) (plus n (r (dash n 1))))) 6",
           "Y (r\\n\\less (plus 0 (same n 3 (load n) n)) 1 0 (plus n (r (dash n 1)))) 8",
           // by name
           "nfib 12", "sum 0 40", "even 9", "V (odd 6) (even 6)", "hide 5 6",
           // a letter's last read before a call that waits: its slot empty
           // while the activation waits, and when it goes on
           "Y (r\\n\\less n 1 0 (plus (dash n 1) (r 0))) 6",
           "Y (r\\n\\less n 1 0 (plus (V n 1 K) (r 0))) 6",
           // deeper than the frames kept inline
           "Y (r\\n\\less n 1 0 (plus 1 (r (dash n 1)))) 3000",
       })
    same(text);
}

// Random bodies of a recursion that ends, of the shapes the code takes and
// of others around them.
std::string randbody(std::mt19937& gen, int depth, bool calls) {
  static const char* const leaves[] = {"n", "1", "2", "[t]", "kk", "ten", "K", "(x\\V x n)"};
  int pick = static_cast<int>(gen() % (depth > 0 ? 14 : 8));
  if (pick < 8) return leaves[pick];
  auto sub = [&] { return randbody(gen, depth - 1, calls); };
  switch (pick) {
    case 8:
      return "(plus " + sub() + " " + sub() + ")";
    case 9:
      return "(dash " + sub() + " " + sub() + ")";
    case 10:
      return calls ? "(r (dash n 1))" : "(I " + sub() + ")";
    case 11:
      return "(less " + sub() + " " + sub() + " " + sub() + " " + sub() + ")";
    case 12:
      return "(I " + sub() + " " + sub() + ")";
    default:
      return gen() % 2 ? "(V " + sub() + " " + sub() + ")" : "((x\\plus x n) " + sub() + ")";
  }
}

TEST_F(BodyCodes, RandomRecursionsGiveWhatTheTermsGive) {
  std::mt19937 gen(20261215);
  for (int i = 0; i < 600; ++i) {
    // The recursion made sure of, around a random part.
    std::string x = randbody(gen, 3, true), y = randbody(gen, 2, true), step;
    switch (gen() % 4) {
      case 0:
        step = "(plus " + x + " (r (dash n 1)))";
        break;
      case 1:
        step = "(less " + x + " 3 (r (dash n 1)) " + y + ")";
        break;
      case 2:
        step = "(plus (r (dash n 1)) (plus " + x + " " + y + "))";
        break;
      default:
        step = "(r (dash n (less " + x + " 0 1 1)))";  // a tail call
    }
    std::string body = "less n 1 " + randbody(gen, 2, false) + " " + step;
    std::string text = "Y (r\\n\\" + body + ") " + std::to_string(2 + gen() % 5);
    std::string rr;
    if (i % 2) {
      // The same recursion by name.
      for (size_t at; (at = body.find("(r ")) != std::string::npos;) body.replace(at, 3, "(rr ");
      text = "rr " + std::to_string(2 + gen() % 5);
      rr = "n\\" + body;
    }
    same(text, rr);
    if (HasFailure()) break;
  }
}

TEST_F(BodyCodes, AListRecursionGivesWhatTheTermsGive) {
  for (const char* text : {
           // built, summed, sorted, taken apart
           "upto 12", "lsum (upto 30) 0", "msort (J 5 (J 3 (J 9 (J 1 (J 4 (J 3 K))))))", "msort (upto 9)",
           "V (evens (upto 7)) (odds (upto 7))", "hd (upto 3)",
           "Y (r\\l\\L l 0 (plus (l 0 K) (r (l 0 H)))) (upto 20)",
           // a cell in the body's place with arguments waiting: the machine
           // applies it with its parts as they stand, so an endless list
           // gives its head
           "from 3 0 K", "from 3 0 H 0 K", "upto 4 7 H", "Y (r\\n\\J n (r (plus n 1))) 5 0 K",
           // what is no list: the terms take over
           "lsum K 5", "lsum 7 0", "lsum (J 1 (V 2 3)) 0", "lsum (J 1 H) 0", "lsum (J [t] K) 0",
           "lsum (x\\x) 0", "hd K", "hd (x\\y\\5)", "hd (V 1 2)", "hd (J (plus 1 ]) K)",
           "Y (r\\l\\L l 0 (plus (l 0 K) (r (l 0 H)))) (J 1 (J 2 6))",
       })
    same(text);
  // Cells that are not the prelude's: the terms, whatever they are.
  for (const char* v : {"a\\b\\c\\c b a", "a\\b\\c\\a"}) {
    for (const char* text : {"lsum (upto 6) 0", "msort (upto 5)", "hd (upto 4)"}) {
      evalbothways(text, [&] {
        tables();
        termdefine("V", v);
      });
      if (HasFailure()) return;
    }
  }
}

// A random list of numbers and lists.
std::string randlist(std::mt19937& gen, int depth) {
  std::string s, end;
  for (int n = static_cast<int>(gen() % 6); n-- > 0;) {
    s += "(J " + (depth > 0 && gen() % 4 == 0 ? randlist(gen, depth - 1) : std::to_string(gen() % 9)) + " ";
    end += ")";
  }
  return s + "K" + end;
}

// Random parts of a list recursion over l, with n a number.
std::string randpart(std::mt19937& gen, int depth) {
  static const char* const leaves[] = {"(l 0 K)", "(l 0 H)", "l", "K", "n", "2", "(J n K)", "(l n K)"};
  int pick = static_cast<int>(gen() % (depth > 0 ? 14 : 8));
  if (pick < 8) return leaves[pick];
  auto sub = [&] { return randpart(gen, depth - 1); };
  switch (pick) {
    case 8:
      return "(J " + sub() + " " + sub() + ")";
    case 9:
      return "(plus n " + sub() + ")";
    case 10:
      return "(L l " + sub() + " " + sub() + ")";
    case 11:
      return "(L " + sub() + " n " + sub() + ")";
    case 12:
      return "(less n 3 " + sub() + " " + sub() + ")";
    default:
      return "(" + sub() + " 0 " + (gen() % 2 ? "K" : "H") + ")";
  }
}

TEST_F(BodyCodes, RandomListRecursionsGiveWhatTheTermsGive) {
  std::mt19937 gen(20261216);
  for (int i = 0; i < 500; ++i) {
    // The recursion on the list's rest, where "L" found a cell.
    std::string x = randpart(gen, 2), step;
    switch (gen() % 4) {
      case 0:
        step = "(J " + x + " (r (l 0 H) n))";
        break;
      case 1:
        step = "(plus (l 0 K) (r (l 0 H) " + x + "))";
        break;
      case 2:
        step = "(L (l 0 H) " + x + " (r (l 0 H) (plus n 1)))";
        break;
      default:
        step = "(r (l 0 H) (less n 3 (plus n 1) n))";  // a tail call
    }
    std::string body = "L l " + randpart(gen, 2) + " " + step;
    std::string list = randlist(gen, 1), n = std::to_string(gen() % 5);
    std::string text = "Y (r\\l\\n\\" + body + ") " + list + " " + n;
    std::string rr;
    if (i % 2) {
      for (size_t at; (at = body.find("(r ")) != std::string::npos;) body.replace(at, 3, "(rr ");
      text = "rr " + list + " " + n;
      rr = "l\\n\\" + body;
    }
    if (gen() % 4 == 0) text += " 0 " + std::string(gen() % 2 ? "K" : "H");  // an argument waiting
    same(text, rr);
    if (HasFailure()) break;
  }
}

TEST_F(BodyCodes, AnEscapeInsideAnActivationEndsTheEvaluation) {
  for (const char* text : {
           "V 1 (Y (r\\n\\less n 1 (buck [out]) (plus n (r (dash n 1)))) 6)",
           "V 1 (Y (r\\n\\less n 1 (road (I 4)) (plus n (r (dash n 1)))) 6)",
           "Y (r\\n\\less n 1 (plus 1 ]) (plus n (r (dash n 1)))) 6",
           // dropped while waiting with a letter's slot emptied
           "V 1 (Y (r\\n\\less n 1 (buck [out]) (plus (dash n 1) (r 0))) 6)",
       })
    same(text);
  EXPECT_EQ(evaldump(termread("V 1 (Y (r\\n\\less n 1 (buck [out]) (plus n (r (dash n 1)))) 6)")),
            "(] ['[\"out][\"roads][\"][\"][\"]])");
}

TEST_F(BodyCodes, ARecursionBuildsNoTermOfItsBody) {
  // Counted in records: the terms, step by step, against the code.
  const char* text = "Y (r\\n\\less n 2 1 (plus (plus (r (dash n 1)) (r (dash n 2))) 1)) 16";
  uint64_t made = recmade();
  int64_t steps = int64_t{1} << 40;
  Node single = nodenone();
  ASSERT_TRUE(evalsome(single, termread(text), steps));
  uint64_t bysteps = recmade() - made;
  made = recmade();
  Node joined = nodenone();
  evalterm(joined, termread(text));
  EXPECT_LT((recmade() - made) * 2, bysteps);
  EXPECT_EQ(termdump(joined), "3193");
}

// A call whose value is the body's leaves nothing waiting, as the machine's
// frames do not grow there: a loop of calls runs in the store's budget that
// the machine needs for it.
TEST_F(BodyCodes, ATailCallLeavesNothingWaiting) {
  recbudgetset(recstore.held + (uint64_t{8} << 20));
  EXPECT_EQ(evaldump(termread("Y (r\\n\\less n 1 0 (r (dash n 1))) 300000")), "0");
  EXPECT_FALSE(recspent());
  // Where the calls do wait, the frames grow until the store is spent.
  EXPECT_EQ(evaldump(termread("Y (r\\n\\plus 1 (r (plus n 1))) 0")), termdump(faultnode(faultmemory())));
  // So do the frames of the cells an endless list leaves.
  EXPECT_EQ(evaldump(termread("Y (r\\n\\J n (r (plus n 1))) 0")), termdump(faultnode(faultmemory())));
  EXPECT_EQ(evaldump(termread("from 0")), termdump(faultnode(faultmemory())));
  recbudgetset(0);
}

// The stop flag ends a recursion that runs from its code, calls waiting or
// not.
TEST_F(BodyCodes, TheStopFlagEndsARecursionRunFromItsCode) {
  const std::string halt = termdump(faultnode(faulthalt()));
  evalhalt.store(true);
  for (const char* text : {"Y (r\\n\\r (plus n 1)) 0", "Y (r\\n\\plus 1 (r (plus n 1))) 0"})
    EXPECT_EQ(evaldump(termread(text)), halt) << text;
  evalhalt.store(false);
}

}  // namespace
