#include "ffi/heap.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ffi/crossing.h"

namespace {

// No block can be larger than the largest object. The host's allocator
// refuses more too, but a sanitizer's would end the process instead, so a
// request past it fails here the way the allocator fails: 0 and ENOMEM. A
// negative size, and any of 2^63 or more, is refused so before the product.
constexpr uint64_t heapmost = PTRDIFF_MAX;

Node heapfail() {
  errno = ENOMEM;
  return longnumb(0);
}

struct HeapFull {
  static Node refuse() { return heapfail(); }
};
using CHeapSize = CSizeOr<HeapFull>;

}  // namespace

Node& crtcalloc(Node& out, Node& app) {
  return crosscall<CHeapSize, CHeapSize>(out, app, [](uint64_t count, uint64_t size) {
    if (size && count > heapmost / size) return heapfail();
    return crossaddr(std::calloc(count, size));
  });
}

Node& crtfree(Node& out, Node& app) {
  return crosscall<CAddr>(out, app, [](char* block) {
    std::free(block);
    return crossunit();
  });
}

Node& crtmalloc(Node& out, Node& app) {
  return crosscall<CHeapSize>(out, app, [](uint64_t size) { return crossaddr(std::malloc(size)); });
}

Node& crtrealloc(Node& out, Node& app) {
  return crosscall<CAddr, CHeapSize>(out, app, [](char* block, uint64_t size) {
    return crossaddr(std::realloc(block, size));
  });
}
