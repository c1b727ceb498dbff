#include "builtins/loading.h"

#include <cstring>
#include <utility>

#include "builtins/callargs.h"
#include "core/brackets.h"
#include "core/checker.h"
#include "core/fault.h"
#include "core/loader.h"
#include "core/machine.h"
#include "core/reader.h"
#include "core/sharing.h"
#include "core/tables.h"
#include "foundation/halting.h"
#include "foundation/progtext.h"
#include "values/blobs.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/texts.h"

namespace {

// The calls running now, the nested ones included.
int active = 0;

struct LoadDepth {
  LoadDepth() { ++active; }
  ~LoadDepth() { --active; }
  LoadDepth(const LoadDepth&) = delete;
  LoadDepth& operator=(const LoadDepth&) = delete;
};

// The program text an argument stands for; false for a value that stands
// for none.
bool loadtext(const Node& x, Text& text) {
  switch (valukind(x)) {
    case 'a':
      text = blobtext(x);
      return true;
    case 'u':
      brakwant(x);
      text = brakbody(x);
      return true;
    case 'i': {
      // The caller answers for the address; 0 is none.
      int64_t at = numbpeek(x);
      if (at == 0) return false;
      text = textcstr(reinterpret_cast<const char*>(at));
      return true;
    }
    default:
      return false;
  }
}

// What one call wrote into the global tables, so that a step that fails
// later takes it out again: the names that were not there before.
struct Written {
  TextSet defs;
  TextSet memo;

  void undo() {
    for (TextSetNode* n = treefrst(defs); n; n = treesucc(n))
      if (NodeMapNode* d = mapfind(deftable(), n->elem)) mapnodeerase(deftable(), d);
    for (TextSetNode* n = treefrst(memo); n; n = treesucc(n))
      if (TextSetNode* m = setstrfind(nomemo(), n->elem)) setstrerase(nomemo(), m);
  }
};

Fault failwith(const char* before, const Text& name, const char* after, const char* kind, Text where) {
  Fault fault = faultmake();
  fault.message = textjoin(cstrjoin(before, name), textcstr(after));
  fault.kind = textcstr(kind);
  fault.where = std::move(where);
  return fault;
}

// The "roads" fault: a name that DefTable holds already.
Fault roadsfault(const Text& name) {
  return failwith("Attempt to redefine function ", name, " using the road function.", "roads", cliptext(name));
}

// How the pipeline ended: with the main piece's value, with a failure of
// its own, or with the fault that an evaluation of its backquote step ended
// in, which it passes on as it is.
enum class LoadEnd { value, failed, passed };

// A text a program made can be long to read and check, and the pipeline
// is not unwound (loadcall): between its steps it looks at the stop flag
// itself and passes the halt fault on, before it writes anything.
bool halted(Fault& fault) {
  if (!evalhalt.load(std::memory_order_relaxed)) return false;
  fault = faulthalt();
  return true;
}

// The pipeline of both loaders on one program text: the value of the main
// piece in out, or the first failure in fault. road: the reachability check
// runs, and a failure there is the only way the main piece can use an
// undefined name.
LoadEnd loadrun(Text text, bool road, Node& out, Fault& fault) {
  int64_t position = 0;
  if (!nestpass(text, 0, fault, position)) return LoadEnd::failed;

  IntSet holes = holelines(text);
  Text folded = foldspace(text);
  CellList tops = findtops(folded, ",");

  NodeMap local;   // the text's own definitions, the main piece under ""
  TextSet consts;  // the names of its constants
  Node main = readexpr(splithead(tops, folded));
  mapnodeput(local, textempty()) = main;
  numbholes(main, holes);
  for (ProgPiece piece; piecenext(tops, folded, holes, piece);) {
    if (halted(fault)) return LoadEnd::passed;
    const Text& name = piece.name;
    if (piecelower(name)) {
      fault = piecefault("lower", "Single lowercase letters (", name, ") cannot be defined as global variables.",
                         piecewhere(text, folded, piece.comma));
      return LoadEnd::failed;
    }
    if (textsame(name, textcstr("\\")) || textsame(name, textcstr("{"))) {
      fault = piecefault("built", "Built in function ", name, " cannot be re-defined.", piecewhere(text, folded, piece.comma));
      return LoadEnd::failed;
    }
    if (piece.constant) {
      mapnodeput(local, name) = applmake(atomcstr("I"), std::move(piece.body));
      setstrput(consts, name);
    } else {
      mapnodeput(local, name) = std::move(piece.body);
      if (TextSetNode* old = setstrfind(consts, name)) setstrerase(consts, old);
    }
  }
  MUST(holes.root == nullptr);

  // Nothing is ever redefined.
  for (NodeMapNode* d = treesucc(treefrst(local)); d; d = treesucc(d)) {
    if (mapfind(deftable(), d->elem.key)) {
      fault = roadsfault(d->elem.key);
      return LoadEnd::failed;
    }
  }

  if (halted(fault)) return LoadEnd::passed;
  braceall(local);
  fault = funkypass(local);
  if (!faultgood(fault)) return LoadEnd::failed;
  if (halted(fault)) return LoadEnd::passed;
  NodeMap frees = freetable(local);
  if (road) {
    fault = alivepass(frees, " references undefined function ");
    if (!faultgood(fault)) return LoadEnd::failed;
  }
  // Definitions that use an undefined name are not loaded, unless the main
  // piece needs one of them.
  TextSet dead = deadnames(frees);
  mapnodefree(frees);
  if (setstrfind(dead, textempty())) {
    MUST(!road);
    fault.kind = textcstr("alive");
    return LoadEnd::failed;
  }
  for (TextSetNode* g = treefrst(dead); g; g = treesucc(g)) mapnodeerase(local, mapfind(local, g->elem));
  if (halted(fault)) return LoadEnd::passed;
  fault = placepass(local);
  if (!faultgood(fault)) return LoadEnd::failed;
  if (halted(fault)) return LoadEnd::passed;
  fault = aritypass(local);
  if (!faultgood(fault)) return LoadEnd::failed;
  if (halted(fault)) return LoadEnd::passed;
  // The text's own names are not in DefTable yet: a backquoted subterm that
  // names one waits for its consumer like an open one.
  fault = quotepass(local, nullptr, &local);
  if (!faultgood(fault)) return LoadEnd::passed;

  Written written;
  for (NodeMapNode* d = treesucc(treefrst(local)); d; d = treesucc(d)) {
    // An evaluation of the backquote step may have loaded the name since.
    if (mapfind(deftable(), d->elem.key)) {
      written.undo();
      fault = roadsfault(d->elem.key);
      return LoadEnd::failed;
    }
    mapnodeput(deftable(), d->elem.key) = d->elem.value;
    setstrput(written.defs, d->elem.key);
  }
  for (TextSetNode* c = treefrst(consts); c; c = treesucc(c)) {
    if (setstrfind(nomemo(), c->elem)) continue;
    setstrput(nomemo(), c->elem);
    setstrput(written.memo, c->elem);
  }
  // The class computation looks the names up in DefTable, so it follows the
  // write.
  fault = localpass(local);
  if (!faultgood(fault)) {
    written.undo();
    return LoadEnd::failed;
  }

  // Shares the normal forms of the loaded bodies with the program's.
  for (NodeMapNode* d = treefrst(local); d; d = treesucc(d)) d->elem.value = nodeshare(d->elem.value);
  for (NodeMapNode* d = treefrst(local); d; d = treesucc(d)) nodeunshare(d->elem.value);

  evalterm(out, mapfind(local, textempty())->elem.value);
  return LoadEnd::value;
}

// Both loaders: road reports a failure as a fault value, load as "Z".
Node& loadcall(Node& out, Node& app, bool road) {
  CallArgs<1> args(app);
  Text text;
  if (active >= loaddeep || !loadtext(args[0], text)) return callatom(out, "Z");
  LoadDepth depth;
  Fault fault = faultmake();
  Node value = nodenone();
  LoadEnd end;
  {
    // The loader's and the checker's tables are not unwound: the pipeline
    // runs to its end, and its evaluation sees the stop flag by itself.
    HaltArms calm(false);
    end = loadrun(text, road, value, fault);
  }
  if (end == LoadEnd::value) return callgive(out, std::move(value));
  // A stop ends the evaluation around the load too, whichever loader it
  // met: the halt fault goes on, where load answers "Z" for a failure.
  if (!road && !halttest(fault)) return callatom(out, "Z");
  if (end == LoadEnd::failed) {
    // A failure of the bracket check has "yes" or the text; every later one
    // the text, shown folded and clipped.
    bool match = textsame(fault.kind, textcstr("match"));
    fault.fifth = match ? textcstr("yes") : clipshow(text);
  }
  return callgive(out, faultnode(std::move(fault)));
}

}  // namespace

Node& load(Node& out, Node& app) { return loadcall(out, app, false); }

Node& road(Node& out, Node& app) { return loadcall(out, app, true); }
