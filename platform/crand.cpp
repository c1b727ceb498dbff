/*
 * One shared state that rand advances and srand replaces.
 */
#include "platform/crand.h"

namespace plat {

namespace {

// Unseeded, the sequence matches srand(1).
uint32_t randstate = 1;

}  // namespace

int rand() {
  randstate = randstate * 214013u + 2531011u;
  return static_cast<int>((randstate >> 16) & 0x7fffu);
}

void srand(uint32_t seed) { randstate = seed; }

}  // namespace plat
