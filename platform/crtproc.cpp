#include "platform/crtproc.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace plat {

namespace {

void sigsnone(int) {}

}  // namespace

bool raiseknown(cint sig) {
  constexpr cint known[] = {2, 4, 6, 8, 11, 15, 21, 22};
  return std::find(std::begin(known), std::end(known), sig) != std::end(known);
}

void raiseend() { std::_Exit(3); }

cint shellrun(const char* command) {
  int status = std::system(command);
  if (!command) return status != 0;
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void sigsmute() {
  struct sigaction act{};
  act.sa_handler = sigsnone;
  act.sa_flags = SA_RESTART;
  sigemptyset(&act.sa_mask);
  for (int sig : {SIGPIPE, SIGXFSZ}) sigaction(sig, &act, nullptr);
}

}  // namespace plat
