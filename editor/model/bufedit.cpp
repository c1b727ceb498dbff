#include "editor/model/bufedit.h"

#include <utility>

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
  return b.diffhead == len && len == textleng(b.original);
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
  b.original = bufstext(b);
  spanfree(b.root);
  b.root = spanmake(b.original);
  b.diffhead = b.difftail = static_cast<uint32_t>(textleng(b.original));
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
  Text middle = textrepl(bufspart(b, from, to - from), std::move(pattern), std::move(replacement));
  Text whole = bufsmend(b, from, to, middle);
  b = bufsload(std::move(b), std::move(whole));
  if (b.cursor <= from) return b;
  b.cursor = static_cast<uint32_t>(from);
  return viewkeep(std::move(b));
}

TextBuf bufsseek(TextBuf b, Text pattern, bool forward) {
  int64_t leng = bufsleng(b), cur = b.cursor, m = textleng(pattern);
  const unsigned char* pat = textdata(pattern);
  BufWalk w = bufswalk(b);
  auto matches = [&](int64_t e) {
    for (int64_t j = 0; j < m; ++j)
      if (!charclass(pat[j], bufsread(w, e - m + j))) return false;
    return true;
  };
  auto found = [&](int64_t e) {
    b.cursor = static_cast<uint32_t>(e);
    return viewkeep(std::move(b));
  };
  // The ends 1..L as a ring from the cursor, which is never a candidate; a
  // match that ends at the end of the text is one like any other.
  if (forward) {
    for (int64_t e = cur + 1; e <= leng; ++e)
      if (matches(e)) return found(e);
    for (int64_t e = 1; e < cur; ++e)
      if (matches(e)) return found(e);
  } else {
    for (int64_t e = cur - 1; e >= 1; --e)
      if (matches(e)) return found(e);
    for (int64_t e = leng; e > cur; --e)
      if (matches(e)) return found(e);
  }
  return b;
}
