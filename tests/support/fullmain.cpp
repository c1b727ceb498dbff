// The main of the test programs that evaluate with every built-in of the
// language: sets the process up as the editor's is (fullstart), then runs
// the tests.
#include <gtest/gtest.h>

#include "ffi/registry.h"

int main(int argc, char** argv) {
  fullstart();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
