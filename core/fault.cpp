#include "core/fault.h"

#include <utility>

#include "foundation/digits.h"
#include "foundation/progtext.h"
#include "foundation/rope.h"

Fault faultmake() {
  Fault f;
  f.kind = textcstr("check");
  return f;
}

namespace {

// A fault of the machine's own, with its message and kind.
Fault faultsaid(const char* message, const char* kind) {
  Fault f;
  f.message = textcstr(message);
  f.kind = textcstr(kind);
  return f;
}

}  // namespace

Fault faultbound() { return faultsaid("Step bound reached.", "bound"); }

Fault faultmemory() { return faultsaid("Evaluation ran out of memory.", "memory"); }

Fault faulthalt() { return faultsaid("Interrupted.", "halt"); }

bool halttest(const Fault& fault) { return textsame(fault.kind, textcstr("halt")); }

Fault faultdupe(const Fault& source) { return source; }

void faultcopy(Fault& target, const Fault& source) {
  // Text assignment raises the source's count before it releases the old
  // text, so assigning a field to itself keeps it alive.
  target.message = source.message;
  target.kind = source.kind;
  target.where = source.where;
  target.name = source.name;
  target.fifth = source.fifth;
}

void faultdrop(Fault fault) {
  fault.fifth = Text();
  fault.name = Text();
  fault.where = Text();
  fault.kind = Text();
  fault.message = Text();
}

bool faultgood(const Fault& fault) { return textsame(fault.kind, textcstr("check")); }

Text faulttext(Fault fault) {
  Rope r = nullptr;
  ropeadd(r, "['");
  for (Text* field : {&fault.message, &fault.kind, &fault.where, &fault.name, &fault.fifth}) {
    ropeadd(r, "[\"");
    ropeadd(r, std::move(*field));
    ropeadd(r, "]");
  }
  ropeadd(r, "]");
  return ropeflat(r);
}

namespace {

// Reads the field groups front to back: each "[" + quote byte + field + "]",
// the first after the two bytes "['", each next right after the previous
// "]". The final "]" is not examined. Answers the number of fields read.
int formfore(const Text& form, Text* fields[5]) {
  int64_t n = textleng(form);
  const unsigned char* s = textdata(form);
  int64_t open = 2;
  int k = 0;
  for (; k < 5; ++k) {
    if (open >= n || s[open] != '[') break;
    int64_t close = findmate(form, open);
    if (close < open + 2) break;  // no mate, or no room for the quote byte
    *fields[k] = textpart(form, open + 2, close - open - 2);
    open = close + 1;
  }
  return k;
}

// Reads the groups back to front, fifth first, and leaves to the message
// whatever stands between its "[" + quote byte and the kind's group. False
// when the text is not laid out so.
bool formback(const Text& form, Text* fields[5]) {
  int64_t n = textleng(form);
  const unsigned char* s = textdata(form);
  if (n < 4 || s[0] != '[' || s[1] != '\'' || s[2] != '[' || s[n - 1] != ']') return false;
  Text found[5];
  int64_t close = n - 2;
  for (int k = 4; k >= 1; --k) {
    if (close < 4 || s[close] != ']') return false;
    int64_t open = findmate(form, close);
    if (open == close || open + 2 > close || s[open] != '[') return false;
    found[k] = textpart(form, open + 2, close - open - 2);
    close = open - 1;
  }
  if (close < 4 || s[close] != ']') return false;
  found[0] = textpart(form, 4, close - 4);
  for (int k = 0; k < 5; ++k) *fields[k] = found[k];
  return true;
}

}  // namespace

Fault faultread(Text form) {
  Fault f = faultmake();
  Text* fields[] = {&f.message, &f.kind, &f.where, &f.name, &f.fifth};
  if (formfore(form, fields) == 5) return f;
  // The mismatch message quotes its closing bracket, so for a "]" that meets
  // an open parenthesis or wing the message holds one "]" too many and the
  // forward reading ends inside it. Every other field is balanced, so they
  // read back from the end.
  Fault back = faultmake();
  Text* backfields[] = {&back.message, &back.kind, &back.where, &back.name, &back.fifth};
  if (formback(form, backfields)) return back;
  return f;
}

Node faultnode(Fault fault) {
  Node text = atomfrom(faulttext(std::move(fault)));
  return applone(atomcstr("]"), std::move(text));
}

int64_t symbcode(Fault fault) {
  if (textleng(fault.where) != 5) return -1;
  int64_t value = 0;
  for (int64_t i = 0; i < 5; ++i) {
    int d = digittry(textdata(fault.where)[i]);
    if (d < 0) return -1;
    value = value * 64 + d;
  }
  return value;
}
