/*
 * Searches and replaces over string_view views of Text bytes: textfind hands the search to find
 * from index s, and textrepl collects every match position before writing a result of exactly
 * computed size.
 */
#include "foundation/textfind.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/must.h"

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
  // The occurrences first, then the result written once at its final size:
  // linear in the text however many occurrences there are.
  std::string_view text = viewof(t), find = viewof(pattern), with = viewof(replacement);
  std::vector<size_t> at;
  if (find.empty()) {
    // An empty pattern matches at each index 0..size, so a 3-byte text gets 4 insertion points.
    for (size_t i = 0; i <= text.size(); ++i) at.push_back(i);
  } else {
    // Resuming at k plus the pattern length keeps matches apart: "aa" in "aaa" is found only at 0.
    for (size_t k = text.find(find); k != std::string_view::npos; k = text.find(find, k + find.size())) at.push_back(k);
  }
  // Each match trades find.size() bytes for with.size(): "a" to "xy" in "aba" gives 3 - 2 + 4 = 5.
  size_t size = text.size() - at.size() * find.size() + at.size() * with.size();
  Text out = textsize(static_cast<int64_t>(size));
  char* to = reinterpret_cast<char*>(textwrit(out));
  size_t from = 0;
  for (size_t k : at) {
    to = std::copy(text.begin() + static_cast<ptrdiff_t>(from), text.begin() + static_cast<ptrdiff_t>(k), to);
    to = std::copy(with.begin(), with.end(), to);
    from = k + find.size();
  }
  std::copy(text.begin() + static_cast<ptrdiff_t>(from), text.end(), to);
  return out;
}
