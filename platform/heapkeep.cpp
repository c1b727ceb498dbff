#include "platform/heapkeep.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>

void heapkeep() {
  static bool done = false;
  if (done) return;
  done = true;
  // A block of 32 MiB or more is mapped on its own and unmapped when freed;
  // free memory at the heap's top is given back beyond 64 MiB. Fixed values
  // also end the C library's own adjustment of the first threshold, which
  // otherwise follows the sizes freed so far.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void heapshed() {
#if __GLIBC_PREREQ(2, 33)
  // A trim walks the whole heap: after the many evaluations that free
  // little, only the count of free bytes is read.
  if (mallinfo2().fordblks <= heapspare) return;
#endif
  malloc_trim(heapspare);
}
#else
void heapkeep() {}
void heapshed() {}
#endif
