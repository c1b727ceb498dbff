// Programs that grow without end: the evaluation ends with the memory fault
// once the node store holds more than its budget, what it built is
// released, and the next program runs as before. (The budget's default, and
// a program run under a limit on the address space, are the driver's runs
// in tests/lang/runaway.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/running.h"
#include "tests/support/textstr.h"
#include "values/recstore.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

class Memory : public testing::Test {
 protected:
  void SetUp() override { recbudgetset(recstore.held + budget); }
  void TearDown() override { recbudgetset(0); }
  static constexpr uint64_t budget = uint64_t{64} << 20;
};

TEST_F(Memory, RunawayProgramsEndWithTheFault) {
  const std::string fault = "['[\"Evaluation ran out of memory.][\"memory][\"][\"][\"]]";
  const char* runaway[] = {
      "cc, cc()\\cc+1",            // the continuation grows
      "dd [a], dd\\x\\dd (x+x)",   // a text doubles until a built-in is refused the next
      "ee 0, ee\\x\\J x (ee (x+1))",  // a list grows, each cell evaluated
  };
  for (const char* program : runaway) {
    uint64_t before = recstore.held;
    EXPECT_EQ(eval(program), fault) << program;
    EXPECT_LT(recstore.held, before + (uint64_t{1} << 20)) << program;
    EXPECT_FALSE(recspent()) << program;
    EXPECT_EQ(eval("dd 3, dd\\x\\x+x"), "6") << program;
  }
}

}  // namespace
