// The terminal's ways out before the editor holds anything: the exit with a
// message, and the restore that comes before the failure lines.
#include "editor/screen/terminal.h"

#include <gtest/gtest.h>

#include "foundation/failstop.h"
#include "foundation/fdstream.h"
#include "foundation/must.h"
#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {

TEST(Terminal, FailExitWritesAndEndsWithOne) {
  ChildEnd end = runchild([] { failexit(txt("Cannot open file: /x\n")); });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.out, "Cannot open file: /x\n");
}

TEST(Terminal, RestoreHookRunsBeforeTheFailureLines) {
  // The terminal is restored before the assertion line and the fatal line
  // are printed, so that they land on a terminal in its normal modes.
  static const char mark[] = "[restored]";
  static int never = 0;
  musthook = [] { writtext(fderr(), textcstr(mark)); };
  ChildEnd assertion = runchild([] { MUST(never > 0); });
  EXPECT_EQ(assertion.err.rfind(mark, 0), 0u);
  EXPECT_TRUE(assertline(assertion.err.substr(sizeof mark - 1), "terminal_test.cpp"));
  ChildEnd fatal = runchild([] { failstop(txt("why?")); });
  EXPECT_EQ(fatal.err.rfind(mark, 0), 0u);
  EXPECT_EQ(fatal.out, "QUONFAIL: why?\n");
  musthook = nullptr;
}

}  // namespace
