// The main of the test programs that evaluate with every built-in of the
// language: installs the whole fill, then runs the tests.
#include <gtest/gtest.h>

#include "ffi/registry.h"

int main(int argc, char** argv) {
  builtinhook(fullfill);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
