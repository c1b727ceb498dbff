/*
 * Tests charclass(pattern byte, text byte) over all 256 by 256 pairs against a model built here.
 * formsof lists the text bytes that stand for a character, and foldedof adds the fold of raw
 * capitals to lower case. expected maps each pattern byte to the set it must match: the byte
 * itself for controls, space, 127 and high bytes, a letter's forms for lower-case patterns, fixed
 * sets for some capitals, and mask classes for the rest. ListedCases then pins concrete examples.
 */
#include "foundation/search.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

namespace {

using ByteSet = std::bitset<256>;

ByteSet bytes(const std::string& s) {
  ByteSet set;
  for (unsigned char c : s) set.set(c);
  return set;
}

// Both ends are included.
ByteSet range(int from, int to) {
  ByteSet set;
  for (int c = from; c <= to; ++c) set.set(static_cast<size_t>(c));
  return set;
}

// The text bytes whose match form is ch, found by walking the listed forms
// backwards: each control-byte pair, the three bytes 127..129 and each high
// pair names one character.
ByteSet formsof(unsigned char ch) {
  ByteSet set;
  // A newline matches only itself and has no other form.
  if (ch == '\n') return bytes("\n");
  if (ch >= 32 && ch <= 126) set.set(ch);
  const std::string ctrl = "~!@#$%^&*<>-|+/=";
  for (size_t i = 0; i < ctrl.size(); ++i) {
    if (static_cast<unsigned char>(ctrl[i]) != ch) continue;
    // The i-th listed character is formed by control bytes 2i and 2i+1, except byte 10, the
    // newline. For example, '%' is at index 5 and so gets byte 11 only, as in the '%' row
    // "%\x0b\x80".
    if (2 * i != 10) set.set(2 * i);
    set.set(2 * i + 1);
  }
  if (ch == '{') set.set(127);
  if (ch == '%') set.set(128);
  if (ch == '}') set.set(129);
  const std::string high = "_abcdefghijklmnopqrustvwzxy0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY";
  for (size_t j = 0; j < high.size(); ++j) {
    if (static_cast<unsigned char>(high[j]) != ch) continue;
    // High character j is formed by bytes 130+2j and 131+2j. For example, 'a' at index 1 gets 132
    // and 133, the "\x84\x85" of the 'a' row.
    set.set(130 + 2 * j);
    set.set(131 + 2 * j);
  }
  return set;
}

// The text bytes whose folded form is ch: a raw capital folds to its lower
// case letter, so it leaves its own form and joins the lower-case one.
ByteSet foldedof(unsigned char ch) {
  ByteSet set = formsof(ch);
  if (ch >= 'A' && ch <= 'Z') set.reset(ch);
  if (ch >= 'a' && ch <= 'z') set.set(ch - 32u);
  return set;
}

ByteSet foldedany(const std::string& chars) {
  ByteSet set;
  for (unsigned char c : chars) set |= foldedof(c);
  return set;
}

ByteSet expected(int p) {
  // Pattern bytes up to space, 127 and every byte from 128 up match only themselves.
  if (p == 127 || p <= 32 || p >= 128) return range(p, p);
  // A lower-case pattern matches every form of its letter and of the capital letter.
  if (p >= 'a' && p <= 'z') return formsof(static_cast<unsigned char>(p)) | formsof(static_cast<unsigned char>(p - 32));
  switch (p) {
    case 'G': return bytes(";\\");
    case 'I': return bytes("&|");
    case 'J': return bytes("#<=>");
    case 'L': return bytes("+-.;");
    case 'M': return bytes("%'*/");
    case 'N': return bytes("?^@");
    case 'O': return bytes("!$~\"`");
    case 'P': return bytes("()[]{}");
    case 'Q': return bytes(std::string("!#$%^&*<>-|+/=\\.':;?,@`\"") + std::string(1, '\0'));
    // 'H' and 'K' are built with foldedany, so a raw capital counts through its lower-case letter
    // and not through the high bytes of the capital.
    case 'H': return foldedany("-.029:<acfhlnoqx");
    case 'K': return foldedany("+,136;>bdgikmrty");
    default: break;
  }
  const std::string masks = "RUSTVWZXYABCDEF";
  size_t at = masks.find(static_cast<char>(p));
  if (at != std::string::npos) {
    ByteSet lower = foldedany("_abcdefghijklmnopqrstuvwxyz");
    ByteSet upper = foldedany("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ByteSet digit = foldedany("0123456789");
    ByteSet other = ~(lower | upper | digit);
    // The mask is the index plus one, and its bits pick lower (with underscore), upper, digit and
    // other. 'R' at index 0 gives mask 1, lower only. 'U' gives 2, upper only. 'F' at index 14
    // gives 15, all 256 bytes.
    unsigned mask = static_cast<unsigned>(at) + 1;
    ByteSet set;
    if (mask & 1) set |= lower;
    if (mask & 2) set |= upper;
    if (mask & 4) set |= digit;
    if (mask & 8) set |= other;
    return set;
  }
  return foldedof(static_cast<unsigned char>(p));
}

ByteSet matched(int p) {
  ByteSet set;
  // Asks charclass about every text byte for one pattern byte.
  for (int c = 0; c < 256; ++c) set[static_cast<size_t>(c)] = charclass(static_cast<unsigned char>(p), static_cast<unsigned char>(c));
  return set;
}

TEST(SearchClass, EveryPatternByteAgainstEveryTextByte) {
  for (int p = 0; p < 256; ++p) {
    ByteSet want = expected(p), got = matched(p);
    for (int c = 0; c < 256; ++c) {
      EXPECT_EQ(got[static_cast<size_t>(c)], want[static_cast<size_t>(c)]) << "pattern " << p << " text " << c;
    }
  }
}

TEST(SearchClass, ListedCases) {
  struct Row {
    int p;
    ByteSet set;
  } rows[] = {
      {'\n', bytes("\n")},
      {' ', bytes(" ")},
      {200, range(200, 200)},
      {127, range(127, 127)},
      {'a', bytes("aA\x84\x85\xcc\xcd")},
      {'y', bytes("yY\xb6\xb7\xfe\xff")},
      {'%', bytes("%\x0b\x80")},
      {'~', bytes(std::string("~\x01", 2) + std::string(1, '\0'))},
      {'{', bytes("{\x7f")},
      {'U', range(204, 255)},
      {'R', range('a', 'z') | range('A', 'Z') | bytes("_") | range(130, 183)},
      {'F', ~ByteSet()},
      {'_', bytes("_\x82\x83")},
      {'0', bytes("0\xb8\xb9")},
      {'-', bytes("-\x16\x17")},
  };
  for (const Row& r : rows) EXPECT_EQ(matched(r.p), r.set) << "pattern " << r.p;
  // 26 lower-case letters, 26 raw capitals, the underscore and the 54 high bytes 130..183 make
  // 107.
  EXPECT_EQ(matched('R').count(), 107u);
  EXPECT_TRUE(charclass('Q', 0));
  for (int c = 1; c < 32; ++c) EXPECT_FALSE(charclass('Q', static_cast<unsigned char>(c))) << c;
  EXPECT_FALSE(charclass('Q', '~'));
  // H and K reach capitals through their lower case, not high bytes of a capital form.
  EXPECT_TRUE(charclass('H', 'X'));
  EXPECT_FALSE(charclass('H', 204));
  EXPECT_TRUE(charclass('K', 't'));
  EXPECT_TRUE(charclass('H', 18));  // control byte of form "<"
}

}  // namespace
