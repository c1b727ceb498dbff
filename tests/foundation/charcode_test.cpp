/*
 * Checks the byte codes of characters and the collation of names. nopqchar maps a byte by class:
 * class 1 adds 128 modulo 256, class 3 keeps the byte, and any other class uses the symbol table
 * below, folding lower-case letters onto their capitals. charnopq undoes the symbol and class-1
 * codes, lowerordr orders lower-case words, and nameordr collates normalised names. Refused input
 * must abort in a forked child, shown by the named file's assertion line or the QUONFAIL message
 * on standard output.
 */
#include "foundation/charcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/names.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

std::string one(int byte) { return std::string(1, static_cast<char>(byte)); }

// The byte every printable character gives in the symbol class, in ASCII
// order.
struct Code {
  char c;
  int code;
};
// Letters take 1..26 by position, except J, which takes 0, with ',' on 10. The other symbols fill
// 127..150, the digits 151..160, the brackets and braces 27..31, '_' 32 and ']' 255.
const Code charbytes[] = {
    {'!', 128}, {'"', 147}, {'#', 130}, {'$', 131}, {'%', 132}, {'&', 134}, {'\'', 146}, {'(', 27},
    {')', 28},  {'*', 135}, {'+', 140}, {',', 10},  {'-', 138}, {'.', 144}, {'/', 141},  {'0', 151},
    {'1', 152}, {'2', 153}, {'3', 154}, {'4', 155}, {'5', 156}, {'6', 157}, {'7', 158},  {'8', 159},
    {'9', 160}, {':', 148}, {';', 149}, {'<', 136}, {'=', 142}, {'>', 137}, {'?', 150},  {'@', 129},
    {'A', 1},   {'B', 2},   {'C', 3},   {'D', 4},   {'E', 5},   {'F', 6},   {'G', 7},    {'H', 8},
    {'I', 9},   {'J', 0},   {'K', 11},  {'L', 12},  {'M', 13},  {'N', 14},  {'O', 15},   {'P', 16},
    {'Q', 17},  {'R', 18},  {'S', 19},  {'T', 20},  {'U', 21},  {'V', 22},  {'W', 23},   {'X', 24},
    {'Y', 25},  {'Z', 26},  {'[', 31},  {'\\', 143}, {']', 255}, {'^', 133}, {'_', 32},  {'`', 145},
    {'{', 29},  {'|', 139}, {'}', 30},  {'~', 127},
};

TEST(CharCode, SymbolClass) {
  ASSERT_EQ(std::size(charbytes), 68u);  // 94 printable characters less the 26 lower-case letters
  for (const Code& k : charbytes) {
    unsigned char c = static_cast<unsigned char>(k.c);
    EXPECT_EQ(nopqchar(2, c), k.code) << k.c;
    if (c >= 'A' && c <= 'Z') {
      EXPECT_EQ(nopqchar(2, static_cast<unsigned char>(c + 32)), k.code) << k.c;
    }
  }
  EXPECT_EQ(nopqchar(2, 'j'), 0);
  EXPECT_EQ(nopqchar(2, ','), 10);
  EXPECT_EQ(nopqchar(2, '9'), 160);
  EXPECT_EQ(nopqchar(2, ']'), 255);
  // Any class other than 1 and 3 is the symbol class.
  EXPECT_EQ(nopqchar(0, 'A'), 1);
  EXPECT_EQ(nopqchar(-1, '~'), 127);
}

TEST(CharCode, OtherClassesAndBlanks) {
  EXPECT_EQ(nopqchar(1, 'a'), 225);
  EXPECT_EQ(nopqchar(1, 200), 72);  // modulo 256
  EXPECT_EQ(nopqchar(3, 'a'), 'a');
  EXPECT_EQ(nopqchar(3, 9), 9);
  // Space and newline pass through unchanged in every class, the symbol class included.
  for (signed char cls : {1, 2, 3, 0}) {
    EXPECT_EQ(nopqchar(cls, ' '), ' ');
    EXPECT_EQ(nopqchar(cls, '\n'), '\n');
  }
}

TEST(CharCode, NoSymbolCodeIsTheFatalStop) {
  // None of these bytes has an entry in the symbol table: control characters, DEL and high bytes.
  // The failure prints its message to standard output and asserts in failstop.cpp.
  for (int c : {9, 0, 31, 127, 128, 200, 255}) {
    ChildEnd end = runchild([c] { nopqchar(2, static_cast<unsigned char>(c)); });
    EXPECT_TRUE(end.aborted) << c;
    EXPECT_EQ(end.out, "QUONFAIL: nopqchar\n") << c;
    EXPECT_TRUE(assertline(end.err, "foundation/failstop.cpp")) << end.err;
  }
}

TEST(CharCode, Inverse) {
  const std::string low = "JABCDEFGHI,KLMNOPQRSTUVWXYZ(){}[";            // codes 0..31
  const std::string mid = "~!@#$%^&*<>-|+/=\\.`'\":;?0123456789";  // codes 127..160
  ASSERT_EQ(low.size(), 32u);
  ASSERT_EQ(mid.size(), 34u);
  // charnopq inverts the symbol table on 0..31 and 127..160, subtracts 128 on 161..254 (undoing
  // class 1), and maps 255 back to ']'.
  for (int b = 0; b < 32; ++b) EXPECT_EQ(charnopq(static_cast<unsigned char>(b)), static_cast<unsigned char>(low[b])) << b;
  for (int b = 127; b <= 160; ++b) EXPECT_EQ(charnopq(static_cast<unsigned char>(b)), static_cast<unsigned char>(mid[b - 127])) << b;
  for (int b = 161; b <= 254; ++b) EXPECT_EQ(charnopq(static_cast<unsigned char>(b)), b - 128) << b;
  EXPECT_EQ(charnopq(255), ']');
  // Every printable character but "_" comes back through the symbol class
  // (as its capital) and through class 1.
  for (int c = 33; c <= 126; ++c) {
    unsigned char u = static_cast<unsigned char>(c);
    // '_' is skipped because its symbol code 32 is one that charnopq refuses, as the abort loop
    // below shows. Lower-case letters come back as capitals: 'a' goes through code 1 to 'A'.
    if (c != '_') {
      EXPECT_EQ(charnopq(nopqchar(2, u)), c >= 'a' && c <= 'z' ? c - 32 : c) << c;
    }
    // Class 1 round-trips exactly: 'a' (97) goes to 225 and comes back by subtracting 128.
    EXPECT_EQ(charnopq(nopqchar(1, u)), c) << c;
  }
  for (int b : {32, 97, 126}) {
    ChildEnd end = runchild([b] { charnopq(static_cast<unsigned char>(b)); });
    EXPECT_TRUE(end.aborted) << b;
    EXPECT_EQ(end.out, "QUONFAIL: charnopq\n") << b;
  }
}

TEST(CharCode, LowerWordOrder) {
  struct Row {
    std::string a, b;
    bool less;
  } rows[] = {
      {"ab", "abc", true}, {"abc", "ab", false}, {"a_", "aa", true},  {"aa", "a_", false},
      {"u", "s", true},    {"s", "t", true},     {"t", "u", false},   {"r", "u", true},
      {"z", "x", true},    {"x", "y", true},     {"w", "z", true},    {"y", "z", false},
      {"ab", "ab", false}, {"_", "a", true},     {"_z", "a", true},   {"b", "a_", false},
  };
  // A proper prefix sorts first and '_' precedes 'a'. From r on, the letters run r, u, s, t, with
  // z before x before y, as in the letters string of collated(). A byte outside the lower-case
  // set, such as '1' in "a1", aborts in charcode.cpp.
  for (const Row& r : rows) EXPECT_EQ(lowerordr(txt(r.a), txt(r.b)), r.less) << r.a << " < " << r.b;
  ChildEnd end = runchild([] { lowerordr(txt("a1"), txt("a2")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/charcode.cpp")) << end.err;
}

// Every one-byte normalised name in collation order, written out group by
// group from the listed orders.
std::vector<std::string> collated() {
  std::vector<std::string> all;
  const std::string letters = "_abcdefghijklmnopqrustvwzxy";
  const std::string capitals = "ABCDEFGHIJKLMNOPQRUSTVWZXY";
  const std::string symbols = "~!@#$%^&*<>-|+/=\\.`'\":;?";
  // The groups, in order: lower-case words, capitals, then the raw codes (digits 151..160,
  // letters, 127..150, and the bracket group ending in 255). Next come the class-1 bytes of the
  // typed characters, taken as letters, digits, capitals, symbols and brackets. The bare operators
  // come last.
  for (char c : letters) all.push_back(one(c));
  for (char c : capitals) all.push_back(one(c));
  std::vector<int> codes;
  for (int b = 151; b <= 160; ++b) codes.push_back(b);
  // These are the letter codes in collation order. 0 is absent because byte 0 is no name, and 10
  // belongs to ','. r (18) is followed by u (21), s and t, and z (26) by x and y.
  for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 21, 19, 20, 22, 23, 26, 24, 25}) codes.push_back(b);
  for (int b = 127; b <= 150; ++b) codes.push_back(b);
  for (int b : {27, 28, 29, 30, 10, 31, 255}) codes.push_back(b);
  for (int b : codes) all.push_back(one(b));
  const std::string typed = letters + "0123456789" + capitals + symbols + "(){},[]";
  // Adding 128 gives the class-1 byte; every typed character lies in 33..126, so the sum stays
  // within 161..254.
  for (char c : typed) all.push_back(one(static_cast<unsigned char>(c) + 128));
  for (char c : "{}," + symbols) all.push_back(one(c));
  return all;
}

TEST(CharCode, OneByteNamesSortAsListed) {
  std::vector<std::string> want = collated();
  // 27 + 26 letters, 66 raw codes, 94 class-1 bytes and 27 operators make 240; the other 16 bytes
  // fail nametest.
  ASSERT_EQ(want.size(), 240u);
  std::vector<std::string> got;
  for (int c = 0; c < 256; ++c) {
    if (nametest(txt(one(c)))) got.push_back(one(c));
  }
  ASSERT_EQ(got.size(), want.size());
  std::stable_sort(got.begin(), got.end(), [](const std::string& a, const std::string& b) { return nameordr(txt(a), txt(b)); });
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << "at " << i << ": byte " << int(static_cast<unsigned char>(got[i][0]));
  }
}

TEST(CharCode, CollationLandmarks) {
  struct Row {
    std::string a, b;
    bool less;
  } rows[] = {
      {"zzz", "A", true},           {"A", one(151), true},          {one(159), one(160), true},
      {one(160), one(1), true},     {one(255), one(161), true},     {one(31), one(254), true},
      {one(254), "{", true},        {one(10), one(31), true},       {"{", "}", true},
      {"}", ",", true},             {",", "~", true},               {"?", "{", false},
      {"A", "A", false},            {"Y", "Z", false},              {one(223), one(225), true},
      {"abc", "abd", true},         {"A", "zzz", false},            {"_", "a", true},
  };
  // These are landmarks at group borders: lower-case words before capitals, capitals before the
  // raw digit codes, 160 before letter code 1, 255 ending the raw codes before 161, and 254 ending
  // the class-1 bytes before '{'.
  for (const Row& r : rows) {
    EXPECT_EQ(nameordr(txt(r.a), txt(r.b)), r.less) << int(static_cast<unsigned char>(r.a[0])) << " < "
                                                   << int(static_cast<unsigned char>(r.b[0]));
  }
  // nameordr takes names in normalised form, so the bracketed "[+]" aborts in names.cpp.
  ChildEnd end = runchild([] { nameordr(txt("[+]"), txt("a")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/names.cpp")) << end.err;
}

TEST(CharCode, CollationIsAStrictTotalOrder) {
  std::vector<std::string> names;
  for (int c = 0; c < 256; ++c) {
    if (nametest(txt(one(c)))) names.push_back(one(c));
  }
  for (const char* w : {"__", "a_", "aa", "ab", "abc", "su", "us", "zx", "xz", "a_b", "ab_", "___a", "zzzzzz",
                        "abcdefghijklmnopqrstuvwxyz"}) {
    names.push_back(w);
  }
  // The fixed seed 7 makes the random words reproducible. Duplicates are skipped because two equal
  // names would fail the check that exactly one direction holds.
  std::mt19937 gen(7);
  const std::string alphabet = "_abcdefghijklmnopqrstuvwxyz";
  while (names.size() < 340) {
    std::string w;
    for (size_t n = 1 + gen() % 4; n; --n) w += alphabet[gen() % alphabet.size()];
    if (std::find(names.begin(), names.end(), w) == names.end()) names.push_back(w);
  }
  size_t n = names.size();
  std::vector<std::vector<bool>> less(n, std::vector<bool>(n));
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) less[i][j] = nameordr(txt(names[i]), txt(names[j]));
  }
  for (size_t i = 0; i < n; ++i) {
    EXPECT_FALSE(less[i][i]) << names[i];
    for (size_t j = 0; j < n; ++j) {
      // For distinct names exactly one direction holds, which covers both asymmetry and totality.
      if (i != j) {
        EXPECT_NE(less[i][j], less[j][i]) << names[i] << " / " << names[j];
      }
    }
  }
  size_t broken = 0;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if (!less[i][j]) continue;
      // Transitivity over every triple: each i before j with j before k but not i before k counts
      // once.
      for (size_t k = 0; k < n; ++k) broken += less[j][k] && !less[i][k];
    }
  }
  EXPECT_EQ(broken, 0u);
}

}  // namespace
