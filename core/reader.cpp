#include "core/reader.h"

#include <utility>

#include "core/brackets.h"
#include "foundation/celllist.h"
#include "foundation/must.h"
#include "foundation/progtext.h"

namespace {

bool unarybyte(unsigned char c) { return c == '~' || c == '!' || c == '"' || c == '$' || c == '`'; }
bool wordchar(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z'); }
bool digitchar(unsigned char c) { return c >= '0' && c <= '9'; }
// Every printable ASCII symbol but "_", the space and the newline.
bool delimbyte(unsigned char c) {
  return c == ' ' || c == '\n' || (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`' && c != '_') ||
         (c >= '{' && c <= '~');
}
// Upper-case letters, byte 0, the other control bytes and bytes 127 to 255:
// each is a token of its own.
bool otherbyte(unsigned char c) { return !wordchar(c) && !digitchar(c) && !delimbyte(c); }

// The atom of an operator byte; a newline is the atom "T".
Node operatom(unsigned char c) {
  if (c == '\n') return atomcstr("T");
  return atommust(textchar(c));
}

// The infix levels, loosest first: the operator bytes of each, and whether
// it joins left to right.
struct LevelRule {
  const char* set;
  bool leftward;
};
constexpr int levelcount = 8;
constexpr LevelRule levels[levelcount] = {
    {";\\{", false},  // readexpr
    {"?\n", true},     // readcond
    {"&|", false},     // readlogi
    {"=<>#", false},   // readcomp
    {"@ ", true},      // readappl
    {"+-:.", true},    // readsums
    {"*/%'", true},    // readprod
    {"^", false},      // readpowr
};

// The text read from the given level down. Levels that find none of their
// bytes are passed in this one frame, so that the native stack grows with
// the nesting of brackets and of the levels that do cut, not with the
// number of levels.
Node readfrom(int level, Text t) {
  CellList tops;
  for (; level < levelcount; ++level) {
    tops = findtops(t, levels[level].set);
    if (!cellnone(tops)) break;
  }
  if (level == levelcount) return readpost(std::move(t));
  int next = level + 1;

  if (levels[level].leftward) {
    // ((op a) b) from the left; a space is plain application (a b).
    Node result = readfrom(next, splithead(tops, t));
    while (!cellnone(tops)) {
      unsigned char c = textdata(t)[cellhead(tops)];
      Node right = readfrom(next, splitrest(tops, t));
      if (c == ' ')
        result = applmake(std::move(result), std::move(right));
      else
        result = appltwo(operatom(c), std::move(result), std::move(right));
    }
    return result;
  }

  // ((op a) b) from the right. Only the loosest level lists wings: «a{w}b»
  // gives ((({ a) W) b), W the term of the inside, and the piece right of a
  // wing starts after its "}".
  int64_t last = findmate(t, static_cast<int64_t>(celltail(tops)));
  Node result = readfrom(next, textpart(t, last + 1, textleng(t) - last - 1));
  while (!cellnone(tops)) {
    int64_t p = static_cast<int64_t>(celltail(tops));
    unsigned char c = textdata(t)[p];
    Node left = readfrom(next, splitnext(tops, t));
    if (c == '{') {
      int64_t q = findmate(t, p);
      Node inside = readwing(textpart(t, p + 1, q - p - 1));
      result = applthree(operatom(c), std::move(left), std::move(inside), std::move(result));
    } else {
      result = appltwo(operatom(c), std::move(left), std::move(result));
    }
  }
  return result;
}

}  // namespace

Node readexpr(Text t) {
  // Every bracket group is read by a readexpr of its own; the bracket
  // checker keeps their nesting within what the stack takes.
  static int64_t depth = 0;
  struct Nest {
    Nest() { ++depth; }
    ~Nest() { --depth; }
  } nest;
  MUST(depth <= nestmost + 1);
  return readfrom(0, std::move(t));
}
Node readcond(Text t) { return readfrom(1, std::move(t)); }
Node readlogi(Text t) { return readfrom(2, std::move(t)); }
Node readcomp(Text t) { return readfrom(3, std::move(t)); }
Node readappl(Text t) { return readfrom(4, std::move(t)); }
Node readsums(Text t) { return readfrom(5, std::move(t)); }
Node readprod(Text t) { return readfrom(6, std::move(t)); }
Node readpowr(Text t) { return readfrom(7, std::move(t)); }

Node readwing(Text t) {
  // Items between top-level commas, joined right to left: ((, a) ((, b) c)).
  CellList tops = findtops(t, ",");
  if (cellnone(tops)) return readexpr(std::move(t));
  int64_t last = static_cast<int64_t>(celltail(tops));
  Node result = readexpr(textpart(t, last + 1, textleng(t) - last - 1));
  while (!cellnone(tops)) result = appltwo(operatom(','), readexpr(splitnext(tops, t)), std::move(result));
  return result;
}

Node readpost(Text t) {
  int64_t n = textleng(t);
  if (n == 0) return atomcstr("}");
  int64_t k = n;
  while (k > 0 && unarybyte(textdata(t)[k - 1])) --k;
  // «x~!» is (! (~ x)): the byte next to the term applies first.
  Node result = k == 0 ? atomcstr("}") : readpref(textpart(t, 0, k));
  for (int64_t j = k; j < n; ++j) result = applmake(operatom(textdata(t)[j]), std::move(result));
  return result;
}

Node readpref(Text t) {
  int64_t n = textleng(t);
  MUST(n > 0);
  int64_t k = 0;
  while (k < n && unarybyte(textdata(t)[k])) ++k;
  MUST(k < n);
  // «~!x» is (~ (! x)).
  Node result = readunar(textpart(t, k, n - k));
  for (int64_t j = k - 1; j >= 0; --j) result = applmake(operatom(textdata(t)[j]), std::move(result));
  return result;
}

int64_t unaryscan(int64_t start, Text t, Text set) {
  const unsigned char* s = textdata(t);
  int64_t n = textleng(t);
  int64_t nest = 0;    // open parentheses and wings
  int64_t square = 0;  // open square brackets, inside which nothing else counts
  for (int64_t i = start < 0 ? 0 : start; i < n; ++i) {
    unsigned char c = s[i];
    if (square) {
      if (c == '[') ++square;
      if (c == ']') --square;
      continue;
    }
    if (c == '[') {
      ++square;
    } else if (c == '(' || c == '{') {
      ++nest;
    } else if (c == ')' || c == '}') {
      if (nest) --nest;
    } else if (nest == 0) {
      for (int64_t j = 0; j < textleng(set); ++j)
        if (textdata(set)[j] == c) return i;
    }
  }
  return -1;
}

Node readunar(Text t) {
  const unsigned char* s = textdata(t);
  int64_t n = textleng(t);
  Text set = textcstr("~!\"$`");
  CellList cuts;
  for (int64_t p = unaryscan(0, t, set); p >= 0;) {
    cellpush(cuts, static_cast<uint64_t>(p));
    while (p < n && unarybyte(s[p])) ++p;
    p = unaryscan(p, t, set);
  }
  cellpush(cuts, static_cast<uint64_t>(n));
  // «f!x~y» is ((f (! x)) (~ y)).
  int64_t from = static_cast<int64_t>(cellhead(cuts));
  frntpull(cuts);
  Node result = readcall(textpart(t, 0, from));
  while (!cellnone(cuts)) {
    int64_t to = static_cast<int64_t>(cellhead(cuts));
    frntpull(cuts);
    result = applmake(std::move(result), readtail(textpart(t, from, to - from)));
    from = to;
  }
  return result;
}

Node readtail(Text t) {
  int64_t n = textleng(t);
  MUST(n >= 2);
  int64_t k = 0;
  while (k < n && unarybyte(textdata(t)[k])) ++k;
  MUST(k < n);
  Node result = readcall(textpart(t, k, n - k));
  for (int64_t j = k - 1; j >= 0; --j) result = applmake(operatom(textdata(t)[j]), std::move(result));
  return result;
}

Node readcall(Text t) {
  const unsigned char* s = textdata(t);
  int64_t n = textleng(t);
  // Token breaks; the inside of a bracket group is never examined.
  CellList breaks;
  int64_t j = n ? findmate(t, 0) : 0;
  for (int64_t i = j + 1; i < n; ++i) {
    unsigned char b = s[i - 1], c = s[i];
    if (b == ')' || b == ']' || c == '(' || c == '[' || (wordchar(c) && !wordchar(b)) || (digitchar(c) && !digitchar(b)) ||
        otherbyte(c))
      cellpush(breaks, static_cast<uint64_t>(i));
    if (c == '(' || c == '[') i = findmate(t, i);
  }
  cellpush(breaks, static_cast<uint64_t>(n));
  int64_t from = static_cast<int64_t>(cellhead(breaks));
  frntpull(breaks);
  Node result = readatom(textpart(t, 0, from));
  while (!cellnone(breaks)) {
    int64_t to = static_cast<int64_t>(cellhead(breaks));
    frntpull(breaks);
    if (s[from] == '(') {
      // A call list: every piece between top-level commas is one argument,
      // empty pieces included.
      Text inside = textpart(t, from + 1, to - from - 2);
      CellList commas = findtops(inside, ",");
      result = applmake(std::move(result), readexpr(splithead(commas, inside)));
      while (!cellnone(commas)) result = applmake(std::move(result), readexpr(splitrest(commas, inside)));
    } else {
      result = applmake(std::move(result), readatom(textpart(t, from, to - from)));
    }
    from = to;
  }
  return result;
}

Node readatom(Text t) {
  MUST(textleng(t) > 0);
  unsigned char c = textdata(t)[0];
  if (digitchar(c) || wordchar(c)) return atommust(std::move(t));
  return readbrac(std::move(t));
}

Node readbrac(Text t) {
  unsigned char c = textdata(t)[0];
  if (c == '[') return atomfrom(std::move(t));
  if (c == '(') {
    MUST(textleng(t) >= 2);
    return readexpr(textpart(t, 1, textleng(t) - 2));
  }
  return readopnm(std::move(t));
}

Node readopnm(Text t) {
  MUST(textleng(t) == 1);
  unsigned char c = textdata(t)[0];
  if (c == 0) return atomcstr("\n");
  return atommust(std::move(t));
}
