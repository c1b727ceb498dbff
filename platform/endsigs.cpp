/*
 * Blocks the table's outside ending signals for a SigsHold's life when asked, then restores the
 * mask saved on construction.
 */
#include "platform/endsigs.h"

namespace plat {

SigsHold::SigsHold(bool asked) {
  sigset_t held;
  sigemptyset(&held);
  for (const EndSig& end : endsigs)
    if (asked && !end.own) sigaddset(&held, end.sig);
  sigprocmask(SIG_BLOCK, &held, &before);
}

SigsHold::~SigsHold() { sigprocmask(SIG_SETMASK, &before, nullptr); }

}  // namespace plat
