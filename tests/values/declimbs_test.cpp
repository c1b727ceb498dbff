// The decimal engine's powers of two against GMP.
#include "values/declimbs.h"

#include <gtest/gtest.h>

#include <gmp.h>

#include <string>

#include "tests/support/gmptext.h"
#include "tests/support/textstr.h"

namespace {

std::string twotext(uint64_t e) {
  mpz_t z;
  mpz_init(z);
  mpz_setbit(z, e);
  std::string out = gmptext(z);
  mpz_clear(z);
  return out;
}

TEST(DecLimbs, PowersOfTwoFromTheLastOrAnew) {
  // Rising steps of 1, of 63 (the most one limb takes) and of 64 (one more,
  // made anew), falling ones, a repeat, and long jumps both ways.
  const uint64_t exponents[] = {0, 1, 2, 65, 128, 127, 127, 190, 254, 5000, 5063, 5127, 64, 0, 40000, 40001, 3};
  for (uint64_t e : exponents) ASSERT_EQ(str(tenstext(tenstwos(e), false)), twotext(e)) << e;
}

TEST(DecLimbs, PowersOfTwoFromTheLastAtEveryStepOverTheLimbEdges) {
  // From every exponent up to four limbs' worth (2^e passes 10^19, 10^38,
  // 10^57 and 10^76 on the way), every step up from 0 to 63, which is made
  // from the last power, and 64, which is made anew; each exponent itself
  // is reached by a step down, which is made anew too.
  for (uint64_t from = 0; from <= 256; ++from)
    for (uint64_t step = 0; step <= 64; ++step) {
      ASSERT_EQ(str(tenstext(tenstwos(from), false)), twotext(from)) << from;
      ASSERT_EQ(str(tenstext(tenstwos(from + step), false)), twotext(from + step)) << from << " + " << step;
    }
}

}  // namespace
