#include "ffi/process.h"

#include <cerrno>
#include <cstdlib>

#include "ffi/crossing.h"
#include "foundation/halting.h"
#include "foundation/must.h"
#include "platform/console.h"
#include "platform/crand.h"
#include "platform/crtproc.h"
#include "platform/errnos.h"

namespace {

// The restore may run again on the way out (exit handlers, the abort
// signal's handler): it is idempotent.
void restorefirst() {
  if (musthook) musthook();
}

// "K" or "H" and nothing else: assert's argument.
struct CTruth {
  static bool test(const Node& v) { return atomtest(v.rec) && (atombyts(v.rec)[0] == 'K' || atombyts(v.rec)[0] == 'H'); }
  static bool take(const Node& v) { return atombyts(v.rec)[0] == 'K'; }
};

}  // namespace

Node& crtabort(Node& out, Node& app) {
  return crosscall<>(out, app, []() -> Node {
    restorefirst();
    std::abort();
  });
}

Node& crtassert(Node& out, Node& app) {
  return crosscall<CTruth>(out, app, [](bool truth) {
    if (!truth) mustfail(__FILE__, __LINE__);
    return crossunit();
  });
}

Node& crterrno(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return longnumb(plat::errnoseen(errno)); });
}

Node& crtexit(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint status) -> Node {
    restorefirst();
    std::exit(status);
  });
}

Node& crtgetenv(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& name) {
    if (!name.data) return crossinval(longnumb(0));
    return crossaddr(std::getenv(name.chars()));
  });
}

Node& crtraise(Node& out, Node& app) {
  return crosscall<CInt>(out, app, [](plat::cint sig) {
    if (!plat::raiseknown(sig)) return crossinval(longnumb(-1));
    restorefirst();
    plat::raiseend();
  });
}

Node& crtrand(Node& out, Node& app) {
  return crosscall<>(out, app, [] { return longnumb(plat::rand()); });
}

Node& crtsrand(Node& out, Node& app) {
  return crosscall<CLong>(out, app, [](int64_t seed) {
    plat::srand(static_cast<uint32_t>(seed));
    return crossunit();
  });
}

Node& crtsystem(Node& out, Node& app) {
  return crosscall<CText>(out, app, [](const CPtr& command) {
    plat::ShellEnd end = plat::shellrun(command.chars());
    // The command had the terminal and may have changed its modes: keys
    // typed from here on wait for the editor in its own modes, not in the
    // line discipline's, which would echo them and take some for its own.
    consback();
    // Ctrl+C (or Ctrl+\) ended the command: as a shell stops there, the
    // evaluation stops, which the key reached only through the command.
    // The crossing's look after the call ends it before the program can
    // start the command again.
    if (end.broke) evalhalt.store(true);
    return longnumb(end.status);
  });
}
