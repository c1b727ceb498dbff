/*
 * Done means data class, or unflagged with arity at least one; Node versions delegate.
 */
#include "core/terms.h"

#include "values/nodeinfo.h"

bool donerec(NodeRec* e) {
  inforec(e);
  if (infodata(e)) return true;
  if (nodeflag(e)) return false;
  return classarity(e) >= 1;
}

bool nodedone(Node e) { return donerec(e.rec); }

unsigned char formkind(Node e) { return formrec(e.rec); }
