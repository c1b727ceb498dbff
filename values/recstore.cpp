#include "values/recstore.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/heapkeep.h"

namespace {

// Address space reserved per class: more than the machine's memory, as only
// what is used gets committed. Where the process may not map that much (a
// limit on its address space, a memory checker), less is tried.
constexpr uintptr_t reservemost = uintptr_t{1} << 35;
constexpr uintptr_t reserveleast = uintptr_t{1} << 28;
constexpr size_t pagesize = size_t{1} << recpageshift;
// The size of the system's huge pages, on which the stretches start.
constexpr uintptr_t hugepage = uintptr_t{2} << 20;
// Committed at a time: whole huge pages.
constexpr size_t chunk = hugepage;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool reserveon = false;
#else
constexpr bool reserveon = true;
#endif

bool reservetried = false;

// The process's address-space limit, or 0 for none.
uint64_t spacelimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

uint64_t budgetdefault() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  uint64_t most = pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) / 2 : UINT64_MAX;
  if (uint64_t space = spacelimit()) most = std::min(most, space / 2);
  return most;
}

// Marks the store spent once it has made more records than tests and
// fuzzing allow one evaluation (recmademost).
void madetest() {
  if (recmademost && recstore.made - recstore.madefrom > recmademost) recstore.spent = true;
}

// Marks the store spent once it holds more than its budget.
void budgettest() {
  if (!recstore.budget) recstore.budget = budgetdefault();
  if (recstore.held > recstore.budget) recstore.spent = true;
  madetest();
}

// Both classes' stretches and their page records, reserved bytes each.
bool reservespan(uintptr_t reserved) {
  // A huge page more is reserved, so that the stretches can start on a
  // huge page's edge; what lies before and after them goes back.
  void* raw = mmap(nullptr, 2 * reserved + hugepage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return false;
  uintptr_t from = reinterpret_cast<uintptr_t>(raw);
  uintptr_t at = (from + hugepage - 1) & ~(hugepage - 1);
  if (at > from) munmap(raw, at - from);
  if (from + hugepage > at) munmap(reinterpret_cast<void*>(at + 2 * reserved), from + hugepage - at);
  void* p = reinterpret_cast<void*>(at);
  // The walks over a large term go all over the stretch: on huge pages
  // they miss the processor's cache of address translations far less. A
  // system without them ignores the advice.
  madvise(p, 2 * reserved, MADV_HUGEPAGE);
  // The page records are zero-filled as the kernel hands them out, which is
  // their empty state.
  size_t pagecount = reserved >> recpageshift;
  void* q = mmap(nullptr, 2 * pagecount * sizeof(RecPage), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (q == MAP_FAILED) {
    munmap(p, 2 * reserved);
    return false;
  }
  recstore.base = static_cast<char*>(p);
  recstore.span = reserved;
  for (int c = 0; c < 2; ++c) {
    RecClass& k = recstore.cls[c];
    k.fresh = k.commitend = recstore.base + c * reserved;
    k.top = k.ends = nullptr;
    k.pages = static_cast<RecPage*>(q) + c * pagecount;
  }
  return true;
}

void reserve() {
  reservetried = true;
  // The first record is made: from here on the process builds and drops
  // large structures (terms, the tables over them), whose memory is better
  // kept for the next pass than handed back.
  heapkeep();
  if (!reserveon) return;
  // Under a limit on the address space, the reservation leaves most of it
  // to malloc: the records beyond the stretches and everything else.
  uintptr_t most = reservemost;
  if (uint64_t space = spacelimit())
    while (most >= reserveleast && 2 * most > space / 4) most /= 2;
  for (uintptr_t reserved = most; reserved >= reserveleast; reserved /= 2)
    if (reservespan(reserved)) return;
}

// Room in front of a malloc block for its size word, keeping the record
// as aligned as malloc's own blocks.
constexpr size_t sizeroom = 16;

// The bytes a malloc block of the given size is counted for: with its size
// word and about what malloc keeps beside it.
uint64_t mallcost(size_t bytes) { return bytes + 2 * sizeroom; }

// A record this large that would take the store past its budget is
// refused rather than made: one built-in's request can be as large as a
// program asks, and making it could take the memory the editor needs.
constexpr size_t refusefrom = size_t{1} << 20;

// A block from malloc (or calloc, zeroed) with its size in front.
void* mallocked(size_t bytes, bool zeroed = false) {
  if (bytes > SIZE_MAX - 2 * sizeroom) throw std::bad_alloc();
  if (bytes >= refusefrom) {
    budgettest();
    if (recstore.held + mallcost(bytes) > recstore.budget) {
      recstore.spent = true;
      throw std::bad_alloc();
    }
  }
  void* block = zeroed ? std::calloc(1, bytes + sizeroom) : std::malloc(bytes + sizeroom);
  if (!block) {
    recstore.spent = true;
    throw std::bad_alloc();
  }
  char* p = static_cast<char*>(block) + sizeroom;
  reinterpret_cast<size_t*>(p)[-1] = bytes;
  ++recstore.made;
  recstore.held += mallcost(bytes);
  budgettest();
  return p;
}

// Makes a never-used page the current one; false when the stretch is used
// up or the kernel will not commit more of it.
bool freshpage(int cls) {
  RecClass& k = recstore.cls[cls];
  uintptr_t reserved = recstore.span;
  char* start = recstore.base + cls * reserved;
  char* stretchend = start + reserved;
  char* page = k.fresh;
  if (page + pagesize > stretchend) return false;
  if (page + pagesize > k.commitend) {
    size_t more = static_cast<size_t>(stretchend - k.commitend);
    if (more > chunk) more = chunk;
    if (mprotect(k.commitend, more, PROT_READ | PROT_WRITE) != 0) return false;
    k.commitend += more;
  }
  k.fresh = page + pagesize;
  // Every block of the pages begun before is in use when a fresh one is
  // needed, so this is where the class grows.
  budgettest();
  k.page = static_cast<uintptr_t>(page - start) >> recpageshift;
  k.pageat = reinterpret_cast<uintptr_t>(page);
  k.top = page;
  k.ends = page + pagesize;
  return true;
}

}  // namespace

void* recgrow(int cls) {
  if (!reservetried) reserve();
  size_t size = cls ? recwide : recsmall;
  // A block from malloc is counted by mallocked instead.
  auto fallback = [&] {
    recstore.held -= size;
    return mallocked(size);
  };
  if (!recstore.span) return fallback();
  RecClass& k = recstore.cls[cls];
  // The current page's never-used part first, then the page that most
  // recently got a block back, then a page never used.
  if (!(k.top && k.top + size <= k.ends)) {
    k.top = k.ends = nullptr;
    for (;;) {
      if (!k.queue) {
        if (!freshpage(cls)) return fallback();
        break;
      }
      uint32_t index = k.queue - 1;
      RecPage& page = k.pages[index];
      k.queue = page.next;
      page.next = 0;
      page.queued = false;
      char* at = recstore.base + cls * recstore.span + (uintptr_t{index} << recpageshift);
      if (void* p = page.free) {
        madetest();
        page.free = nullptr;
        k.page = index;
        k.pageat = reinterpret_cast<uintptr_t>(at);
        k.free = *static_cast<void**>(p);
        ++recstore.made;
        return p;
      }
      if (page.blank) {
        // Used again from its start, as a fresh page is; the system hands
        // its memory back zeroed as it is touched.
        page.blank = false;
        --k.blanks;
        budgettest();
        k.page = index;
        k.pageat = reinterpret_cast<uintptr_t>(at);
        k.top = at;
        k.ends = at + pagesize;
        break;
      }
    }
  }
  void* p = k.top;
  k.top += size;
  ++recstore.made;
  return p;
}

void recaside(RecClass& k, uintptr_t index, void* p) {
  RecPage& page = k.pages[index];
  *static_cast<void**>(p) = page.free;
  page.free = p;
  if (!page.queued) {
    page.queued = true;
    page.next = k.queue;
    k.queue = static_cast<uint32_t>(index) + 1;
  }
}

void* recbig(size_t bytes) { return mallocked(bytes); }

void* recbigzero(size_t bytes) { return mallocked(bytes, true); }

void recmall(void* p) {
  recstore.held -= mallcost(static_cast<const size_t*>(p)[-1]);
  std::free(static_cast<char*>(p) - sizeroom);
}

void recbudgetset(uint64_t bytes) {
  recstore.budget = bytes ? bytes : budgetdefault();
  recrenew();
}

uint64_t recbudget() {
  if (!recstore.budget) recstore.budget = budgetdefault();
  return recstore.budget;
}

bool recfits(size_t bytes) { return bytes < SIZE_MAX / 4 && recstore.held + mallcost(bytes) <= recbudget(); }

bool recallow(uint64_t bytes, bool whole) {
  if (whole && recmost && bytes > recmost) return false;
  return bytes < SIZE_MAX / 4 && recfits(static_cast<size_t>(bytes));
}

void recwant(uint64_t bytes, bool whole) {
  if (recallow(bytes, whole)) return;
  recstore.spent = true;
  throw std::bad_alloc();
}

void recrenew() {
  recstore.madefrom = recstore.made;
  recstore.spent = recstore.held > recbudget();
}

namespace {

// The current page of a class joins the others: its released blocks, and
// the blocks of its part never used, go on its own list, so that every
// block not in use is on the list of its page.
void pageretire(int cls) {
  RecClass& k = recstore.cls[cls];
  if (k.page == ~uintptr_t{0}) return;
  size_t size = cls ? recwide : recsmall;
  RecPage& page = k.pages[k.page];
  void* list = k.free;
  for (char* b = k.top; b && b + size <= k.ends; b += size) {
    *reinterpret_cast<void**>(b) = list;
    list = b;
  }
  page.free = list;
  k.free = nullptr;
  k.top = k.ends = nullptr;
  k.page = ~uintptr_t{0};
  k.pageat = ~uintptr_t{0} - ((uintptr_t{1} << recpageshift) - 1);
}

// Gives one class's empty pages back beyond keep bytes of them.
void classshed(int cls, uint64_t keep) {
  RecClass& k = recstore.cls[cls];
  char* start = recstore.base + cls * recstore.span;
  size_t used = static_cast<size_t>(k.fresh - start) >> recpageshift;
  if ((used - k.blanks) * pagesize <= keep) return;
  // A word per page; without memory for it (the evaluation may have ended
  // for want of memory) nothing goes back this time.
  std::unique_ptr<uint32_t[]> marks(new (std::nothrow) uint32_t[used]());
  if (!marks) return;
  pageretire(cls);
  // Pages are told empty by counting what their lists hold: the store
  // keeps no count per page, which would cost every release a store.
  uint32_t whole = static_cast<uint32_t>(pagesize / (cls ? recwide : recsmall));
  for (size_t i = 0; i < used; ++i)
    for (void* b = k.pages[i].free; b; b = *static_cast<void**>(b)) ++marks[i];
  // Each page's fate in place of its count.
  constexpr uint32_t stays = 0, kept = 1, shed = 2;
  for (size_t i = 0; i < used; ++i) {
    RecPage& page = k.pages[i];
    page.next = 0;
    page.queued = false;
    if (page.blank || marks[i] != whole) {
      marks[i] = stays;
    } else if (keep >= pagesize) {
      keep -= pagesize;
      marks[i] = kept;
    } else {
      marks[i] = shed;
      page.free = nullptr;
      page.blank = true;
      ++k.blanks;
    }
  }
  // The queue is made again: the pages given back last, so that the pages
  // in memory are used first, and of those the kept empty ones before the
  // ones with records in use, to which releases return.
  k.queue = 0;
  auto enqueue = [&](size_t i) {
    RecPage& page = k.pages[i];
    page.queued = true;
    page.next = k.queue;
    k.queue = static_cast<uint32_t>(i) + 1;
  };
  for (size_t i = used; i-- > 0;)
    if (k.pages[i].blank) enqueue(i);
  for (size_t i = used; i-- > 0;)
    if (marks[i] == kept) enqueue(i);
  for (size_t i = used; i-- > 0;)
    if (marks[i] == stays && k.pages[i].free) enqueue(i);
  // One call for each run of pages given back.
  for (size_t i = 0; i < used;) {
    if (marks[i] != shed) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < used && marks[j] == shed) ++j;
    madvise(start + i * pagesize, (j - i) * pagesize, MADV_DONTNEED);
    i = j;
  }
}

}  // namespace

void recshed(uint64_t keep) {
  if (!recstore.span) return;
  for (int c = 0; c < 2; ++c) classshed(c, keep);
}
