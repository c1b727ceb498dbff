/*
 * Byte-level helpers over Text: prefix and substring search, replacement and repetition, number
 * and pointer formatting, single-byte tests, and two path rewrites that reverse the order of
 * components. textrepl uses textfind to walk the matches left to right without overlap, and builds
 * its result in a Rope before flattening it. namefirst and rootfirst scan backward from the end of
 * the path and append each component to a Rope the same way.
 */
#include "foundation/textutil.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "foundation/rope.h"

namespace {

// Views the Text's bytes without copying, so std::string_view::find can do the substring search.
std::string_view viewof(const Text& t) {
  return std::string_view(textchrs(t), static_cast<size_t>(textleng(t)));
}

}  // namespace

bool textstarts(Text a, Text b) {
  int64_t la = textleng(a), lb = textleng(b);
  // The length test comes first, so memcmp never reads beyond the end of a.
  return lb <= la && std::memcmp(textdata(a), textdata(b), static_cast<size_t>(lb)) == 0;
}

int64_t textfind(int64_t s, Text a, Text needle) {
  MUST(s >= 0);
  MUST(s <= textleng(a));
  // Checked before find, so an empty needle answers s itself.
  if (textleng(needle) == 0) return s;
  size_t k = viewof(a).find(viewof(needle), static_cast<size_t>(s));
  return k == std::string_view::npos ? -1 : static_cast<int64_t>(k);
}

unsigned char lastbyte(Text t) {
  MUST(textleng(t) > 0);
  return textdata(t)[textleng(t) - 1];
}

int utfcount(Text t, int64_t i) {
  MUST(i >= 0);
  if (i >= textleng(t)) return -1;
  unsigned c = textdata(t)[i];
  // The loop alone would count 8 for this byte; a fixed value is answered instead.
  if (c == 255) return 69;
  int ones = 0;
  for (unsigned bit = 0x80; c & bit; bit >>= 1) ++ones;
  return ones;
}

bool escptest(Text t) {
  if (textleng(t) != 2) return false;
  const unsigned char* b = textdata(t);
  return b[0] == 27 && (b[1] == 'r' || b[1] == 'g' || b[1] == 'y');
}

// t is moved in because escptest takes over its argument.
void escpcheck(Text t) { MUST(escptest(static_cast<Text&&>(t))); }

bool localtest(Text t) { return textleng(t) == 1 && textdata(t)[0] >= 'a' && textdata(t)[0] <= 'z'; }

bool operchar(unsigned char c) {
  switch (c) {
    case '\n': case ' ': case '#': case '%': case '&': case '\'': case '*':
    case '+': case ',': case '-': case '.': case '/': case ':': case ';':
    case '<': case '=': case '>': case '?': case '\\': case '^': case '|':
    case '@':
      return true;
    default:
      return false;
  }
}

void wordbyte(unsigned char c) { MUST((c >= 'a' && c <= 'z') || c == ' ' || c == '_'); }

Text textrepl(Text t, Text pattern, Text replacement) {
  Rope out = nullptr;
  ropeadd(out, Text());
  int64_t n = textleng(t);
  if (textleng(pattern) == 0) {
    // For t "ab" and replacement "-", the loop yields "-a-b-": one replacement for each position
    // 0..n, each preceded by the byte before it.
    for (int64_t i = 0; i <= n; ++i) {
      if (i > 0) ropebyte(out, textdata(t)[i - 1]);
      ropeadd(out, replacement);
    }
    return ropeflat(out);
  }
  int64_t p = 0;
  // Each search restarts past the previous match, so t "aaa" with pattern "aa" replaces only the
  // first pair and keeps the final "a".
  for (int64_t k = textfind(0, t, pattern); k != -1; k = textfind(p, t, pattern)) {
    ropeadd(out, textpart(t, p, k - p));
    ropeadd(out, replacement);
    p = k + textleng(pattern);
  }
  ropeadd(out, texttail(t, p));
  return ropeflat(out);
}

Text textreps(Text t, int64_t n) {
  MUST(n >= 0);
  if (n == 0) return Text();
  if (n == 1) return t;
  // The result is the same bytes as halving and joining; doubling the filled
  // part in place gets there with one allocation and no recursion.
  int64_t unit = textleng(t), total = 0;
  // Overflow of length times n is reported as an allocation failure.
  if (__builtin_mul_overflow(unit, n, &total)) throw std::bad_alloc();
  Text out = textsize(total);
  if (total == 0) return out;
  unsigned char* dest = textwrit(out);
  std::memcpy(dest, textdata(t), static_cast<size_t>(unit));
  int64_t filled = unit;
  // Each pass copies the filled prefix onto the rest, at most doubling it: unit 3 and n 5 (total
  // 15) fill 3, 6, 12, then 15.
  while (filled < total) {
    int64_t more = filled < total - filled ? filled : total - filled;
    std::memcpy(dest + filled, dest, static_cast<size_t>(more));
    filled += more;
  }
  return out;
}

Text zerotext(int64_t n) {
  MUST(n >= 0);
  Text out = textsize(n);
  if (n) std::memset(textwrit(out), 0, static_cast<size_t>(n));
  return out;
}

uint64_t bytesint(Text t) {
  int64_t n = textleng(t) < 8 ? textleng(t) : 8;
  uint64_t value = 0;
  // Walking from the highest index down puts byte 0 in the lowest position: bytes 01 02 give
  // 0x0201.
  for (int64_t i = n - 1; i >= 0; --i) value = value << 8 | textdata(t)[i];
  return value;
}

Text inttext(int32_t n) {
  char buf[98];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  return textmake(buf, len);
}

Text longtext(int64_t n) {
  char buf[98];
  int len = std::snprintf(buf, sizeof buf, "%lli", static_cast<long long>(n));
  return textmake(buf, len);
}

Text ptrtext(const void* p) {
  char buf[99];
  int len = std::snprintf(buf, sizeof buf, "%p", p);
  return textmake(buf, len);
}

int bitwide(int64_t n) {
  // Division truncates toward zero, so -5 goes -2, -1, 0 and gives 3, the width of its magnitude.
  int width = 0;
  for (; n != 0; n /= 2) ++width;  // halving toward zero never overflows
  return width;
}

Text namefirst(Text path) {
  if (textsame(path, textcstr("."))) return path;
  MUST(textleng(path) > 0);
  MUST(textdata(path)[0] == '/');
  // Every slash after the first one starts a component that moves ahead of
  // the ones before it; the last component loses its slash.
  const unsigned char* b = textdata(path);
  // at walks back to the start of the last component; for /a/b/c it stops at 5, and c is added
  // first.
  int64_t end = textleng(path), at = end;
  while (at > 0 && b[at - 1] != '/') --at;
  Rope out = nullptr;
  ropeadd(out, textpart(path, at, end - at));
  end = at - 1;  // the slash in front of the last component
  while (end > 0) {
    at = end;
    while (b[at] != '/' || at == end) --at;
    ropeadd(out, textpart(path, at, end - at));
    end = at;
  }
  return ropeflat(out);
}

Text rootfirst(Text path) {
  if (textsame(path, textcstr("."))) return path;
  // Components c1/c2/.../cm come out as /cm/.../c2/c1; a last component
  // that is exactly "." stays ".", as it does for a whole path of ".".
  const unsigned char* b = textdata(path);
  int64_t end = textleng(path), at = end;
  while (at > 0 && b[at - 1] != '/') --at;
  Text last = textpart(path, at, end - at);
  Rope out = nullptr;
  // A trailing "." component is kept as it is, without a slash in front.
  if (at > 0 && textsame(last, textcstr("."))) {
    ropeadd(out, static_cast<Text&&>(last));
  } else {
    ropebyte(out, '/');
    ropeadd(out, static_cast<Text&&>(last));
  }
  end = at - 1;  // the slash behind the component before the last
  // end is the index of a slash, or -1 once the first component is done; for c/b/a the loop adds
  // /b, then /c, after /a.
  while (end >= 0) {
    at = end;
    while (at > 0 && b[at - 1] != '/') --at;
    ropebyte(out, '/');
    ropeadd(out, textpart(path, at, end - at));
    end = at - 1;
  }
  return ropeflat(out);
}
