// The C heap's policy for a process that builds and drops large structures
// again and again: checking a long program builds tables and lists of many
// megabytes in each pass and frees them at its end. By default the C heap
// hands such blocks back to the system at once (mapped blocks, and a trim of
// the heap's top), and the next pass then waits on the system to map and
// clear the same memory again. Here freed memory stays with the process for
// reuse, up to a bound; only blocks beyond it are mapped on their own and
// go back when freed.
//
// That is for the passes of one evaluation. Once an evaluation has ended,
// the editor may wait for the user a long time, and what the evaluation
// grew is the machine's again: heapshed gives it back, keeping heapspare
// bytes, the same reserve the record store keeps of its own pages
// (values/recstore.h, recshed).
#pragma once

#include <cstdint>

// What the process keeps of the free memory an evaluation grew, for the
// next one: the C heap at its top, the record store in each size class.
inline constexpr uint64_t heapspare = uint64_t{8} << 20;

// Sets the policy; later calls do nothing. Where the C library has no such
// settings, nothing happens.
void heapkeep();

// Gives the C heap's free memory back to the system, but for heapspare
// bytes at the heap's top: the free pages inside the heap too, which no
// trim of the top reaches. Where the C library cannot, nothing happens.
void heapshed();
