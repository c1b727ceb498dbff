#include "foundation/progtext.h"

#include <cstring>


namespace {

bool blank(unsigned char c) { return c == ' ' || c == '\n'; }

// The mate of the bracket at p in the n bytes at s, or -1 when the walk
// leaves the bytes first; p itself for a byte that is not a bracket.
int64_t mateseek(const unsigned char* s, int64_t n, int64_t p) {
  unsigned char c = s[p];
  int64_t dir;
  bool square;
  switch (c) {
    case '(': case '{': dir = 1; square = false; break;
    case ')': case '}': dir = -1; square = false; break;
    case '[': dir = 1; square = true; break;
    case ']': dir = -1; square = true; break;
    default: return p;
  }
  int64_t depth = 0;
  for (int64_t i = p; i >= 0 && i < n; i += dir) {
    unsigned char b = s[i];
    if (square) {
      if (b == '[') depth += dir;
      if (b == ']') depth -= dir;
    } else if (b == '(' || b == '{') {
      depth += dir;
    } else if (b == ')' || b == '}') {
      depth -= dir;
    } else if (b == '[' || b == ']') {
      // A text literal is skipped whole; one whose mate is missing or lies
      // behind the walk is a plain byte. Square groups hold no parentheses,
      // so this goes one level deep at most.
      int64_t q = mateseek(s, n, i);
      if (q >= 0 && (q - i) * dir > 0) i = q;
    }
    if (depth == 0) return i;
    MUST(depth > 0);
  }
  return -1;
}

// The balanced clip: wings says whether "{" opens a group and "}" closes one.
Text clipwith(Text t, bool wings) {
  const int64_t limit = 72;
  const unsigned char* s = textdata(t);
  int64_t n = textleng(t);
  unsigned char open[limit];  // open groups never outnumber the bytes kept
  int64_t depth = 0, kept = 0;
  for (; kept < n; ++kept) {
    unsigned char c = s[kept];
    if (depth + kept >= limit) break;
    if (depth && open[depth - 1] == '[') {
      if (c == '[') {
        if (depth + kept == limit - 1) break;
        open[depth++] = c;
      } else if (c == ']') {
        --depth;
      }
    } else if (c == '(' || c == '[' || (wings && c == '{')) {
      if (depth + kept == limit - 1) break;
      open[depth++] = c;
    } else if (c == ')' || (wings && c == '}')) {
      if (depth) --depth;  // a closer with nothing open stays a plain byte
    }
  }
  Text out = textsize(kept + depth);
  unsigned char* d = textwrit(out);
  for (int64_t i = 0; i < kept; ++i) d[i] = s[i];
  for (int64_t i = 0; i < depth; ++i) {
    unsigned char o = open[depth - 1 - i];
    d[kept + i] = o == '(' ? ')' : o == '{' ? '}' : ']';
  }
  return out;
}

}  // namespace

bool operchar(unsigned char c) {
  switch (c) {
    case '\n': case ' ': case '#': case '%': case '&': case '\'': case '*':
    case '+': case ',': case '-': case '.': case '/': case ':': case ';':
    case '<': case '=': case '>': case '?': case '\\': case '^': case '|':
    case '@':
      return true;
    default:
      return false;
  }
}

Text foldspace(Text t) {
  const unsigned char* s = textdata(t);
  int64_t from = 0, to = textleng(t);
  while (from < to && blank(s[from])) ++from;
  while (to > from && blank(s[to - 1])) --to;
  // Written straight into one buffer: the text never grows.
  Text out = textsize(to - from);
  unsigned char* d = to > from ? textwrit(out) : nullptr;
  int64_t made = 0;
  int64_t i = from, span = from;  // bytes span..i are still to be copied
  auto copy = [&](int64_t a, int64_t b) {
    if (b > a) std::memcpy(d + made, s + a, static_cast<size_t>(b - a));
    made += b - a;
  };
  while (i < to) {
    unsigned char c = s[i];
    if (c == '[') {
      // A text literal goes through byte for byte; one left open runs to
      // the last non-blank.
      int64_t depth = 0;
      for (; i < to; ++i) {
        if (s[i] == '[') ++depth;
        if (s[i] == ']' && --depth == 0) break;
      }
      if (i < to) ++i;
      continue;
    }
    if (!blank(c)) {
      ++i;
      continue;
    }
    copy(span, i);
    bool newline = false;
    int64_t run = i;
    for (; blank(s[i]); ++i) newline |= s[i] == '\n';  // the run ends before `to`
    unsigned char before = s[run - 1], after = s[i];
    bool drop = operchar(before) || operchar(after) || before == '(' || before == '{' || before == '}' ||
                after == ')' || after == '}' || after == '{';
    if (!drop) d[made++] = newline ? '\n' : ' ';
    span = i;
  }
  copy(span, to);
  return made == textleng(out) ? out : textpart(out, 0, made);
}

int64_t findmate(Text t, int64_t p) {
  MUST(p >= 0);
  MUST(p < textleng(t));
  int64_t q = mateseek(textdata(t), textleng(t), p);
  return q < 0 ? p : q;
}

CellList findtops(Text t, const char* set) {
  const unsigned char* s = textdata(t);
  int64_t n = textleng(t);
  CellList tops;
  for (int64_t i = 0; i < n;) {
    bool listed = false;
    for (const char* b = set; *b && !listed; ++b) listed = static_cast<unsigned char>(*b) == s[i];
    if (listed) cellpush(tops, static_cast<uint64_t>(i));
    int64_t q = mateseek(s, n, i);
    // A closer at the top level, whose mate would lie behind, is stepped over.
    i = (q > i ? q : i) + 1;
  }
  return tops;
}

Text splitnext(CellList& list, Text t) {
  int64_t p = static_cast<int64_t>(celltail(list));
  cellpull(list);
  if (cellnone(list)) return textpart(t, 0, p);
  int64_t q = findmate(t, static_cast<int64_t>(celltail(list)));
  int64_t from = q + 1 < p ? q + 1 : p;
  return textpart(t, from, p - from);
}

Text splithead(const CellList& list, Text t) {
  if (cellnone(list)) return t;
  return textpart(t, 0, static_cast<int64_t>(cellhead(list)));
}

Text splitrest(CellList& list, Text t) {
  int64_t f = static_cast<int64_t>(cellhead(list));
  frntpull(list);
  int64_t to = cellnone(list) ? textleng(t) : static_cast<int64_t>(cellhead(list));
  if (to < f + 1) to = f + 1;
  return textpart(t, f + 1, to - f - 1);
}

Text clipshow(Text t) { return clipterm(foldspace(static_cast<Text&&>(t))); }

Text clipterm(Text t) { return clipwith(static_cast<Text&&>(t), true); }

Text clipexpr(Text t) { return clipwith(static_cast<Text&&>(t), false); }

Text cliptext(Text t) {
  int64_t n = textleng(t);
  if (n == 5) return textjoin(t, textcstr(" \""));
  if (n < 73) return t;
  return textjoin(textpart(t, 0, 69), textcstr("..."));
}

Text kindword(unsigned char c) {
  switch (c) {
    case '(': case ')': return textcstr("parenthesis");
    case '[': case ']': return textcstr("bracket");
    case '{': case '}': return textcstr("wing");
    default: break;
  }
  MUST(false);
  return Text();
}
