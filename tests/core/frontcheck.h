// One run of the language front end over arbitrary bytes, for the random
// tests and the fuzz target: the bracket checker, the loader (and with it
// the reader) and the fault reader. Every text must end in a loaded program
// or in a Fault whose position points at the byte it blames. Answers the
// first broken expectation, or the empty string.
#pragma once

#include <string>

#include "core/brackets.h"
#include "core/fault.h"
#include "core/loader.h"
#include "core/tables.h"
#include "values/encoders.h"
#include "tests/support/textstr.h"

inline std::string frontcheck(const std::string& text, int64_t offset) {
  Text t = txt(text);
  int64_t n = textleng(t);

  Fault bf = faultmake();
  int64_t pos = -1;
  bool passed = nestpass(t, offset, bf, pos);

  Fault f = progload(offset, t);
  std::string kind = str(f.kind);
  if (passed != (kind != "match" && kind != "comma")) return "bracket verdict differs from the loader's: " + kind;
  if (kind == "check") {
    if (!mapfind(deftable(), textempty())) return "loaded without a main expression";
    if (textleng(f.message) || textleng(f.where) || textleng(f.name) || textleng(f.fifth)) return "check fault with fields";
  } else {
    if (kind != "match" && kind != "comma" && kind != "lower" && kind != "built") return "unknown kind " + kind;
    if (textleng(f.message) == 0 || textdata(f.message)[textleng(f.message) - 1] != '.') return "message is no sentence";
    int64_t at = symbcode(f);
    if (offset + n < (int64_t{1} << 30) && (at < offset || at >= offset + n)) return "position outside the text";
    if (!passed) {
      if (!textsame(bf.message, f.message) || !textsame(bf.where, f.where) || !textsame(bf.name, f.name))
        return "loader changed the bracket fault";
      if (at >= 0 && at != pos) return "position and where differ";
    }
    if (at >= 0) {
      unsigned char c = textdata(t)[at - offset];
      bool ok = kind == "comma"   ? c == ','
                : kind == "match" ? (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}')
                                  : c != ' ' && c != '\n';
      if (!ok) return "position does not point at the offending byte";
    }
  }

  // The fault's own text form reads back, and arbitrary bytes read as one
  // without leaving the text.
  Fault back = faultread(faulttext(f));
  if (!textsame(back.message, f.message) || !textsame(back.kind, f.kind) || !textsame(back.where, f.where) ||
      !textsame(back.name, f.name))
    return "text form does not read back";
  Fault junk = faultread(t);
  symbcode(junk);
  return "";
}
