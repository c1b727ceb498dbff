#include "core/running.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/checker.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/prelude.h"
#include "core/quoting.h"
#include "core/tables.h"
#include "foundation/halting.h"
#include "platform/heapkeep.h"
#include "values/printer.h"
#include "values/recstore.h"

Fault progcheck(int64_t* steps) {
  NodeMap& defs = deftable();
  if (NodeMapNode* under = mapfind(defs, textcstr("_"))) mapnodeput(defs, textempty()) = under->elem.value;
  return lintpass(steps);
}

Fault progdone(Node v) {
  Fault fault = valufault(v);
  if (faultgood(fault)) mapnodeput(deftable(), textempty()) = std::move(v);
  return fault;
}

Fault progeval(int64_t* steps) {
  // A store left spent by what was released since starts afresh.
  recrenew();
  Fault fault = progcheck(steps);
  if (!faultgood(fault)) return fault;
  Node v = nodenone();
  if (!steps) {
    evalterm(v, blankdef());
  } else if (!evalsome(v, blankdef(), *steps)) {
    return faultbound();
  }
  return progdone(std::move(v));
}

Node blankdef() {
  NodeMapNode* main = mapfind(deftable(), textempty());
  MUST(main != nullptr);
  return main->elem.value;
}

Fault progshow(Text& shown) {
  Node v = blankdef();
  uint64_t budget = recbudget(), held = recstore.held;
  uint64_t room = budget > held ? budget - held : 0;
  int64_t most = static_cast<int64_t>(std::min<uint64_t>(room, INT64_MAX / 4));
  // A value without shared parts is walked no further than the store's
  // bytes, twice over for printed atoms longer than their records (byte
  // strings): the measure of shared parts is taken only past that.
  if (!showwithin(std::move(v), most, 2 * held, shown)) return faultmemory();
  return faultmake();
}

Fault progrun(int64_t offset, Text program, Text& shown) {
  combload();
  Fault fault = faultmake();
  fault = progload(offset, std::move(program));
  if (faultgood(fault)) fault = progeval();
  if (faultgood(fault)) {
    // Printing a long result is long work too (a numeral's decimal digits,
    // a deep structure): the stop flag ends it the same way.
    try {
      HaltArms armed(true);
      fault = progshow(shown);
    } catch (const HaltStop&) {
      fault = faulthalt();
    }
  }
  if (!faultgood(fault)) shown = halttest(fault) ? fault.message : faulttext(fault);
  // Of the result only its text is kept: the value goes now rather than at
  // the next evaluation's start, however it ended.
  NodeMap& defs = deftable();
  if (NodeMapNode* main = mapfind(defs, textempty())) mapnodeerase(defs, main);
  // However the evaluation ended, what it grew goes back to the system but
  // for a reserve: the editor around it may wait for the user for hours.
  recshed(heapspare);
  heapshed();
  return fault;
}

Text evaltext(Text program) {
  Text shown;
  progrun(0, std::move(program), shown);
  return shown;
}
