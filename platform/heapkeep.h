// The C heap's policy for a process that builds and drops large structures
// again and again: checking a long program builds tables and lists of many
// megabytes in each pass and frees them at its end. By default the C heap
// hands such blocks back to the system at once (mapped blocks, and a trim of
// the heap's top), and the next pass then waits on the system to map and
// clear the same memory again. Here freed memory stays with the process for
// reuse, up to a bound; only blocks beyond it are mapped on their own and
// go back when freed.
#pragma once

// Sets the policy; later calls do nothing. Where the C library has no such
// settings, nothing happens.
void heapkeep();
