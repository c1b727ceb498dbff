#include "foundation/textfind.h"

#include <string_view>

#include "foundation/rope.h"

namespace {

std::string_view viewof(const Text& t) {
  return std::string_view(textchrs(t), static_cast<size_t>(textleng(t)));
}

}  // namespace

int64_t textfind(int64_t s, Text a, Text needle) {
  MUST(s >= 0);
  MUST(s <= textleng(a));
  if (textleng(needle) == 0) return s;
  size_t k = viewof(a).find(viewof(needle), static_cast<size_t>(s));
  return k == std::string_view::npos ? -1 : static_cast<int64_t>(k);
}

Text textrepl(Text t, Text pattern, Text replacement) {
  Rope out = nullptr;
  ropeadd(out, Text());
  int64_t n = textleng(t);
  if (textleng(pattern) == 0) {
    for (int64_t i = 0; i <= n; ++i) {
      if (i > 0) ropebyte(out, textdata(t)[i - 1]);
      ropeadd(out, replacement);
    }
    return ropeflat(out);
  }
  int64_t p = 0;
  for (int64_t k = textfind(0, t, pattern); k != -1; k = textfind(p, t, pattern)) {
    ropeadd(out, textpart(t, p, k - p));
    ropeadd(out, replacement);
    p = k + textleng(pattern);
  }
  ropeadd(out, texttail(t, p));
  return ropeflat(out);
}
