// The node store: every program term and every value is a graph of Node
// records. An atom holds a byte payload; a pair applies its left child to
// its right child.
//
// A record is one 64-bit header word followed by its body:
//   bits  0..29  reference count
//   bits 30..55  length field (meaning depends on the node, see nodeleng)
//   bits 56..61  class number: 0 = not computed, else arity + 52
//   bit  62      flag: alone, the data class; beside a class, pending work
//   bit  63      atom flag
// A pair's body is its left and right child pointers, each owning one
// reference; an atom's body is its payload followed by one 0 byte. Programs
// can see this layout through the raw-memory built-ins, so it stays fixed.
//
// Ownership: a Node handle owns one reference. A Node taken by value is taken
// over; a returned Node is a new reference; a const Node& is borrowed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/must.h"
#include "foundation/text.h"

struct NodeRec {
  uint64_t head;
};

struct PairRec {
  uint64_t head;
  NodeRec* left;
  NodeRec* right;
};

inline constexpr uint64_t nodecountmask = (uint64_t{1} << 30) - 1;
inline constexpr int nodelengshift = 30;
inline constexpr uint64_t nodelengmask = (uint64_t{1} << 26) - 1;
inline constexpr int nodeclassshift = 56;
inline constexpr uint64_t nodeclassmask = 63;
inline constexpr uint64_t nodeflagbit = uint64_t{1} << 62;
inline constexpr uint64_t nodeatombit = uint64_t{1} << 63;
// The bits that are not all 0 once a node's information is computed: its
// class and its flag.
inline constexpr uint64_t nodeinfobits = (nodeclassmask << nodeclassshift) | nodeflagbit;
inline constexpr int64_t nodelenglimit = int64_t{1} << 26;
// The class number of a computed class is its arity plus this bias, so that
// every arity from -52 up fits the six bits and 0 stays "not computed".
inline constexpr int nodeclassbias = 52;

// Header fields of a record (borrowed).
inline bool atomtest(const NodeRec* r) { return r->head & nodeatombit; }
inline uint32_t nodecount(const NodeRec* r) { return static_cast<uint32_t>(r->head & nodecountmask); }
inline uint32_t nodeleng(const NodeRec* r) { return static_cast<uint32_t>((r->head >> nodelengshift) & nodelengmask); }
inline void nodesetleng(NodeRec* r, uint64_t n) {
  r->head = (r->head & ~(nodelengmask << nodelengshift)) | ((n & nodelengmask) << nodelengshift);
}
inline uint32_t nodeclass(const NodeRec* r) { return static_cast<uint32_t>((r->head >> nodeclassshift) & nodeclassmask); }
inline void nodesetclass(NodeRec* r, uint32_t c) {
  r->head = (r->head & ~(nodeclassmask << nodeclassshift)) | ((uint64_t{c} & nodeclassmask) << nodeclassshift);
}
// The arity the class number stands for: class - 52 (-52 for "not computed"
// and for the data class, whose class number is 0).
inline int classarity(const NodeRec* r) { return static_cast<int>(nodeclass(r)) - nodeclassbias; }
inline bool nodeflag(const NodeRec* r) { return r->head & nodeflagbit; }
inline void nodesetflag(NodeRec* r, bool on) { r->head = on ? r->head | nodeflagbit : r->head & ~nodeflagbit; }

// Body of a record (borrowed).
inline unsigned char* atombyts(NodeRec* r) { return reinterpret_cast<unsigned char*>(r) + sizeof(NodeRec); }
inline const unsigned char* atombyts(const NodeRec* r) {
  return reinterpret_cast<const unsigned char*>(r) + sizeof(NodeRec);
}
inline NodeRec* leftrec(const NodeRec* r) { return reinterpret_cast<const PairRec*>(r)->left; }
inline NodeRec* rghtrec(const NodeRec* r) { return reinterpret_cast<const PairRec*>(r)->right; }

// The reference-count steps; every count change in the system goes through
// these.
// Whether the caller's reference is the only one.
inline bool nodelast(const NodeRec* r) { return (r->head & nodecountmask) == 1; }
// Raises the count by one; overflowing the 30 bits is an assertion failure.
inline void noderaise(NodeRec* r) {
  // A full count carries into the length field: caught before the store.
  uint64_t head = r->head + 1;
  MUST((head & nodecountmask) != 0);
  r->head = head;
}
// Lowers the count by one; true when that was the last reference, and the
// record must then go with nodegone. A caller that knows the count stays
// above 0 ignores the answer.
inline bool nodelower(NodeRec* r) {
  uint64_t head = r->head;
  r->head = (head & ~nodecountmask) | ((head - 1) & nodecountmask);
  return (head & nodecountmask) == 1;
}
// Lowers a count that stays above 0: the caller's reference is known not
// to be the last (nodelast said so), so no borrow leaves the count field.
inline void nodeshed(NodeRec* r) { r->head -= 1; }
// Releases a record whose last reference has just gone, with its children
// or slots, without native recursion.
void nodegone(NodeRec* r);
// Releases one reference; at zero the record and its children or slots go
// too. Null is ignored.
inline void nodefree(NodeRec* r) {
  if (r && nodelower(r)) nodegone(r);
}

class Node {
 public:
  Node();  // a new empty atom
  Node(const Node& other) noexcept : rec(other.rec) {
    if (rec) noderaise(rec);
  }
  Node(Node&& other) noexcept : rec(other.rec) { other.rec = nullptr; }
  Node& operator=(const Node& other) noexcept {
    if (other.rec) noderaise(other.rec);  // first, so that self-assignment is harmless
    NodeRec* old = rec;
    rec = other.rec;
    nodefree(old);
    return *this;
  }
  Node& operator=(Node&& other) noexcept {
    NodeRec* old = rec;
    rec = other.rec;
    other.rec = old;
    return *this;
  }
  ~Node() { nodefree(rec); }

  NodeRec* rec;  // null only for a handle given away or explicitly empty

 private:
  friend Node nodetake(NodeRec* r) noexcept;
  struct Adopt {};
  Node(NodeRec* r, Adopt) noexcept : rec(r) {}
};

// A handle that adopts a reference the caller already owns.
inline Node nodetake(NodeRec* r) noexcept { return Node(r, Node::Adopt{}); }
// A handle holding a new reference on r (a bare count-0 record becomes 1).
inline Node nodehold(NodeRec* r) {
  if (r) noderaise(r);
  return nodetake(r);
}
// Gives the handle's reference to the caller as a raw pointer; the handle is
// left empty.
inline NodeRec* nodegive(Node& h) noexcept {
  NodeRec* r = h.rec;
  h.rec = nullptr;
  return r;
}
// A handle holding nothing (for slots filled later).
inline Node nodenone() noexcept { return nodetake(nullptr); }

// Constructors. atommake and atomtake return bare records (count 0).
NodeRec* atommake(const char* s);
NodeRec* atomtake(Text t);
// A bare atom record with an n-byte payload (zeroed) and its final 0 byte,
// header only the atom flag: for builders that set the payload themselves.
NodeRec* atomraw(size_t n);
// The same with the payload left unset, for builders that write every byte
// of it: a long one is not cleared first only to be overwritten.
NodeRec* atomspace(size_t n);
// A bare atom record for a builder that writes all n payload bytes itself,
// then calls atomsized: they are left unset (no time goes into clearing
// what is written over at once), and the header is only the atom flag. A
// record too large for a size class gets room for spare more payload bytes
// where that keeps the record store within its budget (the exact size does
// not need to), for the builder to take in place later.
NodeRec* atomopen(size_t n, size_t spare);
// The payload bytes an atom's record has memory for, its final 0 aside: its
// size, or more for one made with spare room.
int64_t atomroom(const NodeRec* r);
// A number's or a text's atom (its first byte a digit or "[") whose payload
// has been written up to n bytes, no more than its room, when it is made or
// later in place: its final 0 and its recorded size now say n.
void atomsized(NodeRec* r, size_t n);
Node atomvoid();
Node atomcstr(const char* s);
// The atom of the one byte c: the truth atoms and the like, on hot paths.
Node atombyte(unsigned char c);
Node atomfrom(Text t);
Node atommust(Text t);
Node applmake(Node f, Node x);
inline Node applone(Node f, Node x) { return applmake(static_cast<Node&&>(f), static_cast<Node&&>(x)); }
Node appltwo(Node f, Node x, Node y);
Node applthree(Node f, Node x, Node y, Node z);
Node applkeep(const Node& f, const Node& x, const Node& y);

// Handle operations.
inline Node nodecopy(const Node& source) { return source; }
void nodedrop(Node& h);  // releases; the handle must not be null
void nodeassign(Node& target, const Node& source);

// Accessors (borrow their argument unless said otherwise).
inline int pairtest(const Node& n) { return atomtest(n.rec) ? 0 : 1; }
Node nodeleft(const Node& pair);
Node noderght(const Node& pair);
inline unsigned char atomchar(const Node& n) { return atomtest(n.rec) ? atombyts(n.rec)[0] : 0; }
Text atomtext(const Node& n);
int64_t atomsize(Node n);
// A byte string's atom: "(", its length in base-64 digits (most significant
// first, none for 0), ")", then that many bytes (foundation/digits.h).
struct BlobSpan {
  int64_t open;  // index of the ")" after the digits
  int64_t size;  // number of bytes; -1: not a well-formed byte string
};
// The one reader of that header (borrowed). Programs can write any bytes
// into an atom, so the header is not trusted: a record that is no atom or
// does not begin "(", a byte other than a digit before the ")", or a length
// whose bytes would pass the end of the record's memory (an overflowing one
// included) make it no byte string, size -1; nothing beyond the record is
// read.
BlobSpan blobspan(const NodeRec* r);

// Structural order: 1 when a sorts first, -1 when after, 0 when equal. This
// is the opposite sign of textcmpr (foundation/text.h) and of the container
// orders; the built-in "cmpr" shows this sign to programs, so it stays.
// It gives up at the stop flag (foundation/halting.h).
int nodecmpr(Node a, Node b);

// The same, on borrowed records, for callers on a hot path; never gives up.
int64_t atomsizerec(const NodeRec* r);
int nodeorder(const NodeRec* a, const NodeRec* b);
