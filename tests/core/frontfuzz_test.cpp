// Random texts through the front end: random bytes, and random mutations of
// valid programs. Each must end in a loaded program or a Fault that names
// the byte it blames, never in an abort, a hang or a read outside the text.
// The same run is kept as a libFuzzer target in tests/fuzz/.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "tests/core/frontcheck.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int fuzzruns = 100000;  // the instrumented run is slower, but the count is the point
#else
constexpr int fuzzruns = 200000;
#endif

const char progbytes[] = "()[]{}(){},,,\\\\;?&|=<>#@  +-:.*/%'^~!\"$``\n\n_abcxyzfnKSIBZ0123";

const std::vector<std::string> seeds = {
    "",
    "f(a,b)",
    "K\\a\\b\\a",
    "main x,fn\\x\\y\\x y+1,gn()\\fn 2 3",
    "x{a,b}y+`z!,plus\\1",
    "U\\a\\b\\c\\d\\e\\e(Va b,Vc d)",
    "G\\a\\VZ(BW BC DDV V(XJ))",
    "[a [b] c](x,y),[!]\\p\\   p H K",
    "(f)(a,b)~!x;y?z\nw&v|u=t<s>r#q@p.o:n*m/l%k'j^i",
    "fold\\f\\z\\l\\l(z,h\\t\\f h(fold f z t)),_\\fold plus 0 L",
    "a,\n\n  bb\\`x+`y,\nx\\1",
    "f((a),[b,c],{d,e})",
    "`\n`\n[`]`",
};

struct Gen {
  std::mt19937_64 rng{20240611};

  size_t below(size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; }

  char byte() {
    if (below(10) < 7) return progbytes[below(sizeof progbytes - 1)];
    return static_cast<char>(below(256));
  }

  std::string randomtext() {
    std::string s(below(64), ' ');
    for (char& c : s) c = byte();
    return s;
  }

  std::string mutated() {
    std::string s = seeds[below(seeds.size())];
    if (below(4) == 0) s += "," + seeds[below(seeds.size())];
    for (size_t k = 1 + below(4); k > 0; --k) {
      size_t at = below(s.size() + 1);
      switch (below(6)) {
        case 0: s.insert(at, 1, byte()); break;
        case 1: if (at < s.size()) s.erase(at, 1); break;
        case 2: if (at < s.size()) s[at] = byte(); break;
        case 3: s.insert(at, s.substr(below(s.size() + 1), below(8))); break;
        case 4: {
          // A bracket pair around a span.
          const char* pairs[][2] = {{"(", ")"}, {"{", "}"}, {"[", "]"}, {"f(", ")"}, {"!(", ")"}};
          const auto& p = pairs[below(5)];
          s.insert(at + below(s.size() - at + 1), p[1]);
          s.insert(at, p[0]);
          break;
        }
        default: if (at < s.size()) std::swap(s[at], s[below(s.size())]); break;
      }
    }
    return s;
  }

  int64_t offset() {
    switch (below(4)) {
      case 0: return 0;
      case 1: return 1000;
      case 2: return static_cast<int64_t>(below(1 << 20));
      default: return (int64_t{1} << 30) - static_cast<int64_t>(below(64));
    }
  }
};

TEST(FrontFuzz, EveryTextEndsInAProgramOrAFault) {
  Gen g;
  int failures = 0;
  for (int i = 0; i < fuzzruns && failures < 10; ++i) {
    if (i % 64 == 0) combload();  // keep the tables small
    std::string text = i % 2 ? g.randomtext() : g.mutated();
    std::string broken = frontcheck(text, g.offset());
    if (!broken.empty()) {
      ++failures;
      ADD_FAILURE() << broken << " for text of " << text.size() << " bytes: \"" << text << "\"";
    }
  }
}

TEST(FrontFuzz, DeepTextsAroundTheNestingLimit) {
  Gen g;
  combload();
  // The limit itself for single brackets; every kind of nesting far deeper
  // than native recursion would take.
  const std::vector<int64_t> bare = {nestmost, nestmost + 1};
  const std::vector<int64_t> rich = {100000};
  for (std::string unit : {"(", "{", "f(", "!(", "(a;b?c&d=e@f+g*h^!", "x{"}) {
    for (int64_t depth : unit.size() == 1 ? bare : rich) {
      std::string open, close;
      for (int64_t k = 0; k < depth; ++k) {
        open += unit;
        close += unit.find('{') != std::string::npos ? "}" : ")";
      }
      std::string text = open + "x" + close;
      EXPECT_EQ(frontcheck(text, 0), "") << unit << " x " << depth;
      EXPECT_EQ(frontcheck(g.mutated() + "," + text, 0), "") << unit << " x " << depth;
    }
  }
  // Unary runs of any length take no stack.
  EXPECT_EQ(frontcheck("0,ab\\" + std::string(100000, '!') + "x" + std::string(100000, '`'), 0), "");
}

}  // namespace
