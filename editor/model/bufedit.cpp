#include "editor/model/bufedit.h"

#include <cstring>
#include <utility>
#include <vector>

#include "editor/model/matcher.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "foundation/search.h"
#include "foundation/textfind.h"

TextBuf bufsback(TextBuf b) {
  if (b.cursor == 0) return b;
  b.cursor -= 1;
  if (!b.typemode) return b;
  b.viewstop = viewunknown;
  return viewkeep(bufscut(std::move(b)));
}

bool bufssame(const TextBuf& b) {
  int64_t len = bufsleng(b);
  return !b.stale && b.diffhead == len && len == textleng(b.original);
}

TextBuf bufsrubs(TextBuf b, int64_t n) {
  b.viewstop = viewunknown;
  if (n <= 0) return b;
  return bufscuts(std::move(b), n);
}

bool bytedirt(const TextBuf& b, int64_t i) {
  if (i < b.diffhead || i >= b.difftail) return false;
  if (bufsleng(b) != textleng(b.original)) return true;
  return bufschar(b, i) != textdata(b.original)[i];
}

TextBuf bufsbyte(TextBuf b, unsigned char c) {
  b.viewstop = viewunknown;
  b = bufsput(std::move(b), c);
  b.cursor += 1;
  return b;
}

TextBuf bufsover(TextBuf b, unsigned char c) {
  b.viewstop = viewunknown;
  if (b.cursor == bufsleng(b)) return b;
  b = bufsrepl(std::move(b), c);
  b.cursor += 1;
  return b;
}

TextBuf bufsfeed(TextBuf b, Text text) {
  b.viewstop = viewunknown;
  return bufsputs(std::move(b), std::move(text));
}

Text linerest(const TextBuf& b) {
  int64_t cur = b.cursor;
  BufWalk w = bufswalk(b);
  if (cur == w.leng) return Text();
  int64_t j = cur;
  while (bufsread(w, j) != '\n') ++j;
  if (j == cur) return textchar('\n');
  Text out = textsize(j - cur);
  unsigned char* to = textwrit(out);
  for (int64_t i = cur; i < j; ++i) to[i - cur] = bufsread(w, i);
  return out;
}

TextBuf bufsbase(TextBuf b) {
  Text flat = bufsflat(b);
  return bufsonto(std::move(b), std::move(flat));
}

TextBuf bufsonto(TextBuf b, Text original) {
  MUST(textleng(original) == bufsleng(b));
  // Everything that takes memory comes first: when it is refused the tree
  // the caller still holds is as it was.
  SpanNode* root = spanmake(original);
  spanlate(b.root);
  b.root = root;
  b.original = std::move(original);
  b.diffhead = b.difftail = static_cast<uint32_t>(textleng(b.original));
  b.stale = 0;
  return b;
}

bool bufsends(const TextBuf& b, const Text& text) {
  int64_t n = textleng(text), cur = b.cursor;
  BufWalk w = bufswalk(b);
  for (int64_t k = 0; k < n; ++k)
    if (bufsread(w, cur - k - 1) != textdata(text)[n - k - 1]) return false;
  return true;
}

TextBuf bufsswap(int64_t from, int64_t to, TextBuf b, Text pattern, Text replacement) {
  int64_t len = bufsleng(b);
  if (from == -1) from = 0;
  if (to == -1) to = len;
  MUST(from >= 0 && from <= len);
  MUST(to >= 0 && to <= len);
  MUST(from <= to);
  Text whole;
  int64_t n = textleng(pattern);
  if (n == 0 || n > patnmost) {
    Text middle = textrepl(bufspart(b, from, to - from), std::move(pattern), std::move(replacement));
    whole = bufsmend(b, from, to, middle);
  } else {
    // The occurrences found in the runs in place and the new text written
    // once: no copy of the range, no replaced copy of it besides the text.
    std::vector<int64_t> at = findruns(spanruns(b.root, from, to - from), pattern);
    whole = bufsspot(b, from, at, n, replacement);
  }
  b = bufsload(std::move(b), std::move(whole));
  if (b.cursor <= from) return b;
  b.cursor = static_cast<uint32_t>(from);
  return viewkeep(std::move(b));
}

namespace {

// The search scans whole runs of bytes with the Shift-And state of the
// matcher over a table of the search classes (bit j + 1 of the entry of
// byte c: pattern byte j matches c), in place of testing every candidate
// end byte by byte through the tree. Backward scans feed the bytes in
// reverse against the pattern reversed. Both answer exactly the candidate
// the ring order would reach first.
struct SeekTable {
  uint64_t mask[256];
  uint64_t hit;
  // The bytes that can begin a match, when they are few enough to be
  // looked for one by one with the C library's fast scans; else none.
  unsigned char first[4];
  int firsts;
};

SeekTable seektable(const Text& pattern, bool reversed) {
  int64_t m = textleng(pattern);
  const unsigned char* p = textdata(pattern);
  SeekTable t;
  for (int c = 0; c < 256; ++c) {
    uint64_t mask = 1;
    for (int64_t j = 0; j < m; ++j)
      if (charclass(p[reversed ? m - 1 - j : j], static_cast<unsigned char>(c))) mask |= uint64_t{1} << (j + 1);
    t.mask[c] = mask;
  }
  t.hit = uint64_t{1} << m;
  t.firsts = 0;
  for (int c = 0; c < 256; ++c) {
    if (!(t.mask[c] & 2)) continue;
    if (t.firsts == 4) {
      t.firsts = 0;
      break;
    }
    t.first[t.firsts++] = static_cast<unsigned char>(c);
  }
  return t;
}

// The first byte in [p, end) that can begin a match, or end. next keeps
// where each of the few first bytes was found last (null: not looked for
// yet), so that a frequent one does not make a rare one be looked for again
// over the same bytes.
inline const unsigned char* skipfore(const SeekTable& t, const unsigned char* next[4], const unsigned char* p,
                                     const unsigned char* end) {
  if (!t.firsts) {
    while (p < end && !(t.mask[*p] & 2)) ++p;
    return p;
  }
  const unsigned char* best = end;
  for (int k = 0; k < t.firsts; ++k) {
    if (!next[k] || next[k] < p) {
      const void* q = std::memchr(p, t.first[k], static_cast<size_t>(end - p));
      next[k] = q ? static_cast<const unsigned char*>(q) : end;
    }
    if (next[k] < best) best = next[k];
  }
  return best;
}

// Backward: just past the last byte in [begin, p) that can begin a match,
// or begin. last keeps where each was found last, none those with no more.
inline const unsigned char* skipback(const SeekTable& t, const unsigned char* last[4], bool none[4],
                                     const unsigned char* begin, const unsigned char* p) {
  if (!t.firsts) {
    while (p > begin && !(t.mask[p[-1]] & 2)) --p;
    return p;
  }
  const unsigned char* best = begin;
  for (int k = 0; k < t.firsts; ++k) {
    if (none[k]) continue;
    if (!last[k] || last[k] >= p) {
      const void* q = ::memrchr(begin, t.first[k], static_cast<size_t>(p - begin));
      if (!q) {
        none[k] = true;
        continue;
      }
      last[k] = static_cast<const unsigned char*>(q);
    }
    if (last[k] + 1 > best) best = last[k] + 1;
  }
  return best;
}

// Feeds bytes [p, end) to the state; answers the byte after which a whole
// match was first seen, or end. While no part of a match is pending, bytes
// that cannot begin one leave the state as it is and are skipped.
inline const unsigned char* seekfore(const SeekTable& t, uint64_t& state, const unsigned char* p,
                                     const unsigned char* end) {
  const unsigned char* next[4] = {};
  while (p < end) {
    if (state == 1) {
      p = skipfore(t, next, p, end);
      if (p == end) break;
    }
    state = (state << 1 | 1) & t.mask[*p++];
    if (state & t.hit) return p;
  }
  return end;
}

// The same over [begin, p) from its end down: answers the byte at which a
// whole match was first seen (its first byte), or null.
inline const unsigned char* seekback(const SeekTable& t, uint64_t& state, const unsigned char* begin,
                                     const unsigned char* p) {
  const unsigned char* last[4] = {};
  bool none[4] = {};
  while (p > begin) {
    if (state == 1) {
      p = skipback(t, last, none, begin, p);
      if (p == begin) break;
    }
    state = (state << 1 | 1) & t.mask[*--p];
    if (state & t.hit) return p;
  }
  return nullptr;
}

// The first end in [a, z] (1 <= a) of a match, or -1.
int64_t seekup(const TextBuf& b, const SeekTable& t, int64_t m, int64_t a, int64_t z) {
  if (a > z) return -1;
  uint64_t state = 1;
  // Offsets before the text read as newlines.
  int64_t i = a - m;
  for (; i < 0 && i < z; ++i) {
    state = (state << 1 | 1) & t.mask[size_t{'\n'}];
    if ((state & t.hit) && i + 1 >= a) return i + 1;
  }
  if (i >= z) return -1;
  SpanSpot at = spanfind(b.root, i);
  for (SpanNode* x = at.node; x && i < z; x = treesucc(x)) {
    const unsigned char* p = spanbytes(x) + (x == at.node ? at.offset : 0);
    int64_t take = x->elem.leng - (x == at.node ? at.offset : 0);
    if (take > z - i) take = z - i;
    const unsigned char* got = seekfore(t, state, p, p + take);
    if (state & t.hit) return i + (got - p);
    i += take;
  }
  return -1;
}

// The last end in [a, z] (1 <= a) of a match, or -1; t is the reversed
// pattern's.
int64_t seekdown(const TextBuf& b, const SeekTable& t, int64_t m, int64_t a, int64_t z) {
  if (a > z) return -1;
  uint64_t state = 1;
  // Bytes z - 1 down to a - m: a match found at its first byte s ends at
  // s + m, which the first m bytes fed cannot reach past z.
  int64_t i = z;  // bytes [i, z) are fed
  if (z - 1 >= 0) {
    SpanSpot at = spanfind(b.root, z - 1);
    int64_t lo = a - m > 0 ? a - m : 0;
    for (SpanNode* x = at.node; x && i > lo; x = treepred(x)) {
      const unsigned char* begin = spanbytes(x);
      int64_t upto = x == at.node ? at.offset + 1 : x->elem.leng;
      int64_t take = upto < i - lo ? upto : i - lo;
      const unsigned char* got = seekback(t, state, begin + upto - take, begin + upto);
      if (got) return i - take + (got - (begin + upto - take)) + m;
      i -= take;
    }
  }
  for (; i > a - m; --i) {
    state = (state << 1 | 1) & t.mask[size_t{'\n'}];
    if (state & t.hit) return i - 1 + m;
  }
  return -1;
}

// The ring searched candidate by candidate, for patterns longer than the
// matcher's state holds (the mark's search puts no bound on its pattern).
int64_t seekplain(const TextBuf& b, const Text& pattern, bool forward) {
  int64_t leng = bufsleng(b), cur = b.cursor, m = textleng(pattern);
  const unsigned char* pat = textdata(pattern);
  BufWalk w = bufswalk(b);
  auto matches = [&](int64_t e) {
    for (int64_t j = 0; j < m; ++j)
      if (!charclass(pat[j], bufsread(w, e - m + j))) return false;
    return true;
  };
  if (forward) {
    for (int64_t e = cur + 1; e <= leng; ++e)
      if (matches(e)) return e;
    for (int64_t e = 1; e < cur; ++e)
      if (matches(e)) return e;
  } else {
    for (int64_t e = cur - 1; e >= 1; --e)
      if (matches(e)) return e;
    for (int64_t e = leng; e > cur; --e)
      if (matches(e)) return e;
  }
  return -1;
}

}  // namespace

TextBuf bufsseek(TextBuf b, Text pattern, bool forward) {
  int64_t leng = bufsleng(b), cur = b.cursor, m = textleng(pattern);
  auto found = [&](int64_t e) {
    b.cursor = static_cast<uint32_t>(e);
    return viewkeep(std::move(b));
  };
  // The ends 1..L as a ring from the cursor, which is never a candidate; a
  // match that ends at the end of the text is one like any other. The empty
  // pattern matches the first candidate.
  if (m == 0) {
    int64_t e = forward ? (cur + 1 <= leng ? cur + 1 : 1) : (cur - 1 >= 1 ? cur - 1 : leng);
    return e >= 1 && e != cur && e <= leng ? found(e) : b;
  }
  int64_t e = -1;
  if (m > patnmost) {
    e = seekplain(b, pattern, forward);
  } else {
    SeekTable t = seektable(pattern, !forward);
    e = forward ? seekup(b, t, m, cur + 1, leng) : seekdown(b, t, m, 1, cur - 1);
    if (e < 0) e = forward ? seekup(b, t, m, 1, cur - 1) : seekdown(b, t, m, cur + 1, leng);
  }
  return e < 0 ? b : found(e);
}
