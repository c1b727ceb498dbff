#include "foundation/charcode.h"

#include <array>
#include <cstring>

#include "foundation/failstop.h"
#include "foundation/names.h"

namespace {

// The 24 symbols whose codes run from 127 to 150, in code order.
constexpr char symbseq[] = "~!@#$%^&*<>-|+/=\\.`'\":;?";
// The capitals in collation order (their codes are this order's ranks
// shifted: J is 0, the rest count from A = 1).
constexpr char capsseq[] = "ABCDEFGHIJKLMNOPQRUSTVWZXY";
constexpr char digtseq[] = "0123456789";
// The brackets and the comma, in the order they close every group.
constexpr char brakseq[] = "(){},[]";

constexpr std::array<short, 256> chartable() {
  std::array<short, 256> code{};
  for (auto& v : code) v = -1;
  for (int c = 'A'; c <= 'Z'; ++c) {
    int v = c == 'J' ? 0 : c - 'A' + 1;
    code[c] = static_cast<short>(v);
    code[c + 32] = static_cast<short>(v);
  }
  code[','] = 10;
  code['('] = 27;
  code[')'] = 28;
  code['{'] = 29;
  code['}'] = 30;
  code['['] = 31;
  code['_'] = 32;
  for (int i = 0; symbseq[i]; ++i) code[static_cast<unsigned char>(symbseq[i])] = static_cast<short>(127 + i);
  for (int i = 0; i < 10; ++i) code['0' + i] = static_cast<short>(151 + i);
  code[']'] = 255;
  return code;
}

// The byte each typed character gives in the symbol class; -1 for none.
constexpr std::array<short, 256> charbyte = chartable();

// Position of c in a 0-terminated sequence.
int seqrank(const char* seq, unsigned char c) {
  const char* at = std::strchr(seq, c);
  return c && at ? static_cast<int>(at - seq) : -1;
}

// Collation group (1..5) and rank within it of a one-byte name.
struct NameKey {
  int group;
  int rank;
};

NameKey bytekey(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return {2, seqrank(capsseq, b)};
  if (b <= 31 || (b >= 127 && b <= 160) || b == 255) {
    // Ranked by the character that types the byte in the symbol class.
    unsigned char c = charnopq(b);
    int r = seqrank(digtseq, c);
    if (r >= 0) return {3, r};
    r = seqrank(capsseq, c);
    if (r >= 0) return {3, 10 + r};
    r = seqrank(symbseq, c);
    if (r >= 0) return {3, 36 + r};
    return {3, 60 + seqrank(brakseq, c)};
  }
  if (b >= 161) {
    // Ranked by the character that types the byte in class 1.
    unsigned char c = static_cast<unsigned char>(b - 128);
    if (c == '_') return {4, 0};
    if (c >= 'a' && c <= 'z') return {4, 1 + seqrank(capsseq, static_cast<unsigned char>(c - 32))};
    int r = seqrank(digtseq, c);
    if (r >= 0) return {4, 27 + r};
    r = seqrank(capsseq, c);
    if (r >= 0) return {4, 37 + r};
    r = seqrank(symbseq, c);
    if (r >= 0) return {4, 63 + r};
    return {4, 87 + seqrank(brakseq, c)};
  }
  // An operator character alone: "{", "}" and "," ahead of the symbols.
  if (b == '{') return {5, 0};
  if (b == '}') return {5, 1};
  if (b == ',') return {5, 2};
  return {5, 3 + seqrank(symbseq, b)};
}

bool lowerfirst(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z'); }

}  // namespace

unsigned char nopqchar(signed char cls, unsigned char c) {
  if (c == ' ' || c == '\n' || cls == 3) return c;
  if (cls == 1) return static_cast<unsigned char>(c + 128);
  if (charbyte[c] < 0) failstop(textcstr("nopqchar"));
  return static_cast<unsigned char>(charbyte[c]);
}

unsigned char charnopq(unsigned char b) {
  if (b == 255) return ']';
  if (b == 0) return 'J';
  if (b <= 9) return static_cast<unsigned char>('A' + b - 1);
  if (b == 10) return ',';
  if (b <= 26) return static_cast<unsigned char>('K' + b - 11);
  if (b <= 31) return static_cast<unsigned char>(brakseq[b == 31 ? 5 : b - 27]);
  if (b >= 127 && b <= 150) return static_cast<unsigned char>(symbseq[b - 127]);
  if (b >= 151 && b <= 160) return static_cast<unsigned char>('0' + b - 151);
  if (b >= 161) return static_cast<unsigned char>(b - 128);
  failstop(textcstr("charnopq"));
}

bool lowerordr(Text a, Text b) {
  // Each letter's rank is the byte stored under it; "_" ranks below them all.
  static constexpr char rank[] = "abcdefghijklmnopqrtusvwyzx";
  int64_t la = textleng(a), lb = textleng(b);
  const unsigned char* pa = textdata(a);
  const unsigned char* pb = textdata(b);
  for (int64_t i = 0;; ++i) {
    if (i == la) return i < lb;
    if (i == lb) return false;
    unsigned char x = pa[i], y = pb[i];
    if (x == y) continue;
    if (x == '_') return true;
    if (y == '_') return false;
    MUST(x >= 'a' && x <= 'z');
    MUST(y >= 'a' && y <= 'z');
    return rank[x - 'a'] < rank[y - 'a'];
  }
}

bool nameordr(Text a, Text b) {
  namemust(a);
  namemust(b);
  unsigned char fa = textdata(a)[0], fb = textdata(b)[0];
  bool worda = lowerfirst(fa), wordb = lowerfirst(fb);
  if (worda && wordb) return lowerordr(static_cast<Text&&>(a), static_cast<Text&&>(b));
  if (worda != wordb) return worda;
  NameKey ka = bytekey(fa), kb = bytekey(fb);
  if (ka.group != kb.group) return ka.group < kb.group;
  return ka.rank < kb.rank;
}
