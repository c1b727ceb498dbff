#include "tests/editor/editmodel.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Random operation sequences against the model, each ended by undoing and
// redoing everything.
TEST(EditModel, RandomEditsUndoAndRedoAgreeWithTheModel) {
  std::mt19937 rng(17);
  auto next = [&rng] { return static_cast<uint8_t>(rng()); };
  const char* originals[] = {"", "ab\n a\n\n b", " a\n  b\nab ab\n", "aaaaaaaaaaaa"};
  for (int round = 0; round < 200; ++round) {
    EditModel model(originals[round % 4], 7 + round % 5, 2 + round % 4);
    for (int step = 0; step < 60; ++step) {
      std::string broke = model.step(next);
      ASSERT_EQ(broke, "") << "round " << round << " step " << step;
    }
    ASSERT_EQ(model.finish(), "") << "round " << round;
  }
}

}  // namespace
