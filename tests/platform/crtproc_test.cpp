// Ending the process and running commands as the programs' library does:
// the signals it knows end the process with status 3 and no host signal;
// a command answers its exit status, -1 when it did not exit.
#include "platform/crtproc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/child.h"

namespace {

TEST(CrtProc, OnlyTheLibrarysSignalsAreKnown) {
  for (int sig : {2, 4, 6, 8, 11, 15, 21, 22}) EXPECT_TRUE(plat::raiseknown(sig)) << sig;
  for (int sig : {0, 1, 3, 5, 9, 14, 19, 20, 23, -2}) EXPECT_FALSE(plat::raiseknown(sig)) << sig;
}

TEST(CrtProc, AKnownSignalEndsWithStatus3AndNoExitHandlers) {
  ChildEnd end = runchild([] {
    std::atexit([] { std::fputs("handler ran", stderr); });
    plat::raiseend();
  });
  EXPECT_FALSE(end.aborted);
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(end.err, "");
}

TEST(CrtProc, ACommandAnswersItsExitStatus) {
  EXPECT_EQ(plat::shellrun("exit 3"), 3);
  EXPECT_EQ(plat::shellrun("true"), 0);
  EXPECT_EQ(plat::shellrun("kill -9 $$"), -1);
  EXPECT_EQ(plat::shellrun("exit 255"), 255);
  EXPECT_NE(plat::shellrun(nullptr), 0);
}

}  // namespace
