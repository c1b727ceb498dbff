// A stack for the walks over terms: it lives on the native stack while it is
// small and moves to the heap for deep terms, so that no walk recurses in
// the depth of what it walks and short walks allocate nothing.
#pragma once

#include <cstddef>
#include <cstring>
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
    if (used == cap) grow();
    base[used++] = v;
  }
  bool empty() const { return used == 0; }
  size_t size() const { return used; }
  T& at(size_t i) { return base[i]; }
  T& top() { return base[used - 1]; }
  T pop() { return base[--used]; }

 private:
  void grow() {
    std::unique_ptr<T[]> more(new T[cap * 2]);
    std::memcpy(static_cast<void*>(more.get()), base, used * sizeof(T));
    cap *= 2;
    heap = std::move(more);
    base = heap.get();
  }

  T small[Inline];
  T* base = small;
  size_t used = 0;
  size_t cap = Inline;
  std::unique_ptr<T[]> heap;
};
