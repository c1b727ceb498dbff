// Texts joined by "+" as programs join them: a text that nothing but the
// join holds takes the other part in place (a chain of appends in a
// recursion, the left halves of balanced joins), one held anywhere else is
// copied and keeps its bytes. Every way gives the bytes and lengths of the
// plain join, which a model of it computes here: random pieces (texts with
// groups and byte names, lazy pairs written out, integers), appended by a
// recursion that keeps some of its texts in a list, never or always, and
// joined as balanced and random trees.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/running.h"
#include "tests/support/textstr.h"
#include "values/bytenames.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

// A piece as program text, and the bytes it adds to a join.
struct Piece {
  std::string text;
  std::string adds;
};

std::string randombody(std::mt19937& rng, int depth) {
  std::string s;
  int n = static_cast<int>(rng() % 6);
  for (int i = 0; i < n; ++i) {
    switch (rng() % 7) {
      case 0:
        if (depth < 2) s += "[" + randombody(rng, depth + 1) + "]";
        break;
      case 1:
        s += str(bytename(static_cast<unsigned char>("xyz"[rng() % 3])));  // a group, as written
        break;
      default:
        s += static_cast<char>('a' + rng() % 4);
    }
  }
  return s;
}

Piece randompiece(std::mt19937& rng) {
  switch (rng() % 5) {
    case 0: {
      // A lazy pair: its right part added as one element, a byte's name as
      // the byte.
      std::string u = randombody(rng, 0);
      if (rng() % 2) {
        unsigned char c = static_cast<unsigned char>("xyz"[rng() % 3]);
        return {"([" + u + "]-" + str(bytename(c)) + ")", u + std::string(1, static_cast<char>(c))};
      }
      std::string v = randombody(rng, 0);
      return {"([" + u + "]-[" + v + "])", u + "[" + v + "]"};
    }
    case 1: {
      std::string digits = std::to_string(rng() % 1000);
      if (rng() % 3 == 0 && digits != "0") digits = "0" + digits;  // negative
      return {digits, digits};
    }
    case 2: {
      std::string body(rng() % 70, 'w');  // past the size classes
      return {"[" + body + "]", body};
    }
    default: {
      std::string body = randombody(rng, 0);
      return {"[" + body + "]", body};
    }
  }
}

// pc i: the piece i.
std::string pieces(const std::vector<Piece>& ps) {
  std::string def = "pc\\i\\";
  for (size_t i = 0; i + 1 < ps.size(); ++i) def += "i=" + std::to_string(i) + "?" + ps[i].text + ";";
  return def + ps.back().text;
}

// The kept texts written one after another, each with "|" and its length.
const char* const catdef = "cat\\l\\a\\L l a (cat (l 0 H) (a+(l 0 K)+[|]+(rank (l 0 K))))";

std::string catted(const std::vector<std::string>& bodies) {
  std::string out = "[";
  for (const std::string& b : bodies) out += b + "|" + std::to_string(b.size());
  return out + "]";
}

TEST(LangTextJoins, AppendsInPlaceGiveThePlainJoinsBytes) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 60; ++round) {
    int m = 1 + static_cast<int>(rng() % 30);
    std::vector<Piece> ps;
    for (int i = 0; i < m; ++i) ps.push_back(randompiece(rng));
    // Kept when i % p = q: never (in place all along), always (copied all
    // along), or now and then.
    int p = 1, q = 0;
    switch (round % 3) {
      case 0:
        p = m + 1;
        q = m;
        break;
      case 1:
        break;
      default:
        p = 2 + static_cast<int>(rng() % 4);
        q = static_cast<int>(rng() % static_cast<unsigned>(p));
    }
    std::string program = "go 0 K [],\ngo\\i\\l\\s\\i<" + std::to_string(m) + "?go(i+1,((i%" + std::to_string(p) +
                          ")=" + std::to_string(q) + "?J s l;l),s+(pc i));cat (J s l) [],\n" + catdef + ",\n" +
                          pieces(ps);
    // The model: kept texts in the list, the latest first.
    std::vector<std::string> kept;
    std::string s;
    for (int i = 0; i < m; ++i) {
      if (i % p == q) kept.insert(kept.begin(), s);
      s += ps[static_cast<size_t>(i)].adds;
    }
    kept.insert(kept.begin(), s);
    EXPECT_EQ(eval(program), catted(kept)) << program;
    if (HasFailure()) break;
  }
}

TEST(LangTextJoins, OnlyATextNothingElseHoldsGrowsAtEverySizeAroundTheBlockEdges) {
  // A text that a join made with room (a join of a join nothing else
  // holds), of every body size through the two size classes and around a
  // page, joined with a part of every size that ends it just under, at and
  // just over the end of its room: once read again after the join, which
  // must leave it as it was, and once read by the join alone, which may
  // grow it in place. Both give the plain join's bytes.
  auto letters = [](int64_t n, char from) {
    std::string s(static_cast<size_t>(n), from);
    for (int64_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<char>(from + i % 26);
    return s;
  };
  std::vector<int64_t> sizes;
  for (int64_t n = 1; n <= 40; ++n) sizes.push_back(n);
  for (int64_t n = 4094; n <= 4098; ++n) sizes.push_back(n);
  for (int64_t n : sizes) {
    std::string a = letters((n - 1) / 2, 'a'), b = letters(n - 1 - (n - 1) / 2, 'A'), s = a + b + "z";
    // Parts that end it at the room's end (within one byte) when it lies
    // in a block of either size class (13 and 21 bytes of body) and when
    // it has room as much again, and none or one byte.
    std::vector<int64_t> parts = {0, 1};
    for (int64_t end : {int64_t{13} - n, int64_t{21} - n, n + 2})
      for (int64_t m = end - 1; m <= end + 1; ++m)
        if (m > 1) parts.push_back(m);
    // One program a size: each part joined to a text made afresh, the
    // results joined with "/" between them.
    std::string shared, alone, sharedwant, alonewant;
    for (int64_t m : parts) {
      std::string d = letters(m, 'a'), sep = shared.empty() ? "" : "+[/]+";
      std::string call = " (([" + a + "]+[" + b + "])+[z]) [" + d + "])";
      shared += sep + "(gg" + call;
      alone += sep + "(hh" + call;
      sep = sharedwant.empty() ? "" : "/";
      sharedwant += sep + s + d + "|" + s;
      alonewant += sep + s + d + "|";
    }
    EXPECT_EQ(eval(shared + ",\ngg\\s\\t\\(s+t)+[|]+s"), "[" + sharedwant + "]") << n;
    EXPECT_EQ(eval(alone + ",\nhh\\s\\t\\(s+t)+[|]"), "[" + alonewant + "]") << n;
    if (HasFailure()) return;
  }
}

TEST(LangTextJoins, BalancedAndRandomTreesOfJoinsGiveThePlainJoinsBytes) {
  std::mt19937 rng(3715);
  for (int round = 0; round < 60; ++round) {
    int m = 1 + static_cast<int>(rng() % 40);
    std::vector<Piece> ps;
    std::string all;
    for (int i = 0; i < m; ++i) {
      ps.push_back(randompiece(rng));
      all += ps.back().adds;
    }
    // A random tree over the pieces in order, written as one expression.
    std::vector<std::string> terms;
    // (A number stands in a join of its own: two numbers would add up.)
    for (const Piece& piece : ps) terms.push_back(piece.text[0] == '[' || piece.text[0] == '(' ? piece.text : "([]+" + piece.text + ")");
    while (terms.size() > 1) {
      size_t at = rng() % (terms.size() - 1);
      terms[at] = "(" + terms[at] + "+" + terms[at + 1] + ")";
      terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }
    std::string tree = terms[0];
    std::string program = "cat (J (bd 0 " + std::to_string(m - 1) + ") (J " + tree + " K)) [],\n" +
                          "bd\\a\\b\\a=b?[]+(pc a);bd(a,(a+b)/2)+bd((a+b)/2+1,b),\n" + catdef + ",\n" + pieces(ps);
    EXPECT_EQ(eval(program), catted({all, all})) << program;
    if (HasFailure()) break;
  }
}

}  // namespace
