#include "values/blobs.h"

#include <utility>

#include "foundation/digits.h"
#include "foundation/halting.h"

namespace {

// The header of a byte string, which must be well formed: the built-ins
// hand only values of the byte-string kind (values/kinds.h) here.
BlobSpan spanof(const Node& b) {
  BlobSpan s = blobspan(b.rec);
  MUST(s.size >= 0);
  return s;
}

// The bytes [from, from + n) of the string as a new byte string.
Node blobpart(const Node& b, const BlobSpan& s, int64_t from, int64_t n) {
  return blobmake(textmake(atombyts(b.rec) + s.open + 1 + from, n));
}

// The length of the first part of blobhead and blobtail: the largest power
// of two below the length, which is at least 2.
int64_t headsize(const BlobSpan& s) {
  MUST(s.size >= 2);
  int64_t p = 1;
  while (p * 2 < s.size) p *= 2;
  return p;
}

}  // namespace

Node blobmake(Text t) {
  char digits[16];
  int used = 0;
  for (uint64_t n = static_cast<uint64_t>(textleng(t)); n; n /= 64) digits[used++] = digitset[n % 64];
  int64_t size = 2 + used + textleng(t);
  // Held before it is filled: a long copy may give up at the stop flag.
  Node out = nodehold(atomraw(static_cast<size_t>(size)));
  unsigned char* p = atombyts(out.rec);
  *p++ = '(';
  while (used) *p++ = static_cast<unsigned char>(digits[--used]);
  *p++ = ')';
  haltcopy(p, textdata(t), static_cast<size_t>(textleng(t)));
  return out;
}

void blobcheck(Node b) { spanof(b); }

int64_t blobopen(Node b) { return spanof(b).open; }

int64_t blobbody(Node b) { return spanof(b).open + 1; }

int64_t blobsize(Node b) { return spanof(b).size; }

Text blobtext(Node b) {
  BlobSpan s = spanof(b);
  return textmake(atombyts(b.rec) + s.open + 1, s.size);
}

Node blobhead(Node b) {
  BlobSpan s = spanof(b);
  return blobpart(b, s, 0, headsize(s));
}

Node blobtail(Node b) {
  BlobSpan s = spanof(b);
  int64_t p = headsize(s);
  return blobpart(b, s, p, s.size - p);
}

Node blobtree(Node b) {
  BlobSpan s = spanof(b);
  MUST(s.size == 1);
  unsigned char c = atombyts(b.rec)[s.open + 1];
  auto bit = [c](int k) { return atomcstr(c >> k & 1 ? "I" : "H"); };
  auto cell = [](Node x, Node y) { return appltwo(atomcstr("J"), std::move(x), std::move(y)); };
  // ((J ((J b0) b1)) ((J b2) b3)) is the cell whose head is (J b0 b1).
  auto four = [&](int k) {
    return applmake(applmake(atomcstr("J"), cell(bit(k), bit(k + 1))), cell(bit(k + 2), bit(k + 3)));
  };
  return appltwo(atomcstr("V"), four(0), four(4));
}

Node blobsplit(Node b) {
  BlobSpan s = spanof(b);
  const unsigned char* p = atombyts(b.rec) + s.open + 1;
  int64_t depth = 0;
  for (int64_t i = 0; i < s.size; ++i) {
    haltstep(i);
    if (depth < 0 || p[i] == 10) return atomcstr("Z");
    depth += p[i] == '[' ? 1 : p[i] == ']' ? -1 : 0;
  }
  if (depth) return atomcstr("Z");
  Text t = textsize(s.size + 2);
  unsigned char* w = textwrit(t);
  w[0] = '[';
  haltcopy(w + 1, p, static_cast<size_t>(s.size));
  w[s.size + 1] = ']';
  return atomfrom(std::move(t));
}

bool blobcmpr(Node a, Node b) { return textless(blobtext(std::move(a)), blobtext(std::move(b))); }

bool blobgteq(Node a, Node b) { return textgteq(blobtext(std::move(a)), blobtext(std::move(b))); }
