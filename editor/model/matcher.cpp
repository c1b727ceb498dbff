#include "editor/model/matcher.h"

#include <cstring>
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

// A place in runs: the run and the offset in it; base is the text offset of
// the run's first byte.
struct RunSpot {
  size_t run = 0;
  int64_t offset = 0, base = 0;
};

// Hands the next n bytes of the runs to f as pieces of contiguous bytes.
template <class Chunk>
void runsfeed(const SpanRuns& runs, RunSpot& at, int64_t n, Chunk chunk) {
  while (n > 0) {
    MUST(at.run < runs.size());
    const SpanRun& r = runs[at.run];
    int64_t take = r.leng - at.offset < n ? r.leng - at.offset : n;
    chunk(r.data + at.offset, take);
    n -= take;
    at.offset += take;
    if (at.offset == r.leng) {
      at.base += r.leng;
      at.offset = 0;
      ++at.run;
    }
  }
}

// Feeds the bytes [p, end) through the exact matcher; hit(q) is told of
// every byte after which a whole match stands (q just past it) and answers
// whether the state starts afresh there. While no part of a match is
// pending, the bytes up to the next one the pattern begins with are skipped
// at once.
template <class Hit>
void scanexact(const MaskTable& t, unsigned char first, uint64_t bit, uint64_t& state, const unsigned char* p,
               const unsigned char* end, Hit hit) {
  while (p < end) {
    if (state == 1) {
      p = static_cast<const unsigned char*>(std::memchr(p, first, static_cast<size_t>(end - p)));
      if (!p) return;
    }
    state = stepexact(t, state, *p++);
    if ((state & bit) && hit(p)) state = 1;
  }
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

namespace {

// Tells found(offset) of every occurrence of pattern in the runs that a
// replace-all replaces.
template <class Found>
void findwalk(const SpanRuns& text, const Text& pattern, Found found) {
  int64_t n = textleng(pattern);
  MUST(n > 0);
  patnfits(pattern);
  MaskTable table = masktable(pattern);
  uint64_t state = 1;
  int64_t base = 0;
  for (const SpanRun& r : text) {
    scanexact(table, textdata(pattern)[0], uint64_t{1} << n, state, r.data, r.data + r.leng,
              [&](const unsigned char* q) {
                found(base + (q - r.data) - n);
                return true;
              });
    base += r.leng;
  }
}

}  // namespace

std::vector<int64_t> findruns(const SpanRuns& text, const Text& pattern) {
  std::vector<int64_t> at;
  findwalk(text, pattern, [&at](int64_t k) { at.push_back(k); });
  return at;
}

int64_t findcount(const SpanRuns& text, const Text& pattern) {
  int64_t count = 0;
  findwalk(text, pattern, [&count](int64_t) { ++count; });
  return count;
}

Bits markruns(const SpanRuns& text, const std::vector<int64_t>& at, int64_t n, const Text& replacement) {
  int64_t p = textleng(replacement);
  MUST(n > 0 && p > 0);
  patnfits(replacement);
  MaskTable table = masktable(replacement);
  const unsigned char* r = textdata(replacement);
  uint64_t state = 1, hit = uint64_t{1} << p;
  MarkList marks;
  auto zero = [&](const unsigned char*) {
    markpush(marks, 0);
    return false;
  };
  auto feed = [&](const unsigned char* from, int64_t k) { scanexact(table, r[0], hit, state, from, from + k, zero); };
  // As findmark: the text's own bytes between occurrences, the replacement
  // at each of them, the last byte of which ends a replacement put there.
  RunSpot spot;
  int64_t i = 0, len = 0;
  for (const SpanRun& run : text) len += run.leng;
  for (int64_t k : at) {
    MUST(k >= i && k + n <= len);
    runsfeed(text, spot, k - i, feed);
    feed(r, p - 1);
    state = stepexact(table, state, r[p - 1]);
    markpush(marks, 1);
    runsfeed(text, spot, n, [](const unsigned char*, int64_t) {});
    i = k + n;
  }
  runsfeed(text, spot, len - i, feed);
  return markbits(marks);
}

std::vector<int64_t> swapruns(const SpanRuns& text, const Text& find, const Bits& marks) {
  int64_t p = textleng(find);
  MUST(p > 0);
  patnfits(find);
  MaskTable table = masktable(find);
  int64_t total = bitssize(marks), k = 0, base = 0, last = 0;
  std::vector<int64_t> at;
  uint64_t state = 1;
  for (const SpanRun& r : text) {
    scanexact(table, textdata(find)[0], uint64_t{1} << p, state, r.data, r.data + r.leng,
              [&](const unsigned char* q) {
                MUST(k < total);
                if (bitsget(k++, marks)) {
                  // The replacements a replace-all put in never overlap.
                  int64_t start = base + (q - r.data) - p;
                  MUST(start >= last);
                  at.push_back(start);
                  last = start + p;
                }
                return false;
              });
    base += r.leng;
  }
  MUST(k == total);
  return at;
}
