#include "foundation/names.h"

namespace {

bool lowerbyte(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z'); }

// A byte that is a name on its own: the control bytes but 0, the capitals
// and the bytes from 127 up.
bool namebyte(unsigned char c) { return (c >= 1 && c <= 31) || (c >= 'A' && c <= 'Z') || c >= 127; }

// Whether all of the n bytes at b may stand in a lower-case word.
bool lowerrun(const unsigned char* b, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (!lowerbyte(b[i])) return false;
  return true;
}

}  // namespace

bool nameoper(unsigned char c) {
  switch (c) {
    case '{': case ',': case '}': case '~': case '!': case '@': case '#':
    case '$': case '%': case '^': case '&': case '*': case '<': case '>':
    case '-': case '|': case '+': case '/': case '=': case '\\': case '.':
    case '`': case '\'': case '"': case ':': case ';': case '?':
      return true;
    default:
      return false;
  }
}

bool lowerword(Text t) { return textleng(t) > 0 && lowerrun(textdata(t), textleng(t)); }

bool namegood(Text t) {
  int64_t n = textleng(t);
  if (n == 0) return false;
  const unsigned char* b = textdata(t);
  if (lowerbyte(b[0])) return lowerword(static_cast<Text&&>(t));
  if (b[0] == '[') return n == 3 && b[2] == ']' && nameoper(b[1]);
  return n == 1 && namebyte(b[0]);
}

Text namenorm(Text t) {
  MUST(namegood(t));
  if (textdata(t)[0] == '[') return textchar(textdata(t)[1]);
  return t;
}

bool nametest(Text t) { return namebytes(textdata(t), textleng(t)); }

bool namebytes(const unsigned char* b, int64_t n) {
  if (n == 0) return false;
  if (lowerbyte(b[0])) return lowerrun(b, n);
  return n == 1 && (namebyte(b[0]) || nameoper(b[0]));
}

void namemust(Text t) { MUST(nametest(static_cast<Text&&>(t))); }

bool localtest(Text t) { return textleng(t) == 1 && textdata(t)[0] >= 'a' && textdata(t)[0] <= 'z'; }

void wordbyte(unsigned char c) { MUST((c >= 'a' && c <= 'z') || c == ' ' || c == '_'); }
