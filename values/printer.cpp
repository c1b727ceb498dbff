#include "values/printer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rope.h"
#include "values/reals.h"
#include "values/vectors.h"

namespace {

// ---- What the joining rules need to know of a printed text ---------------
//
// The rules look at a text's first two bytes, its last byte, the classes of
// its bytes and whether it is one square-bracket group. A Shape keeps these
// for a text without its bytes, and the Shape of a joined text follows from
// the Shapes of its parts, so the rules are decided bottom-up in one pass
// and the bytes are written in a second.

enum Cls : unsigned char { alllower, alldigit, onemark, mixed };

inline constexpr int64_t never = INT64_MAX / 4;  // no prefix to take a minimum over

struct Shape {
  int64_t len;
  unsigned char b0, b1, last;  // b1 only when len >= 2
  Cls cls;
  // Square-bracket depth, "[" +1 and "]" -1: over the whole text, least over
  // all its non-empty prefixes, and least over the proper ones. A text that
  // begins with "[" is one group exactly when the depth first returns to 0
  // at its last byte.
  int64_t tot, minall, minbut;
};

int depthstep(unsigned char c) { return c == '[' ? 1 : c == ']' ? -1 : 0; }

Cls byteclass(unsigned char c) {
  if (c == '_' || (c >= 'a' && c <= 'z')) return alllower;
  if (c >= '0' && c <= '9') return alldigit;
  return onemark;
}

Shape shapeof(const unsigned char* p, int64_t n) {
  Shape s{n, p[0], n >= 2 ? p[1] : static_cast<unsigned char>(0), p[n - 1], byteclass(p[0]), 0, never, never};
  for (int64_t i = 0; i < n; ++i) {
    if (i && byteclass(p[i]) != s.cls) s.cls = mixed;
    s.tot += depthstep(p[i]);
    if (i < n - 1) s.minbut = std::min(s.minbut, s.tot);
    s.minall = std::min(s.minall, s.tot);
  }
  if (s.cls == onemark && n >= 2) s.cls = mixed;
  return s;
}

Shape shapeof(const char* s) {
  return shapeof(reinterpret_cast<const unsigned char*>(s), static_cast<int64_t>(std::char_traits<char>::length(s)));
}

Shape concat(const Shape& a, const Shape& b) {
  Shape s;
  s.len = a.len + b.len;
  s.b0 = a.b0;
  s.b1 = a.len >= 2 ? a.b1 : b.b0;
  s.last = b.last;
  s.cls = a.cls == b.cls && (a.cls == alllower || a.cls == alldigit) ? a.cls : mixed;
  s.tot = a.tot + b.tot;
  s.minall = std::min(a.minall, a.tot + b.minall);
  s.minbut = std::min(a.minall, a.tot + b.minbut);
  return s;
}

// The text without its last byte (len >= 2), as the left part of a join.
Shape droplast(const Shape& a) {
  Shape s = a;
  s.len = a.len - 1;
  s.b1 = s.len >= 2 ? a.b1 : 0;
  s.last = 0;
  s.cls = mixed;
  s.tot = a.tot - depthstep(a.last);
  s.minall = a.minbut;
  s.minbut = never;
  return s;
}

const Shape blankshape = shapeof(" ");
const Shape openshape = shapeof("(");
const Shape closeshape = shapeof(")");
const Shape crayword = shapeof("cray");
const Shape emptyslot = shapeof("Z");

// "(/ " n times.
Shape appendsprefix(int64_t n) {
  Shape s = shapeof("(/ ");
  s.len = 3 * n;
  return s;
}

enum Rule : unsigned char { intogroup = 1, sidebyside = 2, wrapboth = 3 };

Rule rulefor(const Shape& l, const Shape& r) {
  if (l.b0 == '(' && l.len >= 2 && l.b1 != ')') return intogroup;
  if (r.b0 == '[' && r.len >= 2 && r.tot == 0 && r.minbut >= 1) return sidebyside;
  if (r.cls == mixed) return wrapboth;
  Cls end = byteclass(l.last);
  if ((end == alllower || end == alldigit) && end == r.cls) return wrapboth;
  return sidebyside;
}

Shape joined(Rule rule, const Shape& l, const Shape& r) {
  switch (rule) {
    case intogroup:
      return concat(concat(concat(droplast(l), blankshape), r), closeshape);
    case sidebyside:
      return concat(l, r);
    case wrapboth:
      break;
  }
  return concat(concat(concat(concat(openshape, l), blankshape), r), closeshape);
}

// ---- The printed text of an atom -------------------------------------------

struct AtomView {
  const unsigned char* p;
  int64_t n;
  Text hold;  // bytes made for the view, when the payload is not shown as is
};

// The byte string r, whose header is s, as "cape[...]".
Text capetext(const NodeRec* r, const BlobSpan& s) {
  int64_t n = s.size;
  const unsigned char* body = atombyts(r) + s.open + 1;
  int64_t escapes = 0;
  for (int64_t k = 0; k < n; ++k) escapes += body[k] == 10 || body[k] == '[' || body[k] == ']';
  Text out = textsize(6 + n + 2 * escapes);
  unsigned char* w = textwrit(out);
  for (const char* c = "cape["; *c; ++c) *w++ = static_cast<unsigned char>(*c);
  for (int64_t k = 0; k < n; ++k) {
    unsigned char c = body[k];
    if (c == 10 || c == '[' || c == ']') {
      *w++ = '[';
      *w++ = c == 10 ? 'p' : c == '[' ? 'q' : 'r';
      *w++ = ']';
    } else {
      *w++ = c;
    }
  }
  *w = ']';
  return out;
}

AtomView atomview(const NodeRec* r) {
  const unsigned char* p = atombyts(r);
  int64_t size = atomsizerec(r);
  if (size == 0 || p[0] == ')' || p[0] == ']') return {reinterpret_cast<const unsigned char*>("()"), 2, Text()};
  Text made;
  if (p[0] == ' ') {
    made = textjoin(textcstr("real["), realtext(nodehold(const_cast<NodeRec*>(r))));
    textpush(made, ']');
  } else if (BlobSpan s = blobspan(r); s.size >= 0) {
    made = capetext(r, s);
  } else {
    return {p, size, Text()};
  }
  const unsigned char* q = textdata(made);
  int64_t n = textleng(made);
  return {q, n, std::move(made)};
}

// ---- The two passes ----------------------------------------------------------

bool isvector(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == 10; }

// An atom printed as its own bytes or a fixed form, not a vector.
bool plainatom(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] != 10; }

// Pass one, children before parents: the Shape of every printed node, and the
// rule of every pair in the order the pairs finish. A frame is a pair or a
// vector with the number of its parts handed out so far; a vector's text so
// far waits on a stack of its own.
Shape shapewalk(const NodeRec* root, std::vector<unsigned char>& rules) {
  struct Frame {
    const NodeRec* r;
    int64_t phase;
  };
  std::vector<Frame> frames;
  std::vector<Shape> done, sofar;
  auto atomshape = [](const NodeRec* r) {
    AtomView v = atomview(r);
    return shapeof(v.p, v.n);
  };
  auto visit = [&](const NodeRec* r) {
    if (!r) {
      done.push_back(emptyslot);
    } else if (plainatom(r)) {
      done.push_back(atomshape(r));
    } else if (!atomtest(r) && plainatom(leftrec(r)) && plainatom(rghtrec(r))) {
      // A pair of two atoms, the commonest pair, needs no frame.
      Shape left = atomshape(leftrec(r)), right = atomshape(rghtrec(r));
      Rule rule = rulefor(left, right);
      rules.push_back(rule);
      done.push_back(joined(rule, left, right));
    } else {
      frames.push_back({r, 0});
    }
  };
  visit(root);
  while (!frames.empty()) {
    Frame& f = frames.back();
    const NodeRec* r = f.r;
    if (!atomtest(r)) {
      if (f.phase < 2) {
        ++f.phase;
        visit(f.phase == 1 ? leftrec(r) : rghtrec(r));
        continue;
      }
      Shape right = done.back();
      done.pop_back();
      Rule rule = rulefor(done.back(), right);
      rules.push_back(rule);
      done.back() = joined(rule, done.back(), right);
      frames.pop_back();
      continue;
    }
    int64_t n = craysize(r);
    if (f.phase == 0) {
      sofar.push_back(n ? concat(appendsprefix(n), crayword) : crayword);
    } else {
      sofar.back() = concat(concat(concat(sofar.back(), blankshape), done.back()), closeshape);
      done.pop_back();
    }
    if (f.phase < n) {
      int64_t i = f.phase++;
      visit(crayraw(r, i));
      continue;
    }
    done.push_back(sofar.back());
    sofar.pop_back();
    frames.pop_back();
  }
  return done.back();
}

// Pass two writes the text from its last byte back to its first: in that
// order every pair is met before its parts and its right part before its
// left, which is the pass-one order reversed, so the rules are read back
// from the end.
class BackWriter {
 public:
  explicit BackWriter(int64_t n) : out(textsize(n)), w(textwrit(out)), pos(n) {}
  void put(const unsigned char* p, int64_t n) {
    for (int64_t i = n; i-- > 0;) {
      if (skip) {
        --skip;
      } else {
        w[--pos] = p[i];
      }
    }
  }
  void put(const char* s) { put(reinterpret_cast<const unsigned char*>(s), static_cast<int64_t>(std::char_traits<char>::length(s))); }
  // Drops the next byte put: the last byte of the left part of rule 1.
  void dropnext() { ++skip; }
  Text done() {
    MUST(pos == 0 && skip == 0);
    return std::move(out);
  }

 private:
  Text out;
  unsigned char* w;
  int64_t pos;
  int64_t skip = 0;
};

// What is left to write of a node, once its later bytes are written.
enum Step : int64_t {
  whole = -1,       // all of node r
  blankleft = -2,   // " ", then r without its last byte (rule 1)
  wrapleft = -3,    // " ", r, "(" (rule 3)
  opening = -4,     // "("
  crayname = -5,    // "cray"
  slotted = -6,     // ")", slot r (null: empty), " "
  blank = -7,       // " "
  // n >= 0: "(/ " n times, the start of a vector of n slots.
};

Text printwalk(const NodeRec* root, const std::vector<unsigned char>& rules, int64_t len) {
  struct Work {
    const NodeRec* r;
    int64_t step;
  };
  BackWriter out(len);
  size_t next = rules.size();
  std::vector<Work> stack{{root, whole}};
  while (!stack.empty()) {
    Work k = stack.back();
    stack.pop_back();
    const NodeRec* r = k.r;
    switch (k.step) {
      case whole:
        break;
      case blankleft:
        out.put(" ");
        out.dropnext();
        stack.push_back({r, whole});
        continue;
      case wrapleft:
        out.put(" ");
        stack.push_back({nullptr, opening});
        stack.push_back({r, whole});
        continue;
      case opening:
        out.put("(");
        continue;
      case crayname:
        out.put("cray");
        continue;
      case slotted:
        out.put(")");
        stack.push_back({nullptr, blank});
        stack.push_back({r, whole});
        continue;
      case blank:
        out.put(" ");
        continue;
      default:
        for (int64_t i = 0; i < k.step; ++i) out.put("(/ ");
        continue;
    }
    if (!r) {
      out.put("Z");
    } else if (!atomtest(r)) {
      MUST(next > 0);
      Rule rule = static_cast<Rule>(rules[--next]);
      if (rule == sidebyside) {
        stack.push_back({leftrec(r), whole});
      } else {
        out.put(")");
        stack.push_back({leftrec(r), rule == intogroup ? blankleft : wrapleft});
      }
      stack.push_back({rghtrec(r), whole});
    } else if (isvector(r)) {
      // Slot by slot from the last, then "cray" and the openings.
      int64_t n = craysize(r);
      stack.push_back({nullptr, n});
      stack.push_back({nullptr, crayname});
      for (int64_t i = 0; i < n; ++i) stack.push_back({crayraw(r, i), slotted});
    } else {
      AtomView v = atomview(r);
      out.put(v.p, v.n);
    }
  }
  MUST(next == 0);
  return out.done();
}

}  // namespace

Text nodeshow(Node n) {
  std::vector<unsigned char> rules;
  Shape s = shapewalk(n.rec, rules);
  return printwalk(n.rec, rules, s.len);
}

Text crayshow(Node v) {
  craycheck(v);
  return nodeshow(std::move(v));
}

Text craytext(Node v) {
  craycheck(v);
  // One frame per vector being written; nested vectors go on the stack.
  struct Frame {
    const NodeRec* r;
    int64_t next;
  };
  Rope rope = nullptr;
  ropeadd(rope, "[");
  std::vector<Frame> frames{{v.rec, 0}};
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.next == craysize(f.r)) {
      ropeadd(rope, "]");
      frames.pop_back();
      continue;
    }
    const NodeRec* slot = crayraw(f.r, f.next++);
    if (slot && isvector(slot)) {
      ropeadd(rope, "[");
      frames.push_back({slot, 0});
      continue;
    }
    ropeadd(rope, "[\"");
    ropeadd(rope, slot ? nodeshow(nodehold(const_cast<NodeRec*>(slot))) : textcstr("Z"));
    ropeadd(rope, "]");
  }
  return ropeflat(rope);
}
