#include "foundation/halting.h"

std::atomic<bool> evalhalt{false};

namespace {

// The evaluation runs on one thread: only the flag is shared with others.
bool armed = false;

}  // namespace

bool haltarmed() { return armed; }

HaltArms::HaltArms(bool on) : outer(armed) { armed = on; }

HaltArms::~HaltArms() { armed = outer; }

void haltseen() {
  if (armed) throw HaltStop{};
}
