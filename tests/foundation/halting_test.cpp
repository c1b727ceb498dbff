// The looks at the stop flag: a look throws HaltStop only while a catcher
// is armed, scopes nest, and the loops' looks come exactly once per
// haltspan steps, so a short loop never looks.
#include "foundation/halting.h"

#include <gtest/gtest.h>

namespace {

struct FlagSet {
  FlagSet() { evalhalt.store(true); }
  ~FlagSet() { evalhalt.store(false); }
};

TEST(Halting, ALookThrowsOnlyWhileArmed) {
  haltpoll();  // the flag clear: nothing
  FlagSet set;
  EXPECT_FALSE(haltarmed());
  haltpoll();
  {
    HaltArms armed(true);
    EXPECT_THROW(haltpoll(), HaltStop);
    {
      HaltArms calm(false);
      haltpoll();
    }
    EXPECT_TRUE(haltarmed());
    EXPECT_THROW(haltpoll(), HaltStop);
  }
  EXPECT_FALSE(haltarmed());
  haltpoll();
}

TEST(Halting, LoopsLookOncePerSpan) {
  FlagSet set;
  HaltArms armed(true);
  for (int64_t i = 0; i < haltspan - 1; ++i) haltstep(i);
  EXPECT_THROW(haltstep(haltspan - 1), HaltStop);
  for (int64_t i = haltspan; i < 2 * haltspan - 1; ++i) haltstep(i);
  EXPECT_THROW(haltstep(2 * haltspan - 1), HaltStop);
  HaltPace pace;
  for (int64_t i = 1; i < haltspan; ++i) pace.step();
  EXPECT_THROW(pace.step(), HaltStop);
  for (int64_t i = 1; i < haltspan; ++i) pace.step();
  EXPECT_THROW(pace.step(), HaltStop);
}

}  // namespace
