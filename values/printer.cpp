#include "values/printer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/halting.h"
#include "foundation/rope.h"
#include "foundation/workstack.h"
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

// Per byte: 1 << its class, and 8 for a square bracket.
struct ByteKinds {
  unsigned char bits[256];
  constexpr ByteKinds() : bits() {
    for (int c = 0; c < 256; ++c) {
      bool lower = c == '_' || (c >= 'a' && c <= 'z'), digit = c >= '0' && c <= '9';
      bits[c] = static_cast<unsigned char>((lower ? 1 : digit ? 2 : 4) | (c == '[' || c == ']' ? 8 : 0));
    }
  }
};
constexpr ByteKinds bytekinds;

// Depths change only at brackets: between two of them every prefix has the
// depth the last one left, so the least depths are taken at the brackets
// and at the first byte alone.
Shape shapeof(const unsigned char* p, int64_t n) {
  int64_t depth = depthstep(p[0]);
  int64_t minall = depth, minbut = n >= 2 ? depth : never;
  unsigned seen = bytekinds.bits[p[0]];
  for (int64_t i = 1; i < n; ++i) {
    unsigned kinds = bytekinds.bits[p[i]];
    seen |= kinds;
    if (kinds & 8) [[unlikely]] {
      depth += depthstep(p[i]);
      minall = std::min(minall, depth);
      if (i < n - 1) minbut = std::min(minbut, depth);
    }
  }
  unsigned kinds = seen & 7;
  Cls cls = kinds == 1 ? alllower : kinds == 2 ? alldigit : kinds == 4 && n == 1 ? onemark : mixed;
  return {n, p[0], n >= 2 ? p[1] : static_cast<unsigned char>(0), p[n - 1], cls, depth, minall, minbut};
}

Shape shapeof(const char* s) {
  return shapeof(reinterpret_cast<const unsigned char*>(s), static_cast<int64_t>(std::char_traits<char>::length(s)));
}

inline Shape concat(const Shape& a, const Shape& b) {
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

const Shape blankshape = shapeof(" ");
const Shape closeshape = shapeof(")");
const Shape crayword = shapeof("cray");
const Shape emptyslot = shapeof("Z");

// "(/ " n times.
Shape appendsprefix(int64_t n) {
  Shape s = shapeof("(/ ");
  s.len = 3 * n;
  return s;
}

// What the walk of pass one counts for a pair (its record) and for a
// vector's slot.
inline constexpr uint64_t pairbytes = 24, slotbytes = 8;

enum Rule : unsigned char { intogroup = 1, sidebyside = 2, wrapboth = 3 };

Rule rulefor(const Shape& l, const Shape& r) {
  if (l.b0 == '(' && l.len >= 2 && l.b1 != ')') return intogroup;
  if (r.b0 == '[' && r.len >= 2 && r.tot == 0 && r.minbut >= 1) return sidebyside;
  if (r.cls == mixed) return wrapboth;
  Cls end = byteclass(l.last);
  if ((end == alllower || end == alldigit) && end == r.cls) return wrapboth;
  return sidebyside;
}

// The Shape of a join, worked out once for the two rules that add bytes.
// Every prefix depth of "(" L " " R ")" is 0, one of L's, or L's total
// depth plus one of R's; rule 1 is the same without L's last byte and "(".
Shape joined(Rule rule, const Shape& l, const Shape& r) {
  if (rule == sidebyside) return concat(l, r);
  Shape s;
  s.last = ')';
  s.cls = mixed;
  if (rule == wrapboth) {
    s.len = l.len + r.len + 3;
    s.b0 = '(';
    s.b1 = l.b0;
    s.tot = l.tot + r.tot;
    s.minall = std::min<int64_t>(0, std::min(l.minall, l.tot + r.minall));
  } else {
    int64_t lead = l.tot - depthstep(l.last);  // L without its last byte
    s.len = l.len + r.len + 1;
    s.b0 = l.b0;
    s.b1 = l.len >= 3 ? l.b1 : ' ';
    s.tot = lead + r.tot;
    s.minall = std::min(l.minbut, lead + r.minall);
  }
  s.minbut = s.minall;
  return s;
}

// ---- The printed text of an atom -------------------------------------------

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

struct AtomView {
  const unsigned char* p;
  int64_t n;
};

// Reals and well-formed byte strings print as bytes made for them.
bool madeatom(const NodeRec* r) {
  unsigned char c = atombyts(r)[0];
  return c == ' ' || (c == '(' && blobspan(r).size >= 0);
}

Text madetext(const NodeRec* r) {
  if (atombyts(r)[0] == '(') return capetext(r, blobspan(r));
  Text made = textjoin(textcstr("real["), realtext(nodehold(const_cast<NodeRec*>(r))));
  textpush(made, ']');
  return made;
}

// Any other atom but a vector prints as its payload, or as "()".
AtomView plainview(const NodeRec* r) {
  const unsigned char* p = atombyts(r);
  unsigned char c = p[0];
  // A payload that begins with its 0 byte is empty.
  if (c == 0 || c == ')' || c == ']') return {reinterpret_cast<const unsigned char*>("()"), 2};
  if (p[1] == 0 && c != '[' && c != '(' && (c < '0' || c > '9')) return {p, 1};  // a one-byte name, the commonest atom
  return {p, atomsizerec(r)};
}

Shape atomshape(const NodeRec* r) {
  if (madeatom(r)) {
    Text made = madetext(r);
    return shapeof(textdata(made), textleng(made));
  }
  AtomView v = plainview(r);
  return shapeof(v.p, v.n);
}

// ---- The two passes ----------------------------------------------------------

bool isvector(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == 10; }

// An atom printed as its own bytes or a fixed form, not a vector.
bool plainatom(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] != 10; }

// Pass one, children before parents, right before left: the Shape of every
// printed node, and the rule of every pair in the order the pairs finish.
// Right first keeps a long list (nested to the right) from piling up the
// Shapes of its left parts while its tail is measured. A vector's slots go
// last to first, so its text so far is its tail.
//
// The walk meets a shared part once for every place it appears in, so a
// value of shared parts can take it far beyond what the value holds. It
// counts what it meets, a pair as the 24 bytes of its record, a slot as 8
// and an atom as its printed length; once that passes walk, the value is
// measured once per shared part (showbound) and the walk stops there when
// the text would be longer than most. Answers whether the text, whose Shape
// is left in whole, is at most most bytes long.
bool shapewalk(const NodeRec* root, int64_t most, uint64_t walk, std::vector<unsigned char>& rules, Shape& whole) {
  // A frame is one word: the record, whose alignment leaves its two low
  // bits free for the parts of a pair handed out so far, or 3 for a vector,
  // whose count of slots handed out waits on a stack of its own.
  constexpr uintptr_t partbits = 3, vectormark = 3;
  static_assert(alignof(NodeRec) > partbits);
  WorkStack<uintptr_t> frames;
  WorkStack<int64_t> slotsdone;
  WorkStack<Shape> done;
  // Starts r; answers the bytes it met.
  auto visit = [&](const NodeRec* r) -> uint64_t {
    if (!r) {
      done.push(emptyslot);
      return 0;
    }
    if (plainatom(r)) {
      done.push(atomshape(r));
      return static_cast<uint64_t>(done.top().len);
    }
    if (!atomtest(r) && plainatom(leftrec(r)) && plainatom(rghtrec(r))) {
      // A pair of two atoms, the commonest pair, needs no frame.
      Shape left = atomshape(leftrec(r)), right = atomshape(rghtrec(r));
      Rule rule = rulefor(left, right);
      rules.push_back(rule);
      done.push(joined(rule, left, right));
      return pairbytes + static_cast<uint64_t>(left.len + right.len);
    }
    if (atomtest(r)) {
      frames.push(reinterpret_cast<uintptr_t>(r) | vectormark);
      slotsdone.push(0);
      return 0;
    }
    frames.push(reinterpret_cast<uintptr_t>(r));
    return pairbytes;
  };
  uint64_t met = visit(root);
  HaltPace pace;
  while (!frames.empty()) {
    pace.step();
    if (met > walk) [[unlikely]] {
      walk = UINT64_MAX;
      if (showbound(root, most) > most) return false;
    }
    uintptr_t& f = frames.top();
    const NodeRec* r = reinterpret_cast<const NodeRec*>(f & ~partbits);
    uintptr_t part = f & partbits;
    if (part != vectormark) {
      // A plain atom on the right makes no rules, so its Shape can wait
      // until the left part is measured: a chain nested to the left then
      // piles up no Shapes either.
      bool atomright = plainatom(rghtrec(r));
      if (part < 2) {
        ++f;
        if (part == 0 && !atomright) met += visit(rghtrec(r));
        if (part == 1) met += visit(leftrec(r));
        continue;
      }
      Shape left = done.pop();
      if (atomright) {
        done.push(atomshape(rghtrec(r)));
        met += static_cast<uint64_t>(done.top().len);
      }
      Rule rule = rulefor(left, done.top());
      rules.push_back(rule);
      done.top() = joined(rule, left, done.top());
      frames.pop();
      continue;
    }
    int64_t n = craysize(r);
    int64_t& k = slotsdone.top();
    if (k > 0) {
      // " " slot ")", before the slots that follow it.
      Shape piece = concat(concat(blankshape, done.pop()), closeshape);
      if (k == 1) {
        done.push(piece);
      } else {
        done.top() = concat(piece, done.top());
      }
    }
    if (k < n) {
      int64_t i = n - 1 - k++;
      met += slotbytes + visit(crayraw(r, i));
      continue;
    }
    Shape head = n ? concat(appendsprefix(n), crayword) : crayword;
    if (n) {
      done.top() = concat(head, done.top());
    } else {
      done.push(head);
    }
    slotsdone.pop();
    frames.pop();
  }
  whole = done.pop();
  return whole.len <= most;
}

// Pass two writes the text from its first byte to its last: in that order
// every node is met before its parts and its left part before its right,
// which is the pass-one order reversed, so the rules are read back from the
// end.
class Writer {
 public:
  explicit Writer(int64_t n) : out(textsize(n)), w(textwrit(out)), end(n) {}
  void put(const unsigned char* p, int64_t n) {
    MUST(n <= end - pos);
    // Most atoms are a few bytes long: a call to memcpy costs more.
    if (n <= 16) {
      for (int64_t i = 0; i < n; ++i) w[pos + i] = p[i];
    } else {
      haltcopy(w + pos, p, static_cast<size_t>(n));
    }
    pos += n;
  }
  void put(unsigned char c) {
    MUST(pos < end);
    w[pos++] = c;
  }
  void put(const char* s) {
    for (; *s; ++s) put(static_cast<unsigned char>(*s));
  }
  void putmany(unsigned char c, int64_t n) {
    MUST(n <= end - pos);
    haltfill(w + pos, c, static_cast<size_t>(n));
    pos += n;
  }
  // Takes back the last byte written: the last byte of the left part of
  // rule 1.
  void unput() {
    MUST(pos > 0);
    --pos;
  }
  Text done() {
    MUST(pos == end);
    return std::move(out);
  }

 private:
  Text out;
  unsigned char* w;
  int64_t pos = 0, end;
};

// What is left to write of a node, once its earlier bytes are written.
enum Step : unsigned char {
  whole,      // all of node r (null: an empty slot)
  blankthen,  // " ", then all of r
  dropthen,   // the last byte written taken back, " ", then all of r (rule 1)
  closing,    // ")", count times
};

Text printwalk(const NodeRec* root, const std::vector<unsigned char>& rules, int64_t len) {
  struct Work {
    const NodeRec* r;
    Step step;
    uint32_t count;
  };
  Writer out(len);
  size_t next = rules.size();
  WorkStack<Work> stack;
  // The ")" of a group waits under its right part; the groups of a list
  // nested to the right wait as one run rather than one entry each.
  auto closelater = [&stack] {
    if (!stack.empty() && stack.top().step == closing && stack.top().count < UINT32_MAX) {
      ++stack.top().count;
    } else {
      stack.push({nullptr, closing, 1});
    }
  };
  stack.push({root, whole, 0});
  HaltPace pace;
  while (!stack.empty()) {
    pace.step();
    Work k = stack.pop();
    const NodeRec* r = k.r;
    switch (k.step) {
      case whole:
        break;
      case dropthen:
        out.unput();
        out.put(' ');
        break;
      case blankthen:
        out.put(' ');
        break;
      case closing:
        out.putmany(')', k.count);
        continue;
    }
    // All of r, down its left parts at once; right parts wait on the stack.
    for (;;) {
      if (!r) {
        out.put('Z');
        break;
      }
      if (!atomtest(r)) {
        MUST(next > 0);
        Rule rule = static_cast<Rule>(rules[--next]);
        if (rule == sidebyside) {
          stack.push({rghtrec(r), whole, 0});
        } else {
          if (rule == wrapboth) out.put('(');
          closelater();
          stack.push({rghtrec(r), rule == intogroup ? dropthen : blankthen, 0});
        }
        r = leftrec(r);
        continue;
      }
      if (isvector(r)) {
        // "(/ " once per slot, "cray", then " " slot ")" for each slot.
        int64_t n = craysize(r);
        for (int64_t i = 0; i < n; ++i) {
          haltstep(i);
          out.put("(/ ");
        }
        out.put("cray");
        for (int64_t i = n; i-- > 0;) {
          haltstep(i);
          closelater();
          stack.push({crayraw(r, i), blankthen, 0});
        }
      } else if (madeatom(r)) {
        Text made = madetext(r);
        out.put(textdata(made), textleng(made));
      } else {
        AtomView v = plainview(r);
        out.put(v.p, v.n);
      }
      break;
    }
  }
  MUST(next == 0);
  return out.done();
}

}  // namespace

bool showwithin(Node n, int64_t most, uint64_t walk, Text& out) {
  MUST(most >= 0 && most <= never);
  std::vector<unsigned char> rules;
  Shape s;
  if (!shapewalk(n.rec, most, walk, rules, s)) return false;
  out = printwalk(n.rec, rules, s.len);
  return true;
}

Text nodeshow(Node n) {
  Text out;
  showwithin(std::move(n), never, UINT64_MAX, out);
  return out;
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
  HaltPace pace;
  while (!frames.empty()) {
    pace.step();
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

int64_t showbound(const NodeRec* root, int64_t most) {
  MUST(most >= 0 && most <= INT64_MAX / 4);
  const int64_t over = most + 1;
  std::unordered_map<const NodeRec*, int64_t> seen;
  struct Frame {
    const NodeRec* r;
    int64_t next;  // parts begun
    int64_t sum;
  };
  WorkStack<Frame> frames;
  int64_t got = 0;  // the bound of the part just finished
  auto vector = [](const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == 10; };
  // Starts r: true with its bound in got when that is known at once.
  auto start = [&](const NodeRec* r) {
    if (!r) {
      got = 1;  // an empty slot prints "Z"
      return true;
    }
    // An atom's bound is had at once, shared or not: only the parts that
    // are walked are worth remembering.
    if (atomtest(r) && !vector(r)) {
      int64_t n = atomsizerec(r);
      unsigned char c = n ? atombyts(r)[0] : 0;
      got = c == ' ' ? 32 : c == '(' ? 3 * n + 8 : n < 2 ? 2 : n;
      return true;
    }
    if (nodecount(r) > 1) {
      auto it = seen.find(r);
      if (it != seen.end()) {
        got = it->second;
        return true;
      }
    }
    frames.push({r, 0, atomtest(r) ? 4 : 3});
    return false;
  };
  if (start(root)) return std::min(got, over);
  HaltPace pace;
  for (;;) {
    pace.step();
    Frame& top = frames.top();
    const NodeRec* r = top.r;
    bool pair = !atomtest(r);
    if (top.next > 0) {
      top.sum += got + (pair ? 0 : 6);
      if (top.sum > most) return over;
    }
    int64_t parts = pair ? 2 : craysize(r);
    if (top.next < parts) {
      int64_t i = top.next++;
      const NodeRec* part = pair ? (i == 0 ? leftrec(r) : rghtrec(r)) : crayraw(r, i);
      start(part);
      continue;
    }
    got = top.sum;
    if (nodecount(r) > 1) seen[r] = got;
    frames.pop();
    if (frames.empty()) return got;
  }
}
