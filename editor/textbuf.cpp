/*
 * Keeps a text as a tree of spans beside its original text and a range, diffhead to difftail,
 * outside which the text still matches that original byte for byte. Each one-byte insertion or
 * removal widens the range around the cursor, then bufsdiff narrows it by comparing with the
 * original from both ends. The multi-byte edits loop over the one-byte ones, so the range is right
 * after each step.
 */
#include "editor/textbuf.h"

#include <cstring>
#include <utility>

TextBuf bufsmake(Text text) {
  int64_t n = textleng(text);
  MUST(n <= spanmost);
  SpanNode* root = spanmake(text);
  uint32_t end = static_cast<uint32_t>(n);
  return TextBuf{end, 1, 0, viewunknown, end, 0, root, std::move(text)};
}

Text bufstext(const TextBuf& b) {
  Text out = textsize(bufsleng(b));
  if (!b.root) return out;
  unsigned char* to = textwrit(out);
  for (SpanNode* x = treefrst(b.root); x; x = treesucc(x)) {
    std::memcpy(to, spanbytes(x), x->elem.leng);
    to += x->elem.leng;
  }
  return out;
}

// A position before the start or past the end reads as a newline, as if line ends framed the text.
unsigned char bufschar(const TextBuf& b, int64_t i) {
  if (i < 0) return '\n';
  SpanSpot at = spanfind(b.root, i);
  if (!at.node) return '\n';
  return spanbytes(at.node)[at.offset];
}

// Example: original "abc", text "abXc" after X went in at 2, range 2 to 3. The head stops at 2 (X
// against c); lo is 4 - (3 - 2) = 3, so the tail stays at 3 and the range covers X alone. The tail
// compares with the original shifted by the length difference.
TextBuf bufsdiff(TextBuf b) {
  int64_t len = bufsleng(b), orig = textleng(b.original);
  int64_t m = len < orig ? len : orig;
  int64_t h = b.diffhead, t = b.difftail;
  const unsigned char* o = textdata(b.original);
  SpanWalk w = spanwalk(b.root);
  for (; h < m; ++h) {
    if (h == t) {
      // Everything up to the range's end matched: it collapses to the end.
      b.diffhead = b.difftail = static_cast<uint32_t>(len);
      return b;
    }
    if (spanread(w, h) != o[h]) break;
  }
  b.diffhead = static_cast<uint32_t>(h);
  if (t < h) t = h;
  // A text longer than its original keeps at least the surplus in the range.
  int64_t lo = len - (m - h);
  if (t < lo) t = lo;
  while (lo < t && spanread(w, t - 1) == o[t - 1 + orig - len]) --t;
  b.difftail = static_cast<uint32_t>(t);
  return b;
}

TextBuf bufsput(TextBuf b, unsigned char c) {
  int64_t len = bufsleng(b), cur = b.cursor;
  MUST(cur <= len);
  SpanNode* x = spanchar(c);
  spanlink(b.root, cur == len ? nullptr : spanpart(b.root, cur), x);
  int64_t h = b.diffhead, t = b.difftail;
  if (h == t) {
    // A change in an unchanged stretch is taken as it is, not narrowed.
    b.diffhead = static_cast<uint32_t>(cur);
    b.difftail = static_cast<uint32_t>(cur + 1);
    return b;
  }
  t += 1;
  if (cur < h) h = cur;
  if (cur >= t) t = cur + 1;
  b.diffhead = static_cast<uint32_t>(h);
  b.difftail = static_cast<uint32_t>(t);
  return bufsdiff(std::move(b));
}

TextBuf bufscut(TextBuf b) {
  int64_t cur = b.cursor;
  spanpart(b.root, cur + 1);
  SpanNode* x = spanpart(b.root, cur);
  MUST(x != nullptr && x->elem.leng == 1);
  spandrop(b.root, x);
  int64_t h = b.diffhead, t = b.difftail;
  if (cur < h) h = cur;
  t = cur >= t ? cur : t - 1;
  b.diffhead = static_cast<uint32_t>(h);
  b.difftail = static_cast<uint32_t>(t);
  return bufsdiff(std::move(b));
}

TextBuf bufsrepl(TextBuf b, unsigned char c) {
  if (b.cursor >= bufsleng(b)) return b;
  return bufsput(bufscut(std::move(b)), c);
}

TextBuf bufsputs(TextBuf b, Text text) {
  int64_t n = textleng(text);
  MUST(bufsleng(b) + n <= spanmost);
  for (int64_t i = 0; i < n; ++i) {
    b = bufsput(std::move(b), textdata(text)[i]);
    b.cursor += 1;
  }
  return b;
}

TextBuf bufscuts(TextBuf b, int64_t n) {
  MUST(n <= bufsleng(b) - b.cursor);
  for (int64_t i = 0; i < n; ++i) b = bufscut(std::move(b));
  return b;
}

// The range starts empty at 0 and grows through each put, so it is measured against the kept
// original; the old cursor comes back afterwards.
TextBuf bufsload(TextBuf b, Text text) {
  uint32_t cur = b.cursor;
  b.diffhead = b.difftail = b.cursor = 0;
  spanfree(b.root);
  b.root = nullptr;
  b = bufsputs(std::move(b), std::move(text));
  b.cursor = cur;
  return b;
}
