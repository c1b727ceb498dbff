// The stop flag of evaluations, and how long work gives up at it.
//
// Something outside the evaluation sets evalhalt: the console's SIGINT
// handler while the editor runs a program (platform/console.h, consintr),
// a test's thread. The evaluation machine looks at it every few thousand
// steps (core/machine.h); so that one long built-in stops as well, the
// kernels whose work a program's operands decide (products, quotients,
// powers and conversions of the number engines, the walks over texts,
// byte strings, vectors and lists, the printer) look at it between blocks
// of their work, a fixed amount each.
//
// A kernel that finds the flag set gives up by throwing HaltStop, but only
// while a catcher is armed (HaltArms): the calling convention of the
// built-ins arms it around a built-in's own code and answers the halt fault
// for it (core/rules.h, callbuiltin), and the printing of a program's
// result is armed the same way (core/running.h). Everything a kernel builds
// lies in owners (vectors, Texts, Node handles), which the throw releases
// on its way out. Unarmed, as in the machine's own walks, the loaders and
// the editor, a look finds nothing to do and the work goes on to its end,
// where the machine sees the flag.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern std::atomic<bool> evalhalt;
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

// What a kernel throws when it gives up.
struct HaltStop {};

// Whether a catcher is armed now, and the scope that arms (or, with false,
// disarms) one while it lives; nested scopes restore the outer state.
bool haltarmed();
class HaltArms {
 public:
  explicit HaltArms(bool armed);
  ~HaltArms();
  HaltArms(const HaltArms&) = delete;
  HaltArms& operator=(const HaltArms&) = delete;

 private:
  bool outer;
};

// The flag found set: throws HaltStop when a catcher is armed.
[[gnu::cold]] void haltseen();

// One look at the flag: a relaxed load, which the hot paths can afford once
// per block of work.
inline void haltpoll() {
  if (evalhalt.load(std::memory_order_relaxed)) [[unlikely]]
    haltseen();
}

// The block of a loop whose steps each cost about as much as a word's
// product or a node made: a look per haltspan steps comes every few hundred
// microseconds at most, and costs nothing measurable beside them.
inline constexpr int64_t haltspan = int64_t{1} << 14;

// A look in a loop indexed by i, at every haltspan-th index; a short loop
// never looks.
inline void haltstep(int64_t i) {
  if ((i & (haltspan - 1)) == haltspan - 1) haltpoll();
}

// A tight loop over [0, n) cut into blocks of haltspan indexes, with a look
// between blocks: body(from, to) runs each block, first to last (or, down,
// last to first), so the loop pays nothing per step and a short one never
// looks.
template <class F>
inline void haltblocks(int64_t n, F&& body) {
  for (int64_t from = 0; from < n; from += haltspan) {
    if (from) haltpoll();
    body(from, std::min(n, from + haltspan));
  }
}
template <class F>
inline void haltblocksdown(int64_t n, F&& body) {
  for (int64_t to = n; to > 0; to -= haltspan) {
    if (to != n) haltpoll();
    body(std::max<int64_t>(0, to - haltspan), to);
  }
}

// The same for a walk, which counts its own steps.
class HaltPace {
 public:
  void step() {
    if (--left == 0) {
      left = haltspan;
      haltpoll();
    }
  }

 private:
  int64_t left = haltspan;
};

// Memory a block at a time, with a look between blocks: the first touch of
// fresh memory costs a page fault per page, which for a result of
// gigabytes takes seconds by itself. Up to a block, the plain call.
inline constexpr size_t haltbytes = size_t{1} << 20;

// memcpy and memset (no overlap; n may be 0).
inline void haltcopy(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  auto* s = static_cast<const unsigned char*>(from);
  for (; n > haltbytes; d += haltbytes, s += haltbytes, n -= haltbytes) {
    std::memcpy(d, s, haltbytes);
    haltpoll();
  }
  if (n) std::memcpy(d, s, n);
}
inline void haltfill(void* to, int c, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  for (; n > haltbytes; d += haltbytes, n -= haltbytes) {
    std::memset(d, c, haltbytes);
    haltpoll();
  }
  if (n) std::memset(d, c, n);
}

// A vector (or string) resized to n, the new elements value-initialised; a
// new vector of n such elements; the n elements at p appended to one. The
// growth of more than a block goes out of line, so the short ones inline
// as the plain calls would.
template <class V>
[[gnu::noinline]] void haltgrowlong(V& v, size_t n) {
  constexpr size_t step = haltbytes / sizeof(typename V::value_type);
  v.reserve(n);
  while (v.size() < n) {
    v.resize(std::min(n, v.size() + step));
    haltpoll();
  }
}
template <class V>
inline void haltgrow(V& v, size_t n) {
  if (n <= v.size() + haltbytes / sizeof(typename V::value_type)) [[likely]]
    v.resize(n);
  else
    haltgrowlong(v, n);
}
template <class V>
inline V haltzeros(size_t n) {
  if (n <= haltbytes / sizeof(typename V::value_type)) [[likely]]
    return V(n);
  V v;
  haltgrowlong(v, n);
  return v;
}
template <class V, class T>
[[gnu::noinline]] void haltappendlong(V& v, const T* p, size_t n) {
  constexpr size_t step = haltbytes / sizeof(typename V::value_type);
  v.reserve(v.size() + n);
  for (; n > step; p += step, n -= step) {
    v.insert(v.end(), p, p + step);
    haltpoll();
  }
  v.insert(v.end(), p, p + n);
}
template <class V, class T>
inline void haltappend(V& v, const T* p, size_t n) {
  if (n <= haltbytes / sizeof(typename V::value_type)) [[likely]]
    v.insert(v.end(), p, p + n);
  else
    haltappendlong(v, p, n);
}
