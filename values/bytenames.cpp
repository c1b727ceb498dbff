/*
 * Keeps a two-way table between bytes and their bracket-text names, and uses it to take the last
 * element off a bracket text or add one on. bytenames fills the map from namechars and nameclass
 * on first call. bytename, namebyte, quotelast and quotepush all go through it, so whichever runs
 * first builds it.
 */
#include "values/bytenames.h"

#include <utility>

#include "foundation/charcode.h"
#include "values/encoders.h"

namespace {

// The characters of the naming table, index 0 to 255, and their input
// classes: the name of entry i is the bracket tree of i + 145 and its byte
// is the character's code in its class.
constexpr char namechars[] =
    "0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY~!@#$%^&*<>-|+/=_"                                      // 0..52, class 2
    "_abcdefghijklmnopqrustvwzxy0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY~!@#$%^&*<>-|+/=\\.`'\":;?(){},"  // 53..144, class 3
    "_abcdefghijklmnopqrustvwzxy0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY~!@#$%^&*<>-|+/=\\.`'\":;?(){},[]"  // 145..238, class 1
    "[](){},"                                                                                     // 239..245, class 2
    "[]"                                                                                          // 246..247, class 3
    "\\.`'\":;?";                                                                                 // 248..255, class 2
// 256 entries, one per byte value, plus the terminating zero.
static_assert(sizeof namechars == 257);

signed char nameclass(int i) {
  if (i <= 52) return 2;
  if (i <= 144) return 3;
  if (i <= 238) return 1;
  if (i <= 245) return 2;
  if (i <= 247) return 3;
  return 2;
}

}  // namespace

TextMap& bytenames() {
  static TextMap map;
  // An empty root marks the map as unfilled; later calls return it as built.
  if (!map.root) {
    for (int i = 0; i < 256; ++i) {
      unsigned char b = nopqchar(nameclass(i), static_cast<unsigned char>(namechars[i]));
      // Brackets get no entry, so bytename of either fails its assertion.
      if (b == '[' || b == ']') continue;
      Text name = numbtree(i + 145);
      Text byte = textchar(b);
      mapstrsslot(map, name) = byte;
      mapstrsslot(map, byte) = name;
    }
  }
  return map;
}

Text bytename(unsigned char c) {
  TextMapNode* found = mapfind(bytenames(), textchar(c));
  MUST(found != nullptr);
  return found->elem.value;
}

int namebyte(const Text& t) {
  // Names begin with "[" and are longer than one byte, so anything else is rejected without a
  // lookup; this also keeps a one-byte key from returning a name.
  if (textleng(t) < 2 || textdata(t)[0] != '[') return -1;
  TextMapNode* found = mapfind(bytenames(), t);
  return found ? textdata(found->elem.value)[0] : -1;
}

int64_t quotestart(Text t) {
  int64_t n = textleng(t);
  MUST(n > 2);
  const unsigned char* p = textdata(t);
  int64_t last = n - 2;
  // For "[a[bc]]": n = 7 and index 5 is "]", so the scan runs back until depth is 0 at the "[" of
  // index 2, giving the element "[bc]".
  if (p[last] != ']') return last;
  int64_t depth = 1;
  for (int64_t i = last - 1; i >= 1; --i) {
    depth += p[i] == ']' ? 1 : p[i] == '[' ? -1 : 0;
    if (!depth) return i;
  }
  return last;  // a "]" without its "[" is an element of its own
}

Text quotelast(Text t) {
  int64_t s = quotestart(t);
  // The length n - 1 - s stops before t's closing "]".
  Text e = textpart(t, s, textleng(t) - 1 - s);
  if (textleng(e) != 1) return e;
  unsigned char c = textdata(e)[0];
  if (c == '[') return textcstr("[q]");
  if (c == ']') return textcstr("[r]");
  return bytename(c);
}

Text quotepush(Text t, Text e) {
  // Any key of the map is replaced by its partner, so a name becomes its byte.
  if (TextMapNode* found = mapfind(bytenames(), e)) e = found->elem.value;
  int64_t n = textleng(t);
  MUST(n >= 1);
  Text out = textsize(n + textleng(e));
  unsigned char* w = textwrit(out);
  // Copies t without its closing "]", then e, then a new "]"; for t = "[]" the result is "[" e
  // "]".
  for (int64_t i = 0; i < n - 1; ++i) w[i] = textdata(t)[i];
  for (int64_t i = 0; i < textleng(e); ++i) w[n - 1 + i] = textdata(e)[i];
  w[n - 1 + textleng(e)] = ']';
  return out;
}
