// The piece tree: a buffer's text as an order-statistic red-black tree whose
// in-order walk gives the bytes. A node is a run over bytes of a backing text
// (the buffer's original, or a text inserted whole) or one byte typed since.
// Every node keeps the byte count of its subtree, so the node holding byte i
// is one descent away. The red-black code is the foundation's tree; the
// counts ride on it as its subtree summary.
//
// Ownership: the tree owns its nodes, and each run node holds a reference to
// the text its bytes lie in, so backing texts live exactly as long as the
// runs that point into them. TextBuf copies share one tree; the buffer code
// frees it when the text is replaced or rebased.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text.h"
#include "foundation/treemap.h"

// A buffer holds at most this many bytes; so does every run.
inline constexpr int64_t spanmost = int64_t{1} << 30;

struct SpanPiece {
  Text back;           // a run's bytes lie in it; the empty Text for a byte node
  uint32_t from;       // a run: offset of its first byte in back
  uint32_t leng;       // own length: 1 to spanmost
  uint32_t size;       // bytes in the subtree: own length plus the children's
  unsigned char solo;  // a byte node: its byte
  // The subtree is byte nodes alone, lying one after another in one slab
  // in the order of the text: its bytes lie in a row in the slab's copy
  // of them (piecetree.cpp), and a copy of it is one block copied.
  bool flat;
};

using SpanNode = TreeNode<SpanPiece>;

template <>
struct TreeSummary<SpanPiece> {
  static constexpr bool on = true;
  static void mend(SpanNode* x);
};

// The nodes come from slabs of their own (piecetree.cpp says why).
template <>
struct TreeStore<SpanPiece> {
  static SpanNode* make(SpanPiece&& piece);
  static void kill(SpanNode* x);
};

// A place in the tree: the node holding a byte and the byte's offset in it.
struct SpanSpot {
  SpanNode* node;
  int64_t offset;
};

inline int64_t spancount(const SpanNode* x) { return x ? x->elem.size : 0; }
inline bool spanisrun(const SpanNode* x) { return textleng(x->elem.back) > 0; }
// The node's own bytes; a byte node's one byte lives in the node.
inline const unsigned char* spanbytes(const SpanNode* x) {
  return spanisrun(x) ? textdata(x->elem.back) + x->elem.from : &x->elem.solo;
}

// Counts the changes of any tree's shape (a node linked, split, dropped or
// freed), so that code which meets a failure can tell whether a tree it
// holds a stale copy of changed before it.
inline uint64_t spangen = 0;
// The lowest offset at which a change of any tree's bytes began since a
// reader last set it to spanmost: a node linked lowers it to the node's
// offset (the bytes before it stay as they were); a node dropped or a tree
// freed sets it to 0, since their memory may then go to another tree.
inline int64_t spanlow = 0;

// Null for the empty text, else one black run over all of it.
SpanNode* spanmake(const Text& text);
// A new unlinked run over leng bytes of back from offset from.
SpanNode* spannode(Text back, int64_t from, int64_t leng);
// A new unlinked node holding one byte.
SpanNode* spanchar(unsigned char c);
// Frees a subtree; null does nothing.
void spanfree(SpanNode* x);

// The node and offset of byte i; (null, 0) when i is at or past the end.
SpanSpot spanfind(SpanNode* root, int64_t i);
// Makes i a node boundary and answers the node that starts there; null when i
// is the end of the text.
SpanNode* spanpart(SpanNode*& root, int64_t i);
// Splits the run at the spot (offset 1 to length - 1); answers the second half.
SpanNode* spanhalf(SpanNode*& root, SpanSpot at);
// Links the new node x just before node n, or after the last node when n is
// null.
void spanlink(SpanNode*& root, SpanNode* n, SpanNode* x);
// Erases node n and frees it.
void spandrop(SpanNode*& root, SpanNode* n);
// True when every child's parent link is right and no red node has a red
// child; checks neither black heights nor counts.
bool spanokay(const SpanNode* x);

// The node after x in text order, null after the last. For walks over the
// whole text: the nodes of typed text lie in its order in memory, so the
// memory a little way on is asked for ahead of the walk.
SpanNode* spannext(SpanNode* x);

// Hands over a tree no buffer holds any more, to be freed by spanreap: a
// save that made a million typed nodes into one run shows its message
// without waiting for them. Where the list cannot grow, frees it at once.
void spanlate(SpanNode* x);
// Frees the trees handed to spanlate; answers whether there were any.
bool spanreap();

// Sequential reading: remembers the node of the last byte read, so that a
// scan forward or backward costs a step, not a descent, per byte.
struct SpanWalk {
  SpanNode* root;
  SpanNode* node;  // holds bytes [head, head + own length); null before the first read
  int64_t head;
};

inline SpanWalk spanwalk(SpanNode* root) { return SpanWalk{root, nullptr, 0}; }
// Byte i of the text, 0 <= i < the length.
unsigned char spanread(SpanWalk& w, int64_t i);

// Bytes that lie in several places, read in order as one text: the runs of
// a stretch of the tree (a byte node's one byte a run of its own), for the
// scans that go over many bytes at once. They stay valid while the tree
// does not change.
struct SpanRun {
  const unsigned char* data;
  int64_t leng;
};
using SpanRuns = std::vector<SpanRun>;

// The runs of the n bytes from offset from (from + n inside the text).
SpanRuns spanruns(SpanNode* root, int64_t from, int64_t n);
// Copies the n bytes from offset from of the subtree at x (from + n inside
// it) to to: a flat subtree's as one block.
void spancopy(const SpanNode* x, int64_t from, int64_t n, unsigned char* to);
// Whether the subtree at x is flat, worked out from its children and the
// nodes' places, as the summary's repair does: for the checks of tests.
bool spanflat(const SpanNode* x);
