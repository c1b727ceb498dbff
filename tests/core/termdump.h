// A structural dump of a term for the core's tests: an atom is its payload,
// a pair "(" left " " right ")". Bytes outside the printable range show as
// "\xNN"; a newline atom shows as "\n". Walks with a stack of its own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "values/node.h"
#include "tests/support/textstr.h"

inline std::string termdump(const Node& term) {
  std::string out;
  struct Step {
    NodeRec* rec;
    int state;  // 0: not begun, 1: left done, 2: right done
  };
  std::vector<Step> stack{{term.rec, 0}};
  while (!stack.empty()) {
    Step& s = stack.back();
    if (atomtest(s.rec)) {
      Text t = atomtext(nodehold(s.rec));
      for (int64_t i = 0; i < textleng(t); ++i) {
        unsigned char c = textdata(t)[i];
        if (c == '\n') {
          out += "\\n";
        } else if (c < 32 || c > 126) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
      }
      stack.pop_back();
    } else if (s.state == 0) {
      out += "(";
      s.state = 1;
      NodeRec* l = leftrec(s.rec);
      stack.push_back({l, 0});
    } else if (s.state == 1) {
      out += " ";
      s.state = 2;
      NodeRec* r = rghtrec(s.rec);
      stack.push_back({r, 0});
    } else {
      out += ")";
      stack.pop_back();
    }
  }
  return out;
}

