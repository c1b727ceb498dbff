#include "foundation/text.h"

#include <cstdlib>
#include <cstring>
#include <new>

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

TextRec* recfrom(const void* p, int64_t n) {
  TextRec* rec = recmake(n);
  if (n) std::memcpy(rec->bytes, p, static_cast<size_t>(n));
  return rec;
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

Text textmake(const void* p, int64_t n) { return Text(recfrom(p, n)); }

Text textcstr(const char* s) { return Text(recfrom(s, static_cast<int64_t>(std::strlen(s)))); }

Text& textfromc(Text& slot, const char* s) { return slot = textcstr(s); }

Text textsize(int64_t n) { return n == 0 ? Text() : Text(recmake(n)); }

Text textchar(unsigned char c) { return Text(recfrom(&c, 1)); }

Text textreps(Text t, int64_t n) {
  MUST(n >= 0);
  if (n == 0) return Text();
  if (n == 1) return t;
  // The result is the same bytes as halving and joining; doubling the filled
  // part in place gets there with one allocation and no recursion.
  int64_t unit = t.rec->length, total = 0;
  if (__builtin_mul_overflow(unit, n, &total)) throw std::bad_alloc();
  if (total == 0) return Text();
  TextRec* rec = recmake(total);
  std::memcpy(rec->bytes, t.rec->bytes, static_cast<size_t>(unit));
  int64_t filled = unit;
  while (filled < total) {
    int64_t more = filled < total - filled ? filled : total - filled;
    std::memcpy(rec->bytes + filled, rec->bytes, static_cast<size_t>(more));
    filled += more;
  }
  return Text(rec);
}

Text zerotext(int64_t n) {
  MUST(n >= 0);
  if (n == 0) return Text();
  TextRec* rec = recmake(n);
  std::memset(rec->bytes, 0, static_cast<size_t>(n));
  return Text(rec);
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
  if (t.rec->count != 1) {
    TextRec* own = recfrom(t.rec->bytes, t.rec->length);
    --t.rec->count;  // it was shared, so this cannot free it
    t.rec = own;
  }
  return t.rec->bytes;
}

unsigned char& textpoke(Text& t, int64_t i) {
  MUST(i >= 0);
  MUST(i <= t.rec->length);
  return textwrit(t)[i];
}

void textpush(Text& t, unsigned char c) {
  int64_t n = t.rec->length;
  TextRec* rec = recmake(n + 1);
  std::memcpy(rec->bytes, t.rec->bytes, static_cast<size_t>(n));
  rec->bytes[n] = c;
  t = Text(rec);
}

void textgrow(Text& t, Text tail) {
  int64_t n = t.rec->length, m = tail.rec->length;
  TextRec* rec = recmake(n + m);
  std::memcpy(rec->bytes, t.rec->bytes, static_cast<size_t>(n));
  std::memcpy(rec->bytes + n, tail.rec->bytes, static_cast<size_t>(m));
  t = Text(rec);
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
  TextRec* rec = recmake(n + m);
  std::memcpy(rec->bytes, a.rec->bytes, static_cast<size_t>(n));
  std::memcpy(rec->bytes + n, b.rec->bytes, static_cast<size_t>(m));
  return Text(rec);
}

Text cstrjoin(const char* s, const Text& t) {
  int64_t n = static_cast<int64_t>(std::strlen(s)), m = t.rec->length;
  TextRec* rec = recmake(n + m);
  std::memcpy(rec->bytes, s, static_cast<size_t>(n));
  std::memcpy(rec->bytes + n, t.rec->bytes, static_cast<size_t>(m));
  return Text(rec);
}

bool textstarts(Text a, Text b) {
  int64_t la = a.rec->length, lb = b.rec->length;
  return lb <= la && std::memcmp(a.rec->bytes, b.rec->bytes, static_cast<size_t>(lb)) == 0;
}

bool textends(Text a, Text b) {
  int64_t la = a.rec->length, lb = b.rec->length;
  return lb <= la && std::memcmp(a.rec->bytes + (la - lb), b.rec->bytes, static_cast<size_t>(lb)) == 0;
}
