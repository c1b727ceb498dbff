// A stack for the walks over terms: it lives on the native stack while it is
// small and moves to the heap for deep terms, so that no walk recurses in
// the depth of what it walks and short walks allocate nothing.
//
// On the heap it grows by blocks, each as large as everything below it, and
// never moves what it holds: a walk down a deep term would otherwise copy
// its whole stack at every doubling and fault in a fresh array each time.
// Blocks stay with the stack once made, so a walk that goes up and down
// across a block's edge allocates nothing more.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <type_traits>

template <class T, size_t Inline = 64>
class WorkStack {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  WorkStack() = default;
  WorkStack(const WorkStack&) = delete;
  WorkStack& operator=(const WorkStack&) = delete;

  void push(const T& v) {
    if (cur == end) up();
    *cur++ = v;
  }
  // Block 0 is the inline one; every other block is left as soon as it is
  // emptied, so the stack is empty exactly when block 0 is.
  bool empty() const { return cur == small; }
  size_t size() const { return below(level) + static_cast<size_t>(cur - start); }
  T& at(size_t i) {
    if (i < Inline) return small[i];
    int b = std::bit_width(i / Inline);
    return blocks[b][i - below(b)];
  }
  T& top() { return cur[-1]; }
  T pop() {
    T v = *--cur;
    if (cur == start && level) down();
    return v;
  }

 private:
  // The elements held in the blocks under block b.
  static size_t below(int b) { return b ? Inline << (b - 1) : 0; }
  static size_t room(int b) { return b ? Inline << (b - 1) : Inline; }
  T* blockat(int b) { return b ? blocks[b].get() : small; }

  void up() {
    if (!blocks) blocks.reset(new std::unique_ptr<T[]>[maxblocks]);
    int b = level + 1;
    if (!blocks[b]) blocks[b].reset(new T[room(b)]);
    level = b;
    start = cur = blocks[b].get();
    end = start + room(b);
  }
  void down() {
    --level;
    start = blockat(level);
    cur = end = start + room(level);
  }

  static constexpr int maxblocks = 64;
  T small[Inline];
  T* start = small;  // the block in use
  T* cur = small;    // one past the top element
  T* end = small + Inline;
  int level = 0;
  std::unique_ptr<std::unique_ptr<T[]>[]> blocks;
};
