#include "editor/model/matcher.h"

#include <string>

#include "foundation/search.h"
#include "foundation/textfind.h"

namespace {

// Bit 0 plus bit i + 1 for every pattern byte i that matches c.
template <class Match>
uint64_t shiftmask(const Text& pattern, unsigned char c, Match match) {
  uint64_t mask = 1;
  const unsigned char* p = textdata(pattern);
  for (int64_t i = 0; i < textleng(pattern); ++i)
    if (match(p[i], c)) mask |= uint64_t{1} << (i + 1);
  return mask;
}

inline bool sameexact(unsigned char p, unsigned char c) { return p == c; }

// The exact masks of every byte at once, for the long scans of a replace-all;
// each is what shiftand computes afresh at every step.
struct MaskTable {
  uint64_t mask[256];
};

MaskTable masktable(const Text& pattern) {
  MaskTable t;
  for (int c = 0; c < 256; ++c) t.mask[c] = shiftmask(pattern, static_cast<unsigned char>(c), sameexact);
  return t;
}

inline uint64_t stepexact(const MaskTable& t, uint64_t state, unsigned char c) { return (state << 1 | 1) & t.mask[c]; }

// Marks collected one bit at a time, made a Bits (with its end marker) once.
struct MarkList {
  std::string bytes;
  int64_t count = 0;
};

void markpush(MarkList& m, int bit) {
  if (m.count % 8 == 0) m.bytes.push_back(0);
  if (bit) m.bytes.back() = static_cast<char>(m.bytes.back() | (1 << (m.count % 8)));
  ++m.count;
}

Bits markbits(MarkList& m) {
  markpush(m, 1);  // the end marker
  return textmake(m.bytes.data(), static_cast<int64_t>(m.bytes.size()));
}

}  // namespace

void patnfits(const Text& pattern) { MUST(textleng(pattern) <= patnmost); }

uint64_t shiftand(const Text& pattern, uint64_t state, unsigned char c) {
  patnfits(pattern);
  MUST(state & 1);
  return (state << 1 | 1) & shiftmask(pattern, c, sameexact);
}

uint64_t shiftfold(const Text& pattern, uint64_t state, unsigned char c) {
  patnfits(pattern);
  MUST(state & 1);
  return (state << 1 | 1) & shiftmask(pattern, c, charclass);
}

int64_t findcount(const Text& text, const Text& pattern) {
  int64_t count = 0, n = textleng(pattern);
  MUST(n > 0);
  for (int64_t k = textfind(0, text, pattern); k != -1; k = textfind(k + n, text, pattern)) ++count;
  return count;
}

int64_t markones(const Bits& marks) {
  int64_t ones = 0, total = bitssize(marks);
  for (int64_t k = 0; k < total; ++k) ones += bitsget(k, marks);
  return ones;
}

Bits findmark(const Text& text, const Text& pattern, const Text& replacement) {
  int64_t n = textleng(pattern), p = textleng(replacement), len = textleng(text);
  MUST(n > 0 && p > 0);
  patnfits(replacement);
  MaskTable table = masktable(replacement);
  const unsigned char* t = textdata(text);
  const unsigned char* r = textdata(replacement);
  uint64_t state = 1, hit = uint64_t{1} << p;
  MarkList marks;
  // Feeds the bytes of the replaced text in order without building it: the
  // text's own bytes between occurrences, the replacement at each of them.
  int64_t i = 0;
  for (int64_t k = textfind(0, text, pattern); k != -1;) {
    for (; i < k; ++i)
      if ((state = stepexact(table, state, t[i])) & hit) markpush(marks, 0);
    for (int64_t j = 0; j < p - 1; ++j)
      if ((state = stepexact(table, state, r[j])) & hit) markpush(marks, 0);
    state = stepexact(table, state, r[p - 1]);
    markpush(marks, 1);
    i = k + n;
    k = i <= len ? textfind(i, text, pattern) : -1;
  }
  for (; i < len; ++i)
    if ((state = stepexact(table, state, t[i])) & hit) markpush(marks, 0);
  return markbits(marks);
}

Text findswap(const Text& text, const Text& insert, const Text& find, const Bits& marks) {
  int64_t p = textleng(find), len = textleng(text), q = textleng(insert);
  MUST(p > 0);
  patnfits(find);
  int64_t total = bitssize(marks), ones = markones(marks);
  MaskTable table = masktable(find);
  const unsigned char* t = textdata(text);
  // Each mark 1 takes the p bytes that ended at it out and puts insert in;
  // the bytes go out before their match is known, so the space is sized
  // for the longest the result is on the way.
  int64_t grow = q > p ? q - p : 0;
  Text out = textsize(len + ones * grow);
  unsigned char* to = textwrit(out);
  int64_t w = 0, k = 0;
  uint64_t state = 1, hit = uint64_t{1} << p;
  for (int64_t i = 0; i < len; ++i) {
    to[w++] = t[i];
    if (!((state = stepexact(table, state, t[i])) & hit)) continue;
    MUST(k < total);
    if (bitsget(k++, marks)) {
      w -= p;
      for (int64_t j = 0; j < q; ++j) to[w++] = textdata(insert)[j];
    }
  }
  MUST(k == total);
  return w == textleng(out) ? out : textpart(out, 0, w);
}
