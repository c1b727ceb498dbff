#include "editor/model/textbuf.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

TextBuf bufsmake(Text text) {
  int64_t n = textleng(text);
  MUST(n <= spanmost);
  SpanNode* root = spanmake(text);
  uint32_t end = static_cast<uint32_t>(n);
  return TextBuf{end, 1, 0, viewunknown, end, 0, root, std::move(text)};
}

TextBuf bufsgrow(TextBuf b, Text text) {
  MUST(textleng(text) >= bufsleng(b));
  TextBuf out = bufsmake(std::move(text));
  spanfree(b.root);
  out.cursor = b.cursor;
  out.viewfrom = b.viewfrom;
  out.typemode = b.typemode;
  return out;
}

namespace {

constexpr int64_t bufsbig = int64_t{8} << 20;

// The whole pages inside the bytes from offset from to the end of a text.
struct PageSpan {
  uintptr_t lo, hi;
};
PageSpan pagespan(const Text& text, int64_t from) {
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  uintptr_t at = reinterpret_cast<uintptr_t>(textdata(text));
  uintptr_t lo = (at + static_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
  uintptr_t hi = (at + static_cast<uintptr_t>(textleng(text))) & ~(page - 1);
  return PageSpan{lo, hi > lo ? hi : lo};
}

}  // namespace

Text bufsroom(int64_t n) {
  Text out = textsize(n);
  // Written whole right away, a big text costs a page fault per page first,
  // which for 100 MB in pages of 4 KB takes longer than the copy itself;
  // pages of 2 MB, where the kernel has them, take that cost away, and a
  // walk over the text later misses the address cache less. Advice only:
  // where it is refused nothing changes.
  constexpr uintptr_t huge = uintptr_t{2} << 20;
  if (n >= bufsbig) {
    uintptr_t at = reinterpret_cast<uintptr_t>(textdata(out));
    uintptr_t lo = (at + huge - 1) & ~(huge - 1), hi = (at + static_cast<uintptr_t>(n)) & ~(huge - 1);
    if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
  }
  return out;
}

Text bufsread(int64_t n) {
  Text out = textsize(n);
  // The first screen of a file waits on this memory, so it comes the same
  // way whatever the kernel's state: pages of 2 MB come quicker where the
  // kernel has them at hand but several times slower where it must first
  // clear and gather them, so they are declined (whatever the kernel's
  // setting). Advice only: where it is refused nothing changes.
  if (n >= bufsbig) {
    PageSpan at = pagespan(out, 0);
    if (at.hi > at.lo) ::madvise(reinterpret_cast<void*>(at.lo), at.hi - at.lo, MADV_NOHUGEPAGE);
  }
  return out;
}

void bufsfill(const Text& text, int64_t from) {
  // Where the kernel cannot, the pages fault in one by one as the read
  // writes them, as they would without the call.
  if (textleng(text) - from < bufsbig) return;
  PageSpan at = pagespan(text, from);
  if (at.hi > at.lo) ::madvise(reinterpret_cast<void*>(at.lo), at.hi - at.lo, MADV_POPULATE_WRITE);
}

namespace {

// Copies the text's bytes [from, from + n) to to.
void bufscopy(const TextBuf& b, int64_t from, int64_t n, unsigned char* to) {
  MUST(from >= 0 && n >= 0 && from + n <= bufsleng(b));
  if (n > 0) spancopy(b.root, from, n, to);
}

}  // namespace

Text bufstext(const TextBuf& b) { return bufspart(b, 0, bufsleng(b)); }

Text bufsflat(const TextBuf& b) {
  SpanNode* x = b.root;
  if (x && !x->left && !x->right && spanisrun(x) && x->elem.from == 0 && x->elem.leng == textleng(x->elem.back))
    return x->elem.back;
  return bufstext(b);
}

Text bufspart(const TextBuf& b, int64_t from, int64_t n) {
  Text out = bufsroom(n);
  if (n) bufscopy(b, from, n, textwrit(out));
  return out;
}

Text bufsmend(const TextBuf& b, int64_t from, int64_t to, const Text& middle) {
  int64_t len = bufsleng(b), mid = textleng(middle);
  MUST(from >= 0 && from <= to && to <= len);
  Text out = bufsroom(from + mid + len - to);
  if (textleng(out) == 0) return out;
  unsigned char* p = textwrit(out);
  bufscopy(b, 0, from, p);
  if (mid) std::memcpy(p + from, textdata(middle), static_cast<size_t>(mid));
  bufscopy(b, to, len - to, p + from + mid);
  return out;
}

Text bufsspot(TextBuf& b, int64_t from, const std::vector<int64_t>& at, int64_t n, const Text& insert) {
  int64_t len = bufsleng(b), q = textleng(insert), k = static_cast<int64_t>(at.size());
  SpanNode* x = b.root;
  if (q == n && x && !x->left && !x->right && spanisrun(x) && x->elem.from == 0 && x->elem.leng == len &&
      textleng(x->elem.back) == len && x->elem.back.rec->count == 1) {
    // An undo of a replace-all by a text as long as the pattern, or one
    // replace-all after another: no third text of the buffer's size beside
    // the original and the one the tree holds. A text held elsewhere too
    // (the original, a record's) gets a new one below.
    Text whole = x->elem.back;
    spanfree(b.root);
    b.root = nullptr;
    unsigned char* p = textwrit(whole);
    for (int64_t s : at) {
      MUST(from + s >= 0 && from + s + n <= len);
      if (q) std::memcpy(p + from + s, textdata(insert), static_cast<size_t>(q));
    }
    return whole;
  }
  Text out = bufsroom(len + k * (q - n));
  if (textleng(out) == 0) return out;
  unsigned char* p = textwrit(out);
  int64_t i = 0;
  for (int64_t s : at) {
    int64_t where = from + s;
    MUST(where >= i && where + n <= len);
    bufscopy(b, i, where - i, p);
    p += where - i;
    if (q) std::memcpy(p, textdata(insert), static_cast<size_t>(q));
    p += q;
    i = where + n;
  }
  bufscopy(b, i, len - i, p);
  return out;
}

int64_t bufsnewl(const TextBuf& b, int64_t i) {
  BufWalk w = bufswalk(b);
  while (bufsread(w, i) != '\n') ++i;
  return i;
}

unsigned char bufschar(const TextBuf& b, int64_t i) {
  if (i < 0) return '\n';
  SpanSpot at = spanfind(b.root, i);
  if (!at.node) return '\n';
  return spanbytes(at.node)[at.offset];
}

namespace {

struct Range {
  int64_t head, tail;
};

// The changed range is kept by single-byte steps: after a put or a cut the
// range is widened over the place and then narrowed from both ends against
// the original. Inserting or cutting n bytes at once replays those n steps
// on the text as it would stand after each of them, read through a mapping
// onto the unchanged tree, so that nothing is built per byte.

// Forward half of narrowing: h moves over bytes equal to the original's at
// the same offset, below m. When h meets t in a text as long as its
// original, nothing differs: the answer is false and the range collapses to
// the end. In a text of another length the range stops there: collapsing
// would lose where bytes went or came, and a later edit could then find a
// changed text unchanged.
template <class Read>
bool headmove(int64_t& h, int64_t t, int64_t m, bool samelength, const unsigned char* o, Read& at) {
  for (; h < m; ++h) {
    if (h == t) return !samelength;
    if (at(h) != o[h]) break;
  }
  return true;
}

// A put into an empty range takes just the new byte as the range, without
// narrowing, when the text was its original or the byte lands where the
// range lay; elsewhere that range would miss the earlier change, and the put
// widens the range like any other.
inline bool putfresh(int64_t h, int64_t t, int64_t len, int64_t l0, int64_t c) {
  return h == t && (len == l0 || c == h);
}

// Backward half: t moves back over bytes equal to the original's at the same
// distance from the end, not below lo.
template <class Read>
int64_t tailmove(int64_t t, int64_t lo, int64_t shift, const unsigned char* o, Read& at) {
  while (lo < t && at(t - 1) == o[t - 1 + shift]) --t;
  return t;
}

// Between the halves: the range is at least empty at the head, and a text
// longer than its original keeps at least the surplus in it. Answers the
// lowest place the backward half may reach.
inline int64_t tailfloor(Range& r, int64_t len, int64_t m) {
  if (r.tail < r.head) r.tail = r.head;
  int64_t lo = len - (m - r.head);
  if (r.tail < lo) r.tail = lo;
  return lo;
}

// The range after the n bytes xs are put one by one at the cursor, the
// cursor stepping past each.
Range feedrange(const TextBuf& b, const unsigned char* xs, int64_t n) {
  const int64_t c = b.cursor, lb = bufsleng(b), l0 = textleng(b.original);
  const unsigned char* o = textdata(b.original);
  SpanWalk wf = spanwalk(b.root), wb = spanwalk(b.root);
  int64_t i = 0;
  // The text after i + 1 puts: the tree's bytes before c, the bytes put, the
  // tree's bytes from c on.
  auto fore = [&](int64_t j) { return j < c ? spanread(wf, j) : j <= c + i ? xs[j - c] : spanread(wf, j - i - 1); };
  auto back = [&](int64_t j) { return j < c ? spanread(wb, j) : j <= c + i ? xs[j - c] : spanread(wb, j - i - 1); };
  Range r{b.diffhead, b.difftail};
  for (i = 0; i < n; ++i) {
    int64_t pos = c + i, len = lb + i + 1, m = len < l0 ? len : l0;
    if (putfresh(r.head, r.tail, len - 1, l0, pos)) {
      r = Range{pos, pos + 1};
      continue;
    }
    r.tail += 1;
    if (pos < r.head) r.head = pos;
    if (pos >= r.tail) r.tail = pos + 1;
    if (!headmove(r.head, r.tail, m, len == l0, o, fore)) {
      r = Range{len, len};
      continue;
    }
    int64_t lo = tailfloor(r, len, m);
    // Starting at the byte just put, the backward half would end somewhere
    // from the head to that byte, and the next put widens the range past it
    // whatever that place is. It could matter only by emptying the range
    // for the next put, which it cannot: in a text of another length than
    // the original's that put is not where the head is, and in one of the
    // same length the forward half stopped at a byte that differs, which the
    // backward half cannot pass. So the common tail is not scanned again at
    // every byte; the last put scans it once.
    if (r.tail == pos + 1 && i + 1 < n) continue;
    r.tail = tailmove(r.tail, lo, l0 - len, o, back);
  }
  return r;
}

// The range after n bytes are cut one by one at the cursor.
Range rubsrange(const TextBuf& b, int64_t n) {
  const int64_t c = b.cursor, lb = bufsleng(b), l0 = textleng(b.original);
  const unsigned char* o = textdata(b.original);
  SpanWalk wf = spanwalk(b.root), wb = spanwalk(b.root);
  int64_t i = 0;
  // The text after i + 1 cuts: the tree's bytes before c, then those after
  // the cut ones.
  auto fore = [&](int64_t j) { return spanread(wf, j < c ? j : j + i + 1); };
  auto back = [&](int64_t j) { return spanread(wb, j < c ? j : j + i + 1); };
  Range r{b.diffhead, b.difftail};
  for (i = 0; i < n; ++i) {
    int64_t len = lb - i - 1, m = len < l0 ? len : l0;
    if (c < r.head) r.head = c;
    r.tail = c >= r.tail ? c : r.tail - 1;
    if (!headmove(r.head, r.tail, m, len == l0, o, fore)) {
      r = Range{len, len};
      continue;
    }
    int64_t lo = tailfloor(r, len, m);
    // Starting at the cut, the backward half ends at or before it, and the
    // next cut starts its range's end at the cut again either way.
    if (r.tail == c && i + 1 < n) continue;
    r.tail = tailmove(r.tail, lo, l0 - len, o, back);
  }
  return r;
}

inline void rangeset(TextBuf& b, Range r) {
  b.diffhead = static_cast<uint32_t>(r.head);
  b.difftail = static_cast<uint32_t>(r.tail);
}

// Links x holding n bytes at the cursor; the range is computed first, on the
// tree as it was.
TextBuf bufslink(TextBuf b, SpanNode* x, const unsigned char* xs, int64_t n) {
  int64_t len = bufsleng(b), cur = b.cursor;
  MUST(cur <= len);
  MUST(len + n <= spanmost);
  Range r = feedrange(b, xs, n);
  spanlink(b.root, cur == len ? nullptr : spanpart(b.root, cur), x);
  rangeset(b, r);
  return b;
}

}  // namespace

TextBuf bufsput(TextBuf b, unsigned char c) { return bufslink(std::move(b), spanchar(c), &c, 1); }

TextBuf bufsputs(TextBuf b, Text text) {
  int64_t n = textleng(text);
  if (n == 0) return b;
  if (n == 1) {
    b = bufsput(std::move(b), textdata(text)[0]);
  } else {
    MUST(n <= spanmost);
    const unsigned char* xs = textdata(text);
    b = bufslink(std::move(b), spannode(std::move(text), 0, n), xs, n);
  }
  b.cursor += static_cast<uint32_t>(n);
  return b;
}

TextBuf bufscuts(TextBuf b, int64_t n) {
  int64_t cur = b.cursor;
  MUST(n >= 0 && n <= bufsleng(b) - cur);
  if (n == 0) return b;
  Range r = rubsrange(b, n);
  SpanNode* last = spanpart(b.root, cur + n);
  for (SpanNode* x = spanpart(b.root, cur); x != last;) {
    SpanNode* next = treesucc(x);
    spandrop(b.root, x);
    x = next;
  }
  rangeset(b, r);
  return b;
}

TextBuf bufscut(TextBuf b) {
  MUST(b.cursor < bufsleng(b));
  return bufscuts(std::move(b), 1);
}

TextBuf bufsrepl(TextBuf b, unsigned char c) {
  if (b.cursor >= bufsleng(b)) return b;
  return bufsput(bufscut(std::move(b)), c);
}

TextBuf bufsload(TextBuf b, Text text) {
  uint32_t cur = b.cursor;
  int64_t n = textleng(text), l0 = textleng(b.original);
  // The new run is made before the old tree goes, so that a refusal of its
  // memory leaves the tree the caller still holds whole. (A text of one
  // byte gets its node after: the old tree's nodes just freed are of its
  // size.)
  SpanNode* run = n < 2 ? nullptr : spannode(text, 0, n);
  b.diffhead = b.difftail = b.cursor = 0;
  spanfree(b.root);
  b.root = nullptr;
  if (n < 2) {
    b = bufsputs(std::move(b), std::move(text));
  } else {
    // The single-byte steps of putting n bytes into the empty text, taken
    // together. Every put after the first appends, so the range's end stays
    // at the end of the text, and the forward half moves on over the bytes
    // equal to the original's up to the shorter length, never meeting that
    // end. While every byte so far equals the original's, the puts take
    // turns: one that finds the range empty at the end takes just its own
    // byte (the first, the third, ...), the next one moves the head on past
    // both. When the last put is such a one, its byte is the range. Else
    // the last put alone runs the backward half, over the bytes equal at the
    // same distance from the end, not below the head plus the surplus of
    // length.
    MUST(n <= spanmost);
    const unsigned char* xs = textdata(text);
    const unsigned char* o = textdata(b.original);
    int64_t m = n < l0 ? n : l0;
    int64_t h = std::mismatch(xs, xs + m, o).first - xs, t = n;
    if (h >= n - 1 && (n - 1) % 2 == 0) {
      h = n - 1;
    } else {
      int64_t lo = n - m + h, shift = l0 - n;
      while (lo < t && xs[t - 1] == o[t - 1 + shift]) --t;
    }
    spanlink(b.root, nullptr, run);
    rangeset(b, Range{h, t});
  }
  b.cursor = cur;
  return b;
}
