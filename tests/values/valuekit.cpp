/*
 * Builds value-test terms from text and sets up the definitions table that the prelude tests rely
 * on. Reader walks a string with a shared cursor, and each item call consumes exactly one atom,
 * bracket group or parenthesised application. term starts that walk at position 0, so text after
 * the first item is ignored. Prelude fills the table before each test and frees it afterwards, so
 * each test starts from the same definitions.
 */
#include "tests/values/valuekit.h"

#include "values/nodemaps.h"

namespace valuekit {

namespace {

struct Reader {
  const std::string& s;
  size_t i = 0;

  void blanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }

  Node item() {
    blanks();
    // The group runs to its matching close bracket, for example "[a[b]]" as one atom. Unbalanced
    // text runs to the end of the string.
    if (s[i] == '[') {
      size_t start = i;
      int depth = 0;
      do {
        depth += s[i] == '[' ? 1 : s[i] == ']' ? -1 : 0;
        ++i;
      } while (depth && i < s.size());
      return atom(s.substr(start, i - start));
    }
    if (s[i] == '(') {
      ++i;
      blanks();
      if (s[i] == ')') {
        ++i;
        return atomvoid();
      }
      Node acc = item();
      // Items fold to the left, so "(f x y)" becomes ap(ap(f, x), y).
      for (blanks(); s[i] != ')'; blanks()) acc = ap(std::move(acc), item());
      ++i;
      return acc;
    }
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '(' && s[i] != ')' && s[i] != '[') ++i;
    return atom(s.substr(start, i - start));
  }
};

}  // namespace

Node term(const std::string& src) {
  Reader r{src};
  return r.item();
}

Node lambdas(int n) {
  Node body = atomcstr("Z");
  // Counting k down wraps the innermost parameter first, so 'a' ends up outermost.
  for (int k = n; k-- > 0;) body = appltwo(atomcstr("\\"), atom(std::string(1, static_cast<char>('a' + k))), std::move(body));
  return body;
}

void Prelude::define(const std::string& name, int n) { mapnodeput(deftable(), txt(name)) = lambdas(n); }

void Prelude::SetUp() {
  const std::pair<const char*, int> defs[] = {
      {"\\", 3}, {"{", 3}, {"`", 1}, {"B", 3}, {"H", 1}, {"I", 1}, {"J", 3}, {"K", 2},
      {"S", 3},  {"T", 2}, {"U", 5}, {"V", 3}, {"Y", 2}, {"Z", 1}, {"+", 0}, {"/", 0},
  };
  for (auto& [name, n] : defs) define(name, n);
}

void Prelude::TearDown() { mapnodefree(deftable()); }

Node numeral(int64_t value) {
  // m >= 0 is 4m + 3, -m is 4m + 1: the digits of that number below its
  // highest 1, lowest first.
  uint64_t m = static_cast<uint64_t>(value < 0 ? -value : value);
  // For value 1, m is 1 and n is 7 (111 in binary), giving digits {1, 1}. For value -1, n is 5
  // (101 in binary), giving {1, 0}.
  unsigned __int128 n = (static_cast<unsigned __int128>(m) << 2) | (value < 0 ? 1 : 3);
  std::vector<int> digits;
  for (; n > 1; n >>= 1) digits.push_back(static_cast<int>(n & 1));
  Node list = atomcstr("K");
  // The list is built from the highest digit inward, so the lowest digit sits in the first cell. A
  // 1 becomes K and a 0 becomes H.
  for (size_t k = digits.size(); k-- > 0;) list = appltwo(atomcstr("J"), atomcstr(digits[k] ? "K" : "H"), std::move(list));
  return list;
}

}  // namespace valuekit
