#include "core/frames.h"

#include <cstring>
#include <new>

#include "core/bodycode.h"
#include "core/pairpool.h"
#include "foundation/must.h"
#include "values/recstore.h"

namespace {

// An atom that is never released: the pointer to it stays reachable for as
// long as the process runs.
NodeRec* keptatom(const char* payload) {
  NodeRec* r = atommake(payload);
  noderaise(r);
  return r;
}

// The machine's "B", "T" and root "I" atoms, made at start-up and kept for
// as long as the process runs (borrowed).
NodeRec* const frameatomb = keptatom("B");
NodeRec* const frameatomt = keptatom("T");
NodeRec* const frameatomi = keptatom("I");

NodeRec* kept(NodeRec* atom) {
  noderaise(atom);
  return atom;
}

// Gives the stack's memory back to the store, when it came from there.
void roomfree(Frames& k) {
  if (k.low != k.small) recfree(k.low);
  k.low = k.top = k.small;
  k.end = k.small + Frames::inlined;
}

}  // namespace

Frames::~Frames() { framesdrop(*this); }

bool framesgrow(Frames& k, size_t n) {
  size_t used = static_cast<size_t>(k.top - k.low);
  size_t room = static_cast<size_t>(k.end - k.low);
  size_t want = room * 2;
  if (want < used + n) want = used + n;
  uintptr_t* more;
  try {
    more = static_cast<uintptr_t*>(recbig(want * sizeof(uintptr_t)));
  } catch (const std::bad_alloc&) {
    // The store marks itself spent when it refuses.
    return false;
  }
  std::memcpy(more, k.low, used * sizeof(uintptr_t));
  if (k.low != k.small) recfree(k.low);
  k.low = more;
  k.top = more + used;
  k.end = more + want;
  return true;
}

void framesdrop(Frames& k) {
  while (k.top != k.low) {
    uintptr_t f = *--k.top;
    if (codetest(f))
      codedrop(k, f);
    else
      termfree(framerec(f));
  }
  roomfree(k);
}

NodeRec* framesout(Frames& k) {
  NodeRec* t = kept(frameatomi);
  for (const uintptr_t* f = k.low; f < k.top; ++f) {
    // Code frames live only where no continuation is handed out.
    MUST(!codetest(*f));
    NodeRec* h = framerec(*f);
    if (argstest(*f)) h = pairnew(kept(frameatomt), h);
    t = pairnew(pairnew(kept(frameatomb), t), h);
  }
  roomfree(k);
  return t;
}

bool framesin(Frames& k, NodeRec* t) {
  // The shape first, on borrowed records: ((B k1) h) down to the root "I".
  size_t depth = 0;
  for (const NodeRec* s = t; !atomtest(s) || atombyts(s)[0] != 'I'; s = rghtrec(leftrec(s))) {
    MUST(!atomtest(s));
    MUST(!atomtest(leftrec(s)));
    const NodeRec* b = leftrec(leftrec(s));
    MUST(atomtest(b) && atombyts(b)[0] == 'B');
    ++depth;
  }
  if (!framesroom(k, depth)) {
    termfree(t);
    return false;
  }
  // Taken apart from the innermost frame, which goes on top.
  k.top += depth;
  for (uintptr_t* f = k.top; depth > 0; --depth) {
    NodeRec *kl, *h, *b, *k1;
    pairopen(t, kl, h);
    pairopen(kl, b, k1);
    termfree(b);
    if (!atomtest(h) && leftrec(h) == frameatomt) {
      NodeRec *tt, *y;
      pairopen(h, tt, y);
      termfree(tt);
      *--f = reinterpret_cast<uintptr_t>(y) | frameargs;
    } else {
      *--f = reinterpret_cast<uintptr_t>(h);
    }
    t = k1;
  }
  termfree(t);
  return true;
}
