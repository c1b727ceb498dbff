// What the random harnesses' guards share: a guard looks at a built-in's
// arguments before deciding whether the built-in may run, and answers "Z"
// in its place when it may not.
#pragma once

#include "builtins/callargs.h"
#include "values/node.h"

// The argument k places up the spine of app (0: its right child), in a
// handle of its own.
inline Node guardarg(const Node& app, int k) {
  const NodeRec* r = app.rec;
  for (; k > 0; --k) r = leftrec(r);
  return nodehold(rghtrec(r));
}

// The refusal: the guard takes the application over, as the built-in
// would have, and answers "Z" without running it.
inline Node& guardrefuse(Node& out, Node& app) {
  nodedrop(app);
  return callatom(out, "Z");
}
