#include "foundation/text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/halting.h"

// Long copies go a block at a time with a look at the stop flag between
// blocks (foundation/halting.h): a record is owned by its handle before it
// is filled, so a copy that gives up releases it.

namespace {

// Record and bytes share one allocation: the bytes start right after the
// record, so making and freeing a Text costs one call each.
TextRec* recmake(int64_t n) {
  MUST(n >= 0);
  if (static_cast<uint64_t>(n) > (uint64_t{1} << 62)) throw std::bad_alloc();
  void* block = std::malloc(sizeof(TextRec) + static_cast<size_t>(n) + 1);
  if (!block) throw std::bad_alloc();
  TextRec* rec = static_cast<TextRec*>(block);
  rec->length = n;
  rec->bytes = reinterpret_cast<unsigned char*>(rec + 1);
  rec->bytes[n] = 0;
  rec->count = 1;
  return rec;
}

Text textfrom(const void* p, int64_t n) {
  Text out(recmake(n));
  haltcopy(out.rec->bytes, p, static_cast<size_t>(n));
  return out;
}

// One empty record serves every empty Text; it is never freed.
TextRec* emptyrec() {
  static TextRec* const rec = recmake(0);
  return rec;
}

}  // namespace

void textfree(TextRec* rec) {
  if (--rec->count == 0) std::free(rec);
}

Text::Text() noexcept : rec(emptyrec()) { ++rec->count; }

Text textempty() { return Text(); }

Text textmake(const void* p, int64_t n) { return textfrom(p, n); }

Text textcstr(const char* s) { return textfrom(s, static_cast<int64_t>(std::strlen(s))); }

Text& textfromc(Text& slot, const char* s) { return slot = textcstr(s); }

Text textsize(int64_t n) { return n == 0 ? Text() : Text(recmake(n)); }

Text textchar(unsigned char c) { return textfrom(&c, 1); }

Text textreps(Text t, int64_t n) {
  MUST(n >= 0);
  if (n == 0) return Text();
  if (n == 1) return t;
  // The result is the same bytes as halving and joining; doubling the filled
  // part in place gets there with one allocation and no recursion.
  int64_t unit = t.rec->length, total = 0;
  if (__builtin_mul_overflow(unit, n, &total)) throw std::bad_alloc();
  if (total == 0) return Text();
  Text out(recmake(total));
  unsigned char* bytes = out.rec->bytes;
  haltcopy(bytes, t.rec->bytes, static_cast<size_t>(unit));
  int64_t filled = unit;
  while (filled < total) {
    int64_t more = filled < total - filled ? filled : total - filled;
    haltcopy(bytes + filled, bytes, static_cast<size_t>(more));
    filled += more;
  }
  return out;
}

Text zerotext(int64_t n) {
  MUST(n >= 0);
  if (n == 0) return Text();
  Text out(recmake(n));
  haltfill(out.rec->bytes, 0, static_cast<size_t>(n));
  return out;
}

unsigned char textpeek(const Text& t, int64_t i) {
  MUST(i >= 0);
  MUST(i <= t.rec->length);
  return t.rec->bytes[i];
}

unsigned char lastbyte(Text t) {
  MUST(t.rec->length > 0);
  return t.rec->bytes[t.rec->length - 1];
}

int textcmpr(const Text& a, const Text& b) {
  if (a.rec == b.rec) return 0;
  int64_t la = a.rec->length, lb = b.rec->length;
  size_t common = static_cast<size_t>(la < lb ? la : lb);
  if (common) {
    int c = std::memcmp(a.rec->bytes, b.rec->bytes, common);
    if (c) return c;
  }
  return la < lb ? -1 : la > lb ? 1 : 0;
}

bool textsame(const Text& a, const Text& b) {
  if (a.rec == b.rec) return true;
  return a.rec->length == b.rec->length &&
         std::memcmp(a.rec->bytes, b.rec->bytes, static_cast<size_t>(a.rec->length)) == 0;
}

bool textless(const Text& a, const Text& b) { return textcmpr(a, b) < 0; }

bool textgteq(const Text& a, const Text& b) { return textcmpr(a, b) >= 0; }

unsigned char* textwrit(Text& t) {
  if (t.rec->count != 1) t = textfrom(t.rec->bytes, t.rec->length);  // the old one stays with its other holders
  return t.rec->bytes;
}

unsigned char& textpoke(Text& t, int64_t i) {
  MUST(i >= 0);
  MUST(i <= t.rec->length);
  return textwrit(t)[i];
}

void textpush(Text& t, unsigned char c) {
  int64_t n = t.rec->length;
  Text grown(recmake(n + 1));
  haltcopy(grown.rec->bytes, t.rec->bytes, static_cast<size_t>(n));
  grown.rec->bytes[n] = c;
  t = std::move(grown);
}

void textgrow(Text& t, Text tail) {
  int64_t n = t.rec->length, m = tail.rec->length;
  Text grown(recmake(n + m));
  haltcopy(grown.rec->bytes, t.rec->bytes, static_cast<size_t>(n));
  haltcopy(grown.rec->bytes + n, tail.rec->bytes, static_cast<size_t>(m));
  t = std::move(grown);
}

Text texttail(const Text& a, int64_t i) {
  MUST(i >= 0);
  MUST(i <= a.rec->length);
  return textmake(a.rec->bytes + i, a.rec->length - i);
}

Text textpart(const Text& a, int64_t i, int64_t n) {
  MUST(i >= 0);
  MUST(n >= 0);
  MUST(i <= a.rec->length && n <= a.rec->length - i);
  return textmake(a.rec->bytes + i, n);
}

Text textjoin(const Text& a, Text b) {
  int64_t n = a.rec->length, m = b.rec->length;
  Text out(recmake(n + m));
  haltcopy(out.rec->bytes, a.rec->bytes, static_cast<size_t>(n));
  haltcopy(out.rec->bytes + n, b.rec->bytes, static_cast<size_t>(m));
  return out;
}

Text cstrjoin(const char* s, const Text& t) {
  int64_t n = static_cast<int64_t>(std::strlen(s)), m = t.rec->length;
  Text out(recmake(n + m));
  haltcopy(out.rec->bytes, s, static_cast<size_t>(n));
  haltcopy(out.rec->bytes + n, t.rec->bytes, static_cast<size_t>(m));
  return out;
}

bool textstarts(Text a, Text b) {
  int64_t la = a.rec->length, lb = b.rec->length;
  return lb <= la && std::memcmp(a.rec->bytes, b.rec->bytes, static_cast<size_t>(lb)) == 0;
}

bool textends(Text a, Text b) {
  int64_t la = a.rec->length, lb = b.rec->length;
  return lb <= la && std::memcmp(a.rec->bytes + (la - lb), b.rec->bytes, static_cast<size_t>(lb)) == 0;
}
