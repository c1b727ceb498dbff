#include "core/brackets.h"

#include <utility>

#include "foundation/celllist.h"
#include "foundation/must.h"
#include "foundation/progtext.h"
#include "foundation/rope.h"
#include "values/encoders.h"

namespace {

bool opener(unsigned char c) { return c == '(' || c == '[' || c == '{'; }
bool closer(unsigned char c) { return c == ')' || c == ']' || c == '}'; }

unsigned char mateof(unsigned char c) { return c == '(' ? ')' : c == '[' ? ']' : '}'; }

// "[" code "]" for a message.
Text codeshow(int64_t n) { return textjoin(textjoin(textcstr("["), codename(n)), textcstr("]")); }

void faultset(Fault& fault, Text message, const char* kind, int64_t where) {
  fault.message = std::move(message);
  fault.kind = textcstr(kind);
  fault.where = codename(where);
}

bool unarybyte(unsigned char c) { return c == '~' || c == '!' || c == '"' || c == '$' || c == '`'; }

// Whether the reader takes a parenthesised group at index i as a call list.
// It does only after a head in the same term: after a name, a number, an
// upper-case letter or another single byte, and after a closed group. At the
// very start, after an operator byte or a blank, after "(", "{" or "}", and
// after a unary byte, the group starts a term and is read as an expression,
// where a top-level comma has no place.
bool calllist(const unsigned char* s, int64_t i) {
  if (i == 0) return false;
  unsigned char b = s[i - 1];
  if (b == ')' || b == ']') return true;
  if (operchar(b)) return false;
  if (b == '(' || b == '{' || b == '}' || unarybyte(b)) return false;
  return true;
}

}  // namespace

bool nestpass(Text text, int64_t offset, Fault& fault, int64_t& position) {
  const unsigned char* s = textdata(text);
  int64_t n = textleng(text);

  // Pass 1: the brackets pair up, forward, with the open groups on a stack.
  CellList open;
  int64_t nest = 0;     // open parentheses and wings
  int64_t deep = -1;    // the first opener past nestmost
  for (int64_t i = 0; i < n; ++i) {
    unsigned char c = s[i];
    if (!cellnone(open) && s[celltail(open)] == '[') {
      if (c == ']') cellpull(open);
      if (c == '[') cellpush(open, static_cast<uint64_t>(i));
      continue;
    }
    if (opener(c)) {
      cellpush(open, static_cast<uint64_t>(i));
      if (c != '[' && ++nest > nestmost && deep < 0) deep = i;
      continue;
    }
    if (!closer(c)) continue;
    if (cellnone(open)) {
      faultset(fault, textjoin(textjoin(cstrjoin("Dangling right-", kindword(c)), cstrjoin(" at ", codeshow(offset + i))), textcstr(".")),
               "match", offset + i);
      position = offset + i;
      return false;
    }
    int64_t top = static_cast<int64_t>(celltail(open));
    unsigned char o = s[top];
    MUST(opener(o));
    MUST(closer(c));
    if (mateof(o) == c) {
      cellpull(open);
      if (c != ']') --nest;
      continue;
    }
    Rope r = nullptr;
    ropeadd(r, "'");
    ropebyte(r, o);
    ropeadd(r, "' at ");
    ropeadd(r, codeshow(offset + top));
    ropeadd(r, " doesn't fit '");
    ropebyte(r, c);
    ropeadd(r, "' at ");
    ropeadd(r, codeshow(offset + i));
    ropeadd(r, ".");
    faultset(fault, ropeflat(r), "match", offset + top);
    fault.name = codename(offset + i);
    position = offset + top;
    return false;
  }
  if (!cellnone(open)) {
    int64_t top = static_cast<int64_t>(celltail(open));
    faultset(fault,
             textjoin(textjoin(cstrjoin("Dangling left-", kindword(s[top])), cstrjoin(" at ", codeshow(offset + top))), textcstr(".")),
             "match", offset + top);
    position = offset + top;
    return false;
  }

  // Pass 2: commas, backward. Above each ")" stands at most one comma: the
  // leftmost top-level comma of its group seen so far. Commas at the top
  // level and directly inside wings are free.
  CellList held;
  for (int64_t i = n - 1; i >= 0; --i) {
    unsigned char c = s[i];
    if (c == ']') {
      i = findmate(text, i);  // the text literal is skipped whole
      continue;
    }
    if (c == ')' || c == '}') {
      cellpush(held, static_cast<uint64_t>(i));
    } else if (c == ',') {
      if (cellnone(held)) continue;
      unsigned char top = s[celltail(held)];
      if (top == ',') cellpull(held);
      if (top != '}') cellpush(held, static_cast<uint64_t>(i));
    } else if (c == '{') {
      MUST(!cellnone(held));
      MUST(s[celltail(held)] == '}');
      cellpull(held);
    } else if (c == '(') {
      MUST(!cellnone(held));
      int64_t top = static_cast<int64_t>(celltail(held));
      if (s[top] == ',' && !calllist(s, i)) {
        faultset(fault, textjoin(cstrjoin("Comma at ", codeshow(offset + top)), textcstr(" is not part of a valid call list.")),
                 "comma", offset + top);
        position = offset + top;
        return false;
      }
      if (s[top] == ',') cellpull(held);
      MUST(!cellnone(held));
      MUST(s[celltail(held)] == ')');
      cellpull(held);
    }
  }
  MUST(cellnone(held));

  // Nesting deeper than the reader is given: only reported for text that
  // would otherwise be read.
  if (deep >= 0) {
    faultset(fault, textjoin(cstrjoin("Nesting too deep at ", codeshow(offset + deep)), textcstr(".")), "match", offset + deep);
    position = offset + deep;
    return false;
  }
  return true;
}
