// The owner of a linked structure reached through one root pointer (a tree
// of TreeMap nodes, a Rope): release(root) frees the whole structure, and
// the owner calls it when it goes or takes another structure over. An owner
// is moved, never copied; a null root is the empty structure.
#pragma once

#include <cstddef>

template <class N, void (*release)(N*)>
class RootOwner {
 public:
  RootOwner() noexcept = default;
  RootOwner(std::nullptr_t) noexcept {}  // the empty structure, as "Rope r = nullptr"
  // Takes over a whole structure (a root, or null).
  explicit RootOwner(N* adopt) noexcept : root(adopt) {}
  RootOwner(RootOwner&& other) noexcept : root(other.root) { other.root = nullptr; }
  RootOwner& operator=(RootOwner&& other) noexcept {
    N* old = root;
    root = other.root;
    other.root = nullptr;
    release(old);
    return *this;
  }
  RootOwner(const RootOwner&) = delete;
  RootOwner& operator=(const RootOwner&) = delete;
  ~RootOwner() { release(root); }

  // Whether anything is held; "owner == nullptr" asks for the empty one.
  explicit operator bool() const noexcept { return root != nullptr; }
  friend bool operator==(const RootOwner& owner, std::nullptr_t) noexcept { return owner.root == nullptr; }

  N* root = nullptr;
};
