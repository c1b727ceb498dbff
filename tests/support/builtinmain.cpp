// The main of the test programs that evaluate with the library's own
// built-ins: installs their fill, then runs the tests.
#include <gtest/gtest.h>

#include "builtins/registry.h"

int main(int argc, char** argv) {
  builtinhook(builtinfill);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
