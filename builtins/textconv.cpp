#include "builtins/textconv.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "builtins/callargs.h"
#include "builtins/shapes.h"
#include "foundation/halting.h"
#include "foundation/workstack.h"
#include "values/blobs.h"
#include "values/bytenames.h"
#include "values/fracs.h"
#include "values/intarith.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/numbs.h"
#include "values/printer.h"
#include "values/reals.h"
#include "values/recstore.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

Node wrong() { return atomcstr("Z"); }

constexpr uint64_t signbit = uint64_t{1} << 63;

// The one-element text of byte c: "[" c "]", with "[q]" for "[" and "[r]"
// for "]" and, where newlines are escaped, "[p]" for a newline.
Node bytezits(unsigned char c, bool newline) {
  if (c == '[') return atomcstr("[[q]]");
  if (c == ']') return atomcstr("[[r]]");
  if (c == 10 && newline) return atomcstr("[[p]]");
  return brakwrap(textchar(c));
}

// The units digit of an exact fraction's magnitude: the digit of 2^0, which
// its Frac holds at position 1.
bool fracunit(const Node& x) { return bitsget(1, numbfrac(x)) != 0; }

// The bytes of a byte string as a text, "[" and "]" escaped.
Node capeblob(const Node& x) {
  const unsigned char* p = atombyts(x.rec) + blobbody(x);
  int64_t n = blobsize(x), escapes = 0;
  for (int64_t i = 0; i < n; ++i) {
    haltstep(i);
    escapes += p[i] == '[' || p[i] == ']';
  }
  if (n + 2 * escapes > sizecap) return wrong();
  recwant(static_cast<uint64_t>(n + 2 * escapes + 2), true);
  Text out = textsize(n + 2 * escapes);
  unsigned char* w = textwrit(out);
  for (int64_t i = 0; i < n; ++i) {
    haltstep(i);
    if (p[i] == '[' || p[i] == ']') {
      *w++ = '[';
      *w++ = p[i] == '[' ? 'q' : 'r';
      *w++ = ']';
    } else {
      *w++ = p[i];
    }
  }
  return brakwrap(std::move(out));
}

// A text's body decoded into a byte string: "[p]", "[q]" and "[r]" are a
// newline, "[" and "]"; any other bracket makes it "Z".
Node capezits(const Node& x) {
  CallBytes body;
  if (!callbytes(x, 'u', body)) return wrong();
  const unsigned char* t = body.p;
  int64_t n = body.n, used = 0;
  Text out = textsize(n);
  unsigned char* w = textwrit(out);
  for (int64_t i = 0; i < n;) {
    haltstep(used);
    if (t[i] == ']') return wrong();
    if (t[i] != '[') {
      w[used++] = t[i++];
      continue;
    }
    if (i + 2 >= n || t[i + 2] != ']') return wrong();
    unsigned char c = t[i + 1];
    if (c != 'p' && c != 'q' && c != 'r') return wrong();
    w[used++] = c == 'p' ? 10 : c == 'q' ? '[' : ']';
    i += 3;
  }
  return blobmake(textpart(out, 0, used));
}

// A text tree's body written out at the end of out: each cell (J a b) is
// a's body, then b's text as one element, a byte's name as the byte. False
// for a tree of another shape or one whose text passes the cap. The tree
// of a byte's name is usually one shared node: what it stands for is found
// once per node.
bool treewrite(const NodeRec* root, std::string& out) {
  struct Task {
    enum : unsigned char { body, elem, close } kind;
    const NodeRec* r;
    size_t mark;
  };
  std::unordered_map<const NodeRec*, int> named;  // shared elements: their byte, or -1
  WorkStack<Task> tasks;
  tasks.push({Task::body, root, 0});
  HaltPace pace;
  while (!tasks.empty()) {
    pace.step();
    Task k = tasks.pop();
    switch (k.kind) {
      case Task::body: {
        if (atomtest(k.r)) {
          if (!atombegins(k.r, 'K')) return false;
          break;
        }
        const NodeRec *a = nullptr, *b = nullptr;
        if (!cellparts(k.r, a, b)) return false;
        tasks.push({Task::elem, b, 0});
        tasks.push({Task::body, a, 0});
        break;
      }
      case Task::elem:
        if (static_cast<int64_t>(out.size()) > sizecap) return false;
        // A tree of shared parts can stand for far more than it holds: the
        // text is asked for as it grows.
        recwant(out.size(), true);
        if (nodecount(k.r) > 1) {
          auto it = named.find(k.r);
          if (it != named.end() && it->second >= 0) {
            out.push_back(static_cast<char>(it->second));
            break;
          }
        }
        tasks.push({Task::close, k.r, out.size()});
        out.push_back('[');
        tasks.push({Task::body, k.r, 0});
        break;
      case Task::close: {
        out.push_back(']');
        size_t n = out.size() - k.mark;
        int c = static_cast<int64_t>(n) <= namemost ? namebyte(textmake(out.data() + k.mark, static_cast<int64_t>(n))) : -1;
        if (nodecount(k.r) > 1) named[k.r] = c;
        if (c >= 0) {
          out.resize(k.mark);
          out.push_back(static_cast<char>(c));
        }
        break;
      }
    }
  }
  return true;
}

// The counts of the byte lists of the shared nodes met (nodes held more
// than once), so that a list built by sharing is looked at once per node.
using ListMemo = std::unordered_map<const NodeRec*, int64_t>;

// The number of bytes of a byte list, or -1 when r is none or passes the cap.
int64_t listsize(const NodeRec* root, ListMemo& memo) {
  struct Frame {
    const NodeRec* r;
    const NodeRec* b;  // the second part, still to do, or null
    int64_t sum;
  };
  WorkStack<Frame> frames;
  int64_t got = 0;
  // Starts r: true with its size in got when known at once; false when a
  // frame was pushed. Sets bad for a node that is no byte list.
  bool bad = false;
  auto start = [&](const NodeRec* r) {
    if (atomtest(r)) {
      bad = !atombegins(r, 'K');
      got = 0;
      return true;
    }
    if (nodecount(r) > 1) {
      auto it = memo.find(r);
      if (it != memo.end()) {
        got = it->second;
        return true;
      }
    }
    const NodeRec *a = nullptr, *b = nullptr;
    if (!cellparts(r, a, b)) {
      bad = true;
      return true;
    }
    if (listbyte(r) >= 0) {
      got = 1;
      return true;
    }
    frames.push({r, b, 0});
    frames.push({a, nullptr, -1});
    return false;
  };
  if (start(root)) return bad ? -1 : got;
  // A frame with sum -1 is a part not yet started.
  HaltPace pace;
  for (;;) {
    pace.step();
    Frame& f = frames.top();
    if (f.sum < 0) {
      const NodeRec* r = f.r;
      frames.pop();
      if (!start(r)) continue;
      if (bad) return -1;
    } else {
      // got holds the size of the part last finished.
      f.sum += got;
      if (f.sum > sizecap) return -1;
      if (f.b) {
        const NodeRec* b = f.b;
        f.b = nullptr;
        frames.push({b, nullptr, -1});
        continue;
      }
      got = f.sum;
      if (nodecount(f.r) > 1) memo[f.r] = got;
      frames.pop();
    }
    if (frames.empty()) return got;
  }
}

}  // namespace

int listbyte(const NodeRec* r) {
  const NodeRec *a = nullptr, *b = nullptr;
  if (!cellparts(r, a, b)) return -1;
  const NodeRec* quarter[4];
  if (!cellparts(a, quarter[0], quarter[1]) || !cellparts(b, quarter[2], quarter[3])) return -1;
  int value = 0, weight = 1;
  for (const NodeRec* q : quarter) {
    const NodeRec* leaves[2];
    if (!cellparts(q, leaves[0], leaves[1])) return -1;
    for (const NodeRec* leaf : leaves) {
      if (!atomtest(leaf)) return -1;
      unsigned char c = atombyts(leaf)[0];
      if (c == 'I') {
        value |= weight;
      } else if (c != 'H') {
        return -1;
      }
      weight <<= 1;
    }
  }
  return value;
}

bool listtext(const NodeRec* root, Text& bytes) {
  ListMemo memo;
  int64_t n = listsize(root, memo);
  if (n < 0) return false;
  recwant(static_cast<uint64_t>(n), true);
  bytes = textsize(n);
  unsigned char* w = textwrit(bytes);
  WorkStack<const NodeRec*> todo;
  todo.push(root);
  HaltPace pace;
  while (!todo.empty()) {
    pace.step();
    const NodeRec* r = todo.pop();
    if (atomtest(r)) continue;
    if (nodecount(r) > 1) {
      auto it = memo.find(r);
      if (it != memo.end() && it->second == 0) continue;
    }
    int c = listbyte(r);
    if (c >= 0) {
      *w++ = static_cast<unsigned char>(c);
      continue;
    }
    const NodeRec *a = nullptr, *b = nullptr;
    cellparts(r, a, b);
    todo.push(b);
    todo.push(a);
  }
  MUST(w == textwrit(bytes) + n);
  return true;
}

Node zitstext(const NodeRec* r) {
  std::string out = "[";
  if (!treewrite(r, out)) return wrong();
  out.push_back(']');
  return atomfrom(textmake(out.data(), static_cast<int64_t>(out.size())));
}

Node& buck(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  switch (valukind(x)) {
    case 'a':
      if (blobsize(x) == 0) return callatom(out, "Z");
      return callgive(out, bytezits(atombyts(x.rec)[blobbody(x)], true));
    case 'e':
      return callbool(out, !(realpatt(x) & signbit));
    case 'i':
      if (!numbwell(x)) return callatom(out, "Z");
      return callbool(out, signtest(x));
    case 'o':
      if (!numbwell(x)) return callatom(out, "Z");
      return callbool(out, fracunit(x));
    case 'u':
      return callgive(out, zitshalf(x, true));
    default:
      return callatom(out, "Z");
  }
}

Node& wave(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  switch (valukind(x)) {
    case 'a': {
      int64_t n = blobsize(x);
      if (n == 0) return callatom(out, "Z");
      return callgive(out, blobmake(textmake(atombyts(x.rec) + blobbody(x) + 1, n - 1)));
    }
    case 'e': {
      uint64_t u = realpatt(x) ^ signbit;
      double d;
      std::memcpy(&d, &u, sizeof d);
      return callgive(out, realatom(d));
    }
    case 'i':
      if (!numbwell(x) || !callroom(x.rec)) return callatom(out, "Z");
      return callgive(out, hintnega(x));
    case 'o':
      if (!numbwell(x)) return callatom(out, "Z");
      return callgive(out, fracnode(fracnega(numbfrac(x))));
    case 'u':
      return callgive(out, zitshalf(x, false));
    default:
      return callatom(out, "Z");
  }
}

Node& cape(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  switch (valukind(x)) {
    case 'a':
      return callgive(out, capeblob(x));
    case 'u':
      return callgive(out, capezits(x));
    default:
      return callatom(out, "Z");
  }
}

Node& init(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  Text bytes;
  switch (valukind(x)) {
    case 'a':
      return callgive(out, callkeep(x.rec));
    case 'e':
      return callgive(out, blobmake(textmake(atombyts(x.rec) + 1, 8)));
    case 'i':
      if (!numbwell(x)) return callatom(out, "Z");
      return callgive(out, blobmake(textchar(static_cast<unsigned char>(numblong(x)))));
    case 'u': {
      CallBytes body;
      if (!callbytes(x, 'u', body)) return callatom(out, "Z");
      return callgive(out, blobmake(textmake(body.p, body.n)));
    }
    case 'w':
      if (!listtext(x.rec, bytes)) return callatom(out, "Z");
      return callgive(out, blobmake(std::move(bytes)));
    default:
      return callatom(out, "Z");
  }
}

Node& zits(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  switch (valukind(x)) {
    case 'a':
      return callgive(out, blobsplit(x));
    case 'e':
      return callgive(out, realbrak(x));
    case 'i':
      if (!numbwell(x)) return callatom(out, "Z");
      return callgive(out, bytezits(static_cast<unsigned char>(numblong(x)), false));
    case 'k': {
      int64_t bound = showbound(x.rec, sizecap);
      if (bound > sizecap) return callatom(out, "Z");
      recwant(static_cast<uint64_t>(bound), true);
      return callgive(out, atomfrom(craytext(x)));
    }
    case 'u': {
      if (atomtest(x.rec)) return callgive(out, callkeep(x.rec));
      int64_t leng = zitsleng(x);
      if (leng > sizecap) return callatom(out, "Z");
      recwant(static_cast<uint64_t>(leng + 2), true);
      return callgive(out, brakflat(x));
    }
    case 'w': {
      // The unfolded form ((V (X J)) L).
      const NodeRec* list = treebody(x.rec);
      return list ? callgive(out, zitstext(list)) : callatom(out, "Z");
    }
    default:
      return callatom(out, "Z");
  }
}

Node& lisp(Node& out, Node& app) {
  CallArgs<1> args(app);
  int64_t bound = showbound(args[0].rec, sizecap);
  if (bound > sizecap) return callatom(out, "Z");
  recwant(static_cast<uint64_t>(bound + 2), true);
  return callgive(out, brakwrap(nodeshow(args[0])));
}
