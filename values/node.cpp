#include "values/node.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "foundation/digits.h"
#include "foundation/evalplain.h"
#include "foundation/halting.h"
#include "foundation/workstack.h"
#include "values/recstore.h"

namespace {

bool isdigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The length field an atom of this payload gets when it is built.
void atomsetleng(NodeRec* r, size_t n) {
  unsigned char first = atombyts(r)[0];
  if ((isdigit(first) || first == '[') && n < static_cast<size_t>(nodelenglimit)) nodesetleng(r, n);
}

int64_t strsize(const unsigned char* p) { return static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(p))); }

// Size of a "(" atom: the whole byte string, or, for a header that is not
// one, the bytes up to the first 0 within the record.
int64_t blobextent(const NodeRec* r) {
  BlobSpan s = blobspan(r);
  if (s.size >= 0) return s.open + 1 + s.size;
  int64_t room = atomroom(r) + 1;
  const void* end = std::memchr(atombyts(r), 0, static_cast<size_t>(room));
  return end ? static_cast<const unsigned char*>(end) - atombyts(r) : room;
}

// Payload sizes of atoms too long for the 26-bit length field. A text of that
// size may hold 0 bytes and stray brackets, and a running program can write
// any bytes into it, so neither a 0 byte nor the brackets can tell where it
// ends: the store remembers the size it allocated. The map is never
// destroyed, so records released during exit still find it.
std::unordered_map<const NodeRec*, int64_t>& longsizes() {
  static auto* sizes = new std::unordered_map<const NodeRec*, int64_t>();
  return *sizes;
}

// Size of a text atom whose length field is 0: one recorded as long is
// measured over its whole allocation, which is where the bracket scan from
// its "[" closes for a balanced text; a text whose brackets do not balance
// (a running program can write any bytes into one) keeps every byte it was
// made with instead of being cut short or read past its end. Any other such
// atom was built without its length field, a broken invariant.
int64_t brakextent(const NodeRec* r) {
  auto found = longsizes().find(r);
  if (found != longsizes().end()) return found->second;
  const unsigned char* p = atombyts(r);
  int64_t i = 1, depth = 1;
  for (; depth && p[i]; ++i) depth += p[i] == '[' ? 1 : p[i] == ']' ? -1 : 0;
  MUST(i >= nodelenglimit);
  return i;
}

}  // namespace

// For a record from a size class, as many as the block leaves room for.
int64_t atomroom(const NodeRec* r) { return static_cast<int64_t>(recroom(r) - sizeof(NodeRec) - 1); }

namespace {

// nodegone in general, on a work stack.
void nodewalk(NodeRec* r) {
  WorkStack<NodeRec*> later;
  for (;;) {
    // r has just lost its last reference.
    NodeRec* next = nullptr;
    if (atomtest(r)) {
      const unsigned char* p = atombyts(r);
      if (p[0] == 10) {
        // Slots are released slot 0 first: push them in reverse.
        for (uint32_t i = nodeleng(r); i-- > 0;) {
          NodeRec* slot;
          std::memcpy(&slot, p + 1 + 8 * static_cast<size_t>(i), sizeof slot);
          if (slot) later.push(slot);
        }
      }
      if (!longsizes().empty()) longsizes().erase(r);
      recfree(r);
    } else {
      NodeRec* left = leftrec(r);
      later.push(rghtrec(r));
      recfree(r);
      if (nodelower(left)) next = left;
    }
    while (!next && !later.empty()) {
      NodeRec* cand = later.pop();
      if (nodelower(cand)) next = cand;
    }
    if (!next) return;
    r = next;
  }
}

}  // namespace

void nodegone(NodeRec* r) {
  // Most releases are of an application whose arguments others still hold,
  // and of atoms without slots: they go here, without the work stack. (An
  // argument lowered before the function part's term goes is the same
  // release in another order: it reaches 0 only with the last reference.)
  while (!atomtest(r)) {
    NodeRec* left = leftrec(r);
    NodeRec* right = rghtrec(r);
    if (nodelast(right)) {
      nodewalk(r);
      return;
    }
    recfree(r);
    nodeshed(right);
    if (!nodelower(left)) return;
    r = left;
  }
  if (atombyts(r)[0] == 10) {
    nodewalk(r);
    return;
  }
  if (!longsizes().empty()) longsizes().erase(r);
  recfree(r);
}

namespace {

// An atom past the bound of one value that tests and fuzzing set
// (recmost) is refused before it is made.
void atombound(size_t n) {
  if (recmost && n > recmost) recwant(n, true);
}

// atomraw for an atom too large for a block of the record store.
__attribute__((noinline)) NodeRec* atomlarge(size_t n) {
  MUST(n < SIZE_MAX - sizeof(NodeRec));
  atombound(n);
  NodeRec* r = static_cast<NodeRec*>(reczero(sizeof(NodeRec) + n + 1));
  r->head = nodeatombit;
  if (n >= static_cast<size_t>(nodelenglimit)) longsizes()[r] = static_cast<int64_t>(n);
  return r;
}

}  // namespace

NodeRec* atomraw(size_t n) {
  // Most atoms, the numbers arithmetic makes among them, take a block: made
  // here without the work the large ones need.
  if (n >= recwide - sizeof(NodeRec)) return atomlarge(n);
  NodeRec* r = static_cast<NodeRec*>(reczero(sizeof(NodeRec) + n + 1));
  r->head = nodeatombit;
  return r;
}

NodeRec* atomspace(size_t n) {
  if (n < recwide - sizeof(NodeRec) || evalplain) return atomraw(n);
  MUST(n < SIZE_MAX - sizeof(NodeRec));
  atombound(n);
  NodeRec* r = static_cast<NodeRec*>(recbig(sizeof(NodeRec) + n + 1));
  r->head = nodeatombit;
  atombyts(r)[n] = 0;
  if (n >= static_cast<size_t>(nodelenglimit)) longsizes()[r] = static_cast<int64_t>(n);
  return r;
}

NodeRec* atomopen(size_t n, size_t spare) {
  MUST(n < SIZE_MAX / 4);
  size_t bytes = sizeof(NodeRec) + n + 1;
  // A size class's block is cleared with a few stores anyway, and gets no
  // more room than the block has: those are many, and a short copy is
  // cheap.
  if (bytes <= recwide || evalplain) return atomraw(n);
  atombound(n);
  if (spare > 0 && spare < SIZE_MAX / 4 && recfits(bytes + spare)) bytes += spare;
  NodeRec* r = static_cast<NodeRec*>(recnew(bytes));
  r->head = nodeatombit;
  return r;
}

void atomsized(NodeRec* r, size_t n) {
  unsigned char first = atombyts(r)[0];
  MUST(isdigit(first) || first == '[');
  MUST(n <= static_cast<size_t>(atomroom(r)));
  atombyts(r)[n] = 0;
  if (n < static_cast<size_t>(nodelenglimit)) {
    nodesetleng(r, n);
    return;
  }
  // Too long for the length field, whose 0 sends readers to the table.
  nodesetleng(r, 0);
  longsizes()[r] = static_cast<int64_t>(n);
}

NodeRec* atommake(const char* s) {
  size_t n = std::strlen(s);
  NodeRec* r = atomraw(n);
  std::memcpy(atombyts(r), s, n);
  atomsetleng(r, n);
  return r;
}

NodeRec* atomtake(Text t) {
  size_t n = static_cast<size_t>(textleng(t));
  NodeRec* r = atomraw(n);
  std::memcpy(atombyts(r), textdata(t), n);
  atomsetleng(r, n);
  return r;
}

Node::Node() : rec(nullptr) {
  rec = atomraw(0);
  noderaise(rec);
}

Node atomvoid() { return Node(); }

Node atomcstr(const char* s) {
  MUST(s != nullptr);
  return nodehold(atommake(s));
}

Node atombyte(unsigned char c) {
  NodeRec* r = atomraw(1);
  atombyts(r)[0] = c;
  atomsetleng(r, 1);
  return nodehold(r);
}

Node atomfrom(Text t) {
  // Held before it is filled: a long copy looks at the stop flag
  // (foundation/halting.h) and may give up.
  size_t n = static_cast<size_t>(textleng(t));
  Node out = nodehold(atomspace(n));
  haltcopy(atombyts(out.rec), textdata(t), n);
  atomsetleng(out.rec, n);
  return out;
}

Node atommust(Text t) { return atomfrom(static_cast<Text&&>(t)); }

Node applmake(Node f, Node x) {
  PairRec* p = static_cast<PairRec*>(recnew(sizeof(PairRec)));
  p->head = 1;  // one reference, everything else not yet computed
  p->left = nodegive(f);
  p->right = nodegive(x);
  return nodetake(reinterpret_cast<NodeRec*>(p));
}

Node appltwo(Node f, Node x, Node y) {
  return applmake(applmake(static_cast<Node&&>(f), static_cast<Node&&>(x)), static_cast<Node&&>(y));
}

Node applthree(Node f, Node x, Node y, Node z) {
  return applmake(appltwo(static_cast<Node&&>(f), static_cast<Node&&>(x), static_cast<Node&&>(y)),
                  static_cast<Node&&>(z));
}

Node applkeep(const Node& f, const Node& x, const Node& y) { return appltwo(f, x, y); }

void nodedrop(Node& h) {
  MUST(h.rec != nullptr);
  nodefree(nodegive(h));
}

void nodeassign(Node& target, const Node& source) {
  MUST(target.rec != nullptr);
  MUST(source.rec != nullptr);
  target = source;
}

Node nodeleft(const Node& pair) {
  MUST(!atomtest(pair.rec));
  NodeRec* left = leftrec(pair.rec);
  MUST(left != nullptr);
  return nodehold(left);
}

Node noderght(const Node& pair) {
  MUST(!atomtest(pair.rec));
  NodeRec* right = rghtrec(pair.rec);
  MUST(right != nullptr);
  return nodehold(right);
}

int64_t atomsizerec(const NodeRec* r) {
  if (!atomtest(r)) return 0;
  const unsigned char* p = atombyts(r);
  unsigned char first = p[0];
  if (first == ' ') return 9;
  if (first == 10) return 8 * static_cast<int64_t>(nodeleng(r)) + 1;
  if (isdigit(first) || first == '[') {
    if (uint32_t n = nodeleng(r)) return n;
    return first == '[' ? brakextent(r) : strsize(p);
  }
  if (first == '(') return blobextent(r);
  return strsize(p);
}

int64_t atomsize(Node n) { return atomsizerec(n.rec); }

Text atomtext(const Node& n) {
  const NodeRec* r = n.rec;
  if (!atomtest(r)) return Text();
  const unsigned char* p = atombyts(r);
  unsigned char first = p[0];
  if (first == ' ') return textmake(p, 9);
  if (first == '(') return textmake(p, blobextent(r));
  if (isdigit(first) || first == '[') {
    if (uint32_t len = nodeleng(r)) return textmake(p, len);
    if (first == '[') return textmake(p, brakextent(r));
    int64_t len = strsize(p);
    MUST(len >= nodelenglimit);
    return textmake(p, len);
  }
  return textmake(p, strsize(p));
}

BlobSpan blobspan(const NodeRec* r) {
  constexpr BlobSpan none{0, -1};
  if (!atomtest(r)) return none;
  const unsigned char* p = atombyts(r);
  if (p[0] != '(') return none;
  int64_t room = atomroom(r), i = 1, count = 0;
  // A count above room / 64 would pass room at the next digit: stopping
  // there also keeps the count from overflowing.
  for (; i < room && p[i] != ')'; ++i) {
    int d = digittry(p[i]);
    if (d < 0 || count > room / 64) return none;
    count = count * 64 + d;
  }
  if (i >= room || count > room - (i + 1)) return none;
  return {i, count};
}

namespace {

// Pairs compare left children first; the right children wait on a stack.
// Two values shared within unfold into as many steps as their paths, which
// a program can make exponential: its built-in gives up at the stop flag
// (foundation/halting.h). The look-ups of the shared-node set never do:
// their callers keep tables of their own that a throw would leave half
// made (core/sharing.h).
template <bool polls>
int orderwalk(const NodeRec* a, const NodeRec* b) {
  WorkStack<const NodeRec*> later;
  [[maybe_unused]] HaltPace pace;
  for (;;) {
    if constexpr (polls) pace.step();
    int order = 0;
    if (a != b) {
      bool aatom = atomtest(a), batom = atomtest(b);
      if (aatom != batom) return aatom ? 1 : -1;
      if (!aatom) {
        later.push(rghtrec(b));
        later.push(rghtrec(a));
        a = leftrec(a);
        b = leftrec(b);
        continue;
      }
      int64_t sa = atomsizerec(a), sb = atomsizerec(b);
      int c = std::memcmp(atombyts(a), atombyts(b), static_cast<size_t>(sa < sb ? sa : sb));
      order = c < 0 ? 1 : c > 0 ? -1 : sa < sb ? 1 : sa > sb ? -1 : 0;
    }
    if (order) return order;
    if (later.empty()) return 0;
    a = later.pop();
    b = later.pop();
  }
}

}  // namespace

int nodeorder(const NodeRec* a, const NodeRec* b) { return orderwalk<false>(a, b); }

int nodecmpr(Node a, Node b) { return orderwalk<true>(a.rec, b.rec); }
