#include "core/frames.h"

#include "core/pairpool.h"

namespace {

// An atom that is never released: the pointer to it stays reachable for as
// long as the process runs.
NodeRec* keptatom(const char* payload) {
  NodeRec* r = atommake(payload);
  noderaise(r);
  return r;
}

}  // namespace

NodeRec* const frameatomb = keptatom("B");
NodeRec* const frameatomt = keptatom("T");
NodeRec* const frameatomi = keptatom("I");
