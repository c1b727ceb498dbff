// Memory for node records.
//
// Pairs and short atoms are most of what a running program allocates and
// releases, one or more per reduction step, so they come from two size
// classes of fixed-size blocks: 24 bytes (a pair, or an atom of up to 15
// payload bytes) and 32 bytes (an atom of up to 23). Each class owns one
// reserved stretch of address space, committed as it fills and cut into
// pages of 64 KiB. Every page keeps its own list of released blocks, and a
// class hands out blocks from one page at a time: records made together lie
// together, however scattered the releases before were (one list for the
// whole class would soon hand out blocks from all over the stretch, and a
// long run would spend its time waiting on memory). Which class and page a
// block belongs to is told by its address alone, since the record header
// has no room to say so. Larger records, and every record when the
// reservation is refused, come from malloc.
//
// Under AddressSanitizer every record comes from malloc, so that a read of
// a released record is still caught.
//
// A block from malloc carries its size in a word in front of it, so that
// the extent of any record's memory can be told (recroom): programs can
// write any bytes into an atom, and a reader of a length the atom itself
// states checks it against that extent instead of trusting it.
//
// The store counts the bytes it holds, and has a budget for them: a
// program that grows without end must be stopped while the process still
// has memory to spare, since the editor around it holds the user's unsaved
// text. Growing past the budget marks the store spent (recspent), which the
// evaluation machine reads at every step; a single large record that would
// go past it is refused with std::bad_alloc, before any of it is touched.
//
// What an evaluation grew stays committed to the store until it is given
// back: when an evaluation ends, the pages without a record in use go back
// to the system (recshed), but for a reserve, and are used again, from
// their start, before the stretch grows.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int recpageshift = 16;

struct RecPage {
  void* free = nullptr;  // released blocks, linked through their first word
  uint32_t next = 0;     // the next page in the class's queue, plus one
  bool queued = false;   // in the queue of pages with released blocks
  // Its memory went back to the system (recshed): no block of it is handed
  // out, and it waits in the queue to be used again from its start.
  bool blank = false;
};

struct RecClass {
  void* free = nullptr;   // released blocks of the current page
  uintptr_t page = ~uintptr_t{0};  // the current page (none at first)
  // The current page's first byte; while there is none, the last page of
  // the address space, where no record ever lies.
  uintptr_t pageat = ~uintptr_t{0} - ((uintptr_t{1} << recpageshift) - 1);
  uint32_t queue = 0;     // the first page with released blocks, plus one
  char* top = nullptr;    // the next block never handed out
  char* ends = nullptr;   // the end of the current page's never-used part
  char* fresh = nullptr;      // the first page never used
  char* commitend = nullptr;  // the end of the committed part
  uint32_t blanks = 0;        // pages below fresh whose memory went back
  RecPage* pages = nullptr;
};

struct RecStore {
  char* base = nullptr;  // class 0 from base, class 1 from base + span
  uintptr_t span = 0;    // 0: no reservation, everything from malloc
  RecClass cls[2];
  uint64_t made = 0;     // records handed out so far
  uint64_t held = 0;     // bytes of the records handed out and not given back
  uint64_t budget = 0;   // the bytes held that mark the store spent; 0: not chosen yet
  bool spent = false;    // held went past the budget as the store grew
  uint64_t madefrom = 0;  // made when the store was last renewed (recrenew)
};
inline RecStore recstore;

// The class sizes. A record asked for fewer bytes still gets a whole
// block of its class, from malloc too, so no record's memory is smaller
// than recsmall: a reader may load that much of any record.
inline constexpr size_t recsmall = 24;
inline constexpr size_t recwide = 32;

// A block of a class whose current page has no released block left.
void* recgrow(int cls);
// Memory for a record too large for the classes, contents undefined or
// zeroed.
void* recbig(size_t bytes);
void* recbigzero(size_t bytes);
// Gives back a block of a page other than its class's current one.
void recaside(RecClass& k, uintptr_t page, void* p);
// Gives back memory that came from malloc.
void recmall(void* p);

// Memory for a record of the given size (contents undefined).
inline void* recnew(size_t bytes) {
  if (bytes > recwide) return recbig(bytes);
  int c = bytes > recsmall;
  RecClass& k = recstore.cls[c];
  recstore.held += c ? recwide : recsmall;
  if (void* p = k.free) {
    k.free = *static_cast<void**>(p);
    ++recstore.made;
    return p;
  }
  return recgrow(c);
}

// Zeroed memory for a record of the given size.
inline void* reczero(size_t bytes) {
  if (bytes > recwide) return recbigzero(bytes);
  void* p = recnew(bytes);
  // The whole block: a fixed size is cleared with a few stores.
  if (bytes > recsmall)
    __builtin_memset(p, 0, recwide);
  else
    __builtin_memset(p, 0, recsmall);
  return p;
}

// The one record whose release is watched, or null: a cache that borrows a
// record without holding a reference on it (the rules' plan of a lambda
// body) is valid only while the record lives. recfree, the one way a
// record's memory goes back, clears the watch when it is that record.
inline const void* recwatch = nullptr;

// Gives back a record's memory.
inline void recfree(void* p) {
  if (p == recwatch) recwatch = nullptr;
  // Most releases are of pairs on the current page of their class, which
  // one subtraction tells.
  RecClass& small = recstore.cls[0];
  if (reinterpret_cast<uintptr_t>(p) - small.pageat < (uintptr_t{1} << recpageshift)) {
    recstore.held -= recsmall;
    *static_cast<void**>(p) = small.free;
    small.free = p;
    return;
  }
  uintptr_t off = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(recstore.base);
  if (off >= 2 * recstore.span) {
    recmall(p);
    return;
  }
  int c = off >= recstore.span;
  RecClass& k = recstore.cls[c];
  recstore.held -= c ? recwide : recsmall;
  uintptr_t page = (off - c * recstore.span) >> recpageshift;
  if (page == k.page) {
    *static_cast<void**>(p) = k.free;
    k.free = p;
    return;
  }
  recaside(k, page, p);
}

// The bytes of memory that the record at p may use: its class's block size,
// or the size malloc was asked for.
inline size_t recroom(const void* p) {
  uintptr_t off = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(recstore.base);
  if (off >= 2 * recstore.span) return static_cast<const size_t*>(p)[-1];
  return off >= recstore.span ? recwide : recsmall;
}

// The number of records handed out so far.
inline uint64_t recmade() { return recstore.made; }

// The budget of bytes held. By default half of the machine's physical
// memory and half of the process's address-space limit, whichever is less;
// a budget of 0 sets the default again.
void recbudgetset(uint64_t bytes);
uint64_t recbudget();
// Whether a record of the given size would leave the store within its
// budget: for memory that is wanted only while there is plenty.
bool recfits(size_t bytes);
// The most bytes one value made as a single record may take, beside the
// budget: 0 (the default) for no such bound. For tests and fuzzing only: no
// user command, key or environment variable sets it, as for evalplain
// (foundation/evalplain.h). The time a built-in takes on large numbers grows
// faster than its result, so a fuzzing run keeps every value small enough
// for each step to end within a fraction of a second under the sanitizers,
// while the budget alone would let one step run for hours.
inline uint64_t recmost = 0;
// The most records one evaluation may make, counted from the store's last
// renewal (recrenew, at every evaluation's start), for tests and fuzzing
// only, as recmost: 0 (the default) for no such bound. A fuzzing harness
// runs a program under a budget of machine steps, but a step can build a
// list, or unfold a text, that grows with every step, so the work of a run
// can grow with the square of its steps while it holds little: past this
// many records the store counts as spent, and the evaluation ends with the
// memory fault. Counted where the store grows or takes up another page, so
// a little more may be made.
inline uint64_t recmademost = 0;
// Asks for a value of the given bytes before any of it is made, or before
// the work that makes it starts: a value that would take the store past its
// budget, or, made as one record (whole), past recmost, is refused with
// std::bad_alloc and the store marked spent, which the caller of a built-in
// or a rule of the machine turns into the memory fault. The bytes are those
// the value will hold, however it is made: a text written out, a list's
// pairs, a number's digits.
void recwant(uint64_t bytes, bool whole);
// Whether recwant would make that value (nothing marked).
bool recallow(uint64_t bytes, bool whole);
// Whether the store grew past its budget since it was last renewed.
inline bool recspent() { return recstore.spent; }
// Marks the store spent only while it still holds more than its budget,
// and counts the records made (recmademost) from here: called once what an
// ended evaluation built has been released, and when one begins.
void recrenew();

// Gives the memory of the pages without a record in use back to the
// system, beyond keep bytes of them in each size class, which stay for the
// next evaluation:
// called when an evaluation has ended, since what it grew would otherwise
// stay with the process until it ends. The records in use stay where they
// are. Costs a walk over the released blocks of the pages in memory, and
// nothing while those pages hold keep bytes or less.
void recshed(uint64_t keep);
