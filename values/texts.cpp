#include "values/texts.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/halting.h"
#include "foundation/workstack.h"
#include "values/bytenames.h"
#include "values/nodeinfo.h"
#include "values/recstore.h"

namespace {

int bytesnamed(const unsigned char* p, int64_t n) {
  if (n < nameleast || n > namemost) return -1;
  return namebyte(textmake(p, n));
}

void flatwrite(const NodeRec* root, std::string& out);

// The sizes of a text's atoms added up (a pair whose size is known counts as
// that size), or -1 as soon as the sum passes most.
int64_t atomsum(const NodeRec* r, int64_t most) {
  int64_t sum = 0;
  WorkStack<const NodeRec*> stack;
  stack.push(r);
  HaltPace pace;
  while (!stack.empty()) {
    pace.step();
    const NodeRec* x = stack.pop();
    if (nodeleng(x) >= 2) {
      sum += nodeleng(x);
    } else if (atomtest(x)) {
      sum += atomsizerec(x);
    } else {
      stack.push(rghtrec(x));
      stack.push(leftrec(x));
    }
    if (sum > most) return -1;
  }
  return sum;
}

// The byte a text stands for when it is written out as a byte name, else -1.
// Inside a text that writes out as a name no part adds a byte (a byte is
// never a bracket), so its atoms add up to exactly its written size: a text
// whose atoms are larger is no name, and that is found after looking at a
// bounded number of nodes.
int braknamed(const NodeRec* r) {
  if (atomtest(r)) return bytesnamed(atombyts(r), atomsizerec(r));
  if (atomsum(r, namemost) < 0) return -1;
  std::string small;
  flatwrite(r, small);
  return bytesnamed(reinterpret_cast<const unsigned char*>(small.data()), static_cast<int64_t>(small.size()));
}

// Writes the text out: a pair (L R) is L without its last byte, then R's
// byte or R written out, then "]". Left to right on an explicit stack.
void flatwrite(const NodeRec* root, std::string& out) {
  struct Work {
    enum : unsigned char { node, byte, back } kind;
    unsigned char c;
    const NodeRec* r;
  };
  WorkStack<Work> stack;
  stack.push({Work::node, 0, root});
  HaltPace pace;
  while (!stack.empty()) {
    pace.step();
    Work w = stack.pop();
    if (w.kind == Work::byte) {
      out.push_back(static_cast<char>(w.c));
    } else if (w.kind == Work::back) {
      out.pop_back();
    } else if (atomtest(w.r)) {
      out.append(reinterpret_cast<const char*>(atombyts(w.r)), static_cast<size_t>(atomsizerec(w.r)));
    } else {
      const NodeRec* right = rghtrec(w.r);
      int named = braknamed(right);
      stack.push({Work::byte, ']', nullptr});
      stack.push(named >= 0 ? Work{Work::byte, static_cast<unsigned char>(named), nullptr} : Work{Work::node, 0, right});
      stack.push({Work::back, 0, nullptr});
      stack.push({Work::node, 0, leftrec(w.r)});
    }
  }
}

Text brakbytes(const NodeRec* r) {
  if (atomtest(r)) return textmake(atombyts(r), atomsizerec(r));
  std::string out;
  flatwrite(r, out);
  return textmake(out.data(), static_cast<int64_t>(out.size()));
}

// The bracket text "[" + p[lo..hi] + "]" as a new atom.
Node wrapped(const unsigned char* p, int64_t lo, int64_t hi) {
  return brakwrap(textmake(p + lo, hi >= lo ? hi - lo + 1 : 0));
}

// A text payload taken apart into elements the way brakinit and braklast
// take it apart from the end: a "]" whose "[" lies within the body closes a
// group; any other byte, a stray bracket included, is one element. mate[i]
// is the "[" of the "]" at i, or -1; groups nest properly, so the same table
// serves every group inside the text.
struct Source {
  Text keep;  // holds bytes that no node holds
  const unsigned char* p;
  int64_t n;
  std::vector<int64_t> mate;
};

Source sourcemake(const unsigned char* p, int64_t n, Text keep) {
  Source s{std::move(keep), p, n, std::vector<int64_t>(static_cast<size_t>(n > 0 ? n : 0), -1)};
  WorkStack<int64_t> open;
  for (int64_t i = n - 2; i >= 1; --i) {
    haltstep(i);
    if (p[i] == ']') {
      open.push(i);
    } else if (p[i] == '[' && !open.empty()) {
      s.mate[static_cast<size_t>(open.pop())] = i;
    }
  }
  return s;
}

Source sourcetext(Text t) {
  const unsigned char* p = textdata(t);
  int64_t n = textleng(t);
  return sourcemake(p, n, std::move(t));
}

enum class Elem : unsigned char { byte, group, stray };

struct Piece {
  Elem kind;
  int64_t lo, hi;  // the element's bytes, inclusive
};

// The element that ends at hi (hi >= lo).
Piece lastpiece(const Source& s, int64_t lo, int64_t hi) {
  unsigned char c = s.p[hi];
  int64_t m = s.mate[static_cast<size_t>(hi)];
  if (c == ']' && m >= lo) return {Elem::group, m, hi};
  return {c == '[' || c == ']' ? Elem::stray : Elem::byte, hi, hi};
}

// The text a stray bracket comes out as.
const char* straytext(unsigned char c) { return c == '[' ? "[q]" : "[r]"; }

}  // namespace

Node brakwrap(Text t) {
  int64_t n = textleng(t);
  Text out = textsize(n + 2);
  unsigned char* w = textwrit(out);
  w[0] = '[';
  haltcopy(w + 1, textdata(t), static_cast<size_t>(n));
  w[n + 1] = ']';
  return atomfrom(std::move(out));
}

Node brakjoin(const unsigned char* a, int64_t na, const unsigned char* b, int64_t nb, bool roomy) {
  MUST(na >= 0 && nb >= 0);
  size_t n = static_cast<size_t>(na) + static_cast<size_t>(nb) + 2;
  // Held before it is filled, its first byte set: a long copy may give up
  // at the stop flag, and the release reads that byte.
  Node out = nodehold(atomopen(n, roomy ? n : 0));
  unsigned char* w = atombyts(out.rec);
  w[0] = '[';
  haltcopy(w + 1, a, static_cast<size_t>(na));
  haltcopy(w + 1 + na, b, static_cast<size_t>(nb));
  w[n - 1] = ']';
  atomsized(out.rec, n);
  return out;
}

bool brakgrow(const Node& t, const unsigned char* b, int64_t nb) {
  MUST(nb >= 0);
  NodeRec* r = t.rec;
  if (!atomtest(r) || atombyts(r)[0] != '[') return false;
  int64_t n = atomsizerec(r);
  if (n < 2 || nb > atomroom(r) - n) return false;
  // Past the bound of one value that tests and fuzzing set, the text is
  // joined anew, which refuses it as it refuses any other atom that long.
  if (recmost && static_cast<uint64_t>(n + nb) > recmost) return false;
  // The body ends before the last byte, the closing bracket, which moves
  // behind the new bytes. A copy that gives up midway leaves t half
  // written, but t is the caller's alone, and goes with the call.
  unsigned char* w = atombyts(r);
  haltcopy(w + n - 1, b, static_cast<size_t>(nb));
  w[n - 1 + nb] = ']';
  atomsized(r, static_cast<size_t>(n + nb));
  return true;
}

bool datatest(const Node& n) {
  inforec(n.rec);
  return infodata(n.rec);
}

void brakcheck(Node n) { MUST(datatest(n)); }

Node brakflat(Node t) {
  brakcheck(t);
  if (atomtest(t.rec)) return t;
  return atomfrom(brakbytes(t.rec));
}

Text brakbody(Node t) {
  brakcheck(t);
  Text flat = brakbytes(t.rec);
  int64_t n = textleng(flat);
  return n > 2 ? textpart(flat, 1, n - 2) : Text();
}

// A text atom with nothing between its brackets is empty: "[]", or an atom
// whose closing bracket a running program has overwritten.
bool braknull(Node t) {
  brakcheck(t);
  return atomtest(t.rec) && atomsizerec(t.rec) <= 2;
}

Node brakinit(Node t) {
  MUST(!braknull(t));
  if (!atomtest(t.rec)) return nodeleft(t);
  Text p = brakbytes(t.rec);
  int64_t s = quotestart(p);
  Text out = textsize(s + 1);
  unsigned char* w = textwrit(out);
  for (int64_t i = 0; i < s; ++i) w[i] = textdata(p)[i];
  w[s] = ']';
  return atomfrom(std::move(out));
}

Node braklast(Node t) {
  MUST(!braknull(t));
  if (!atomtest(t.rec)) return noderght(t);
  return atomfrom(quotelast(brakbytes(t.rec)));
}

int64_t braksize(Node t) {
  brakcheck(t);
  return atomsum(t.rec, INT64_MAX);
}

int64_t zitsleng(const Node& t) {
  if (atomtest(t.rec)) return atomsizerec(t.rec) - 2;
  // The written size of every text node met, brackets included; a node
  // shared within the text is measured once. A size too large for a word
  // stays at the largest.
  auto capadd = [](int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; };
  std::unordered_map<const NodeRec*, int64_t> size;
  WorkStack<const NodeRec*> todo;
  todo.push(t.rec);
  HaltPace pace;
  while (!todo.empty()) {
    pace.step();
    const NodeRec* r = todo.top();
    if (size.count(r)) {
      todo.pop();
      continue;
    }
    if (atomtest(r)) {
      size[r] = atomsizerec(r);
      todo.pop();
      continue;
    }
    const NodeRec* left = leftrec(r);
    const NodeRec* right = rghtrec(r);
    auto lt = size.find(left), rt = size.find(right);
    if (lt == size.end() || rt == size.end()) {
      if (lt == size.end()) todo.push(left);
      if (rt == size.end()) todo.push(right);
      continue;
    }
    int64_t elem = rt->second;
    if (elem <= namemost) {
      // A short element may be the name of a byte, which is written as the
      // byte itself.
      Node part = brakflat(nodehold(const_cast<NodeRec*>(right)));
      if (namebyte(atomtext(part)) >= 0) elem = 1;
    }
    size[r] = capadd(lt->second, elem);
    todo.pop();
  }
  return size[t.rec] - 2;
}

void brakwant(const Node& t) {
  if (!atomtest(t.rec)) recwant(static_cast<uint64_t>(zitsleng(t)) + 2, true);
}

Node braklist(Node t) {
  brakcheck(t);
  // A cell of two pairs for each element at most, asked for before the list
  // is built: a text made of shared parts holds far less than it stands for.
  int64_t leng = zitsleng(t);
  recwant(leng < INT64_MAX / 64 ? static_cast<uint64_t>(leng + 2) * 2 * sizeof(PairRec) : UINT64_MAX, false);
  struct Task {
    enum : unsigned char { node, range, cell, end, name, keep } kind;
    unsigned char c;
    const NodeRec* r;
    size_t src;
    int64_t lo, hi;
  };
  Node jatom = atomcstr("J"), katom = atomcstr("K");
  std::vector<Source> sources;
  std::array<size_t, 256> namesrc;
  namesrc.fill(SIZE_MAX);
  std::vector<Node> named(256, nodenone());  // the tree of each byte's name, once built
  std::vector<Node> vals;
  WorkStack<Task> tasks;
  tasks.push({Task::node, 0, t.rec, 0, 0, 0});
  HaltPace pace;
  auto elemtask = [&](const Source& s, const Piece& e) -> Task {
    if (e.kind == Elem::group) return {Task::range, 0, nullptr, static_cast<size_t>(&s - sources.data()), e.lo + 1, e.hi - 1};
    unsigned char c = s.p[e.lo];
    if (e.kind == Elem::stray) c = c == '[' ? 'q' : 'r';  // "[q]" and "[r]" hold the one byte q or r
    return {e.kind == Elem::stray ? Task::keep : Task::name, c, nullptr, 0, 0, 0};
  };
  while (!tasks.empty()) {
    pace.step();
    Task k = tasks.pop();
    switch (k.kind) {
      case Task::node:
        if (!atomtest(k.r)) {
          tasks.push({Task::cell, 0, nullptr, 0, 0, 0});
          tasks.push({Task::node, 0, rghtrec(k.r), 0, 0, 0});
          tasks.push({Task::node, 0, leftrec(k.r), 0, 0, 0});
        } else {
          sources.push_back(sourcemake(atombyts(k.r), atomsizerec(k.r), Text()));
          tasks.push({Task::range, 0, nullptr, sources.size() - 1, 1, atomsizerec(k.r) - 2});
        }
        break;
      case Task::range: {
        // ((J ... ((J ((J K) e1)) e2) ...) ek): K first, then one cell per
        // element, front to back; the elements are found from the back.
        const Source& s = sources[k.src];
        for (int64_t hi = k.hi; hi >= k.lo;) {
          pace.step();
          Piece e = lastpiece(s, k.lo, hi);
          tasks.push({Task::cell, 0, nullptr, 0, 0, 0});
          tasks.push(elemtask(s, e));
          hi = e.lo - 1;
        }
        vals.push_back(katom);
        break;
      }
      case Task::keep:
        // A stray bracket: the list of "[q]" or "[r]", a cell of K and the
        // tree of the byte's name.
        tasks.push({Task::cell, 0, nullptr, 0, 0, 0});
        tasks.push({Task::name, k.c, nullptr, 0, 0, 0});
        vals.push_back(katom);
        break;
      case Task::name:
        if (named[k.c].rec) {
          vals.push_back(named[k.c]);
        } else {
          if (namesrc[k.c] == SIZE_MAX) {
            sources.push_back(sourcetext(bytename(k.c)));
            namesrc[k.c] = sources.size() - 1;
          }
          const Source& s = sources[namesrc[k.c]];
          tasks.push({Task::end, k.c, nullptr, 0, 0, 0});
          tasks.push({Task::range, 0, nullptr, namesrc[k.c], 1, s.n - 2});
        }
        break;
      case Task::end:
        named[k.c] = vals.back();
        break;
      case Task::cell: {
        Node x = std::move(vals.back());
        vals.pop_back();
        Node acc = std::move(vals.back());
        vals.pop_back();
        vals.push_back(appltwo(jatom, std::move(acc), std::move(x)));
        break;
      }
    }
  }
  return std::move(vals.back());
}

Node braklots(Node t) {
  brakcheck(t);
  struct Task {
    enum : unsigned char { node, range, pair } kind;
    const NodeRec* r;  // node: the text; range: the atom itself when whole
    size_t src;
    int64_t lo, hi;
  };
  std::vector<Source> sources;
  std::vector<Node> keep;  // written-out right parts that nothing else holds
  std::vector<Node> vals;
  WorkStack<Task> tasks;
  tasks.push({Task::node, t.rec, 0, 0, 0});
  HaltPace pace;
  while (!tasks.empty()) {
    pace.step();
    Task k = tasks.pop();
    switch (k.kind) {
      case Task::node:
        if (atomtest(k.r)) {
          int64_t n = atomsizerec(k.r);
          if (n <= 2) {
            vals.push_back(atomcstr("[]"));
          } else {
            sources.push_back(sourcemake(atombyts(k.r), n, Text()));
            tasks.push({Task::range, k.r, sources.size() - 1, 1, n - 2});
          }
        } else {
          Text right = brakbytes(rghtrec(k.r));
          if (bytesnamed(textdata(right), textleng(right)) >= 0) {
            vals.push_back(atomfrom(brakbytes(k.r)));
          } else {
            keep.push_back(atomfrom(std::move(right)));
            tasks.push({Task::pair, nullptr, 0, 0, 0});
            tasks.push({Task::node, keep.back().rec, 0, 0, 0});
            tasks.push({Task::node, leftrec(k.r), 0, 0, 0});
          }
        }
        break;
      case Task::range: {
        // The elements after the last one that is a byte (or a group that is
        // a byte's name) each become the right part of a pair; what comes
        // before them stays one atom.
        size_t src = k.src;
        int64_t hi = k.hi;
        std::vector<Piece> groups;
        while (hi >= k.lo) {
          pace.step();
          Piece e = lastpiece(sources[src], k.lo, hi);
          if (e.kind == Elem::byte) break;
          if (e.kind == Elem::group && bytesnamed(sources[src].p + e.lo, e.hi - e.lo + 1) >= 0) break;
          groups.push_back(e);
          hi = e.lo - 1;
        }
        const unsigned char* p = sources[src].p;
        if (groups.empty()) {
          vals.push_back(k.r ? nodehold(const_cast<NodeRec*>(k.r)) : wrapped(p, k.lo, k.hi));
          break;
        }
        vals.push_back(wrapped(p, k.lo, hi));
        for (const Piece& g : groups) {
          tasks.push({Task::pair, nullptr, 0, 0, 0});
          if (g.kind == Elem::stray) {
            keep.push_back(atomcstr(straytext(p[g.lo])));
            tasks.push({Task::node, keep.back().rec, 0, 0, 0});
          } else {
            tasks.push({Task::range, nullptr, src, g.lo + 1, g.hi - 1});
          }
        }
        break;
      }
      case Task::pair: {
        Node x = std::move(vals.back());
        vals.pop_back();
        Node acc = std::move(vals.back());
        vals.pop_back();
        vals.push_back(applmake(std::move(acc), std::move(x)));
        break;
      }
    }
  }
  return std::move(vals.back());
}
