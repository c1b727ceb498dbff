#include "builtins/relations.h"

#include <unordered_set>

#include "builtins/arithmetic.h"
#include "builtins/callargs.h"
#include "core/sharing.h"
#include "foundation/halting.h"
#include "foundation/workstack.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/intarith.h"
#include "values/kinds.h"
#include "values/nodeinfo.h"
#include "values/numerals.h"
#include "values/relations.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

using Relation = Node& (*)(Node&, Node, Node);

// A relation of two values; same and diff answer for one node before they
// look at anything else.
Node& relate(Node& out, Node& app, Relation rel, const char* onenode) {
  CallArgs<2> args(app);
  if (onenode && args[0].rec == args[1].rec) return callatom(out, onenode);
  if (numbsick(args[0]) || numbsick(args[1])) return callatom(out, "Z");
  return rel(out, args.take(0), args.take(1));
}

bool sicknumber(const NodeRec* r) {
  Node v = nodehold(const_cast<NodeRec*>(r));
  char k = valukind(v);
  return (k == 'i' || k == 'o') && !numbwell(v);
}

bool vectorrec(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == 10; }

}  // namespace

bool numbsick(const Node& x) {
  if (!vectorrec(x.rec)) return sicknumber(x.rec);
  // Vectors share their slot values, so one inner vector may stand in many
  // slots: each is looked through once.
  std::unordered_set<const NodeRec*> seen{x.rec};
  WorkStack<const NodeRec*> todo;
  todo.push(x.rec);
  HaltPace pace;
  while (!todo.empty()) {
    const NodeRec* v = todo.pop();
    for (int64_t i = 0, n = craysize(v); i < n; ++i) {
      pace.step();
      const NodeRec* s = crayraw(v, i);
      if (!s) continue;
      if (vectorrec(s)) {
        if (seen.insert(s).second) todo.push(s);
      } else if (sicknumber(s)) {
        return true;
      }
    }
  }
  return false;
}

const char* kindtag(char kind) {
  switch (kind) {
    case 'a':
      return "[post]";
    case 'e':
      return "[real]";
    case 'i':
      return "[hint]";
    case 'k':
      return "[cray]";
    case 'o':
      return "[numb]";
    case 'u':
      return "[zits]";
    default:
      return "[void]";
  }
}

Node valurank(const Node& x) {
  switch (valukind(x)) {
    case 'a':
      return longnumb(blobsize(x));
    case 'e':
      return longnumb(8);
    case 'i':
    case 'o':
      if (!numbwell(x)) return atomcstr("Z");
      return longnumb(textleng(numbdeci(x)));
    case 'k':
      return longnumb(craysize(x.rec));
    case 'u':
      return longnumb(zitsleng(x));
    default:
      return atomcstr("Z");
  }
}

Node& cmpr(Node& out, Node& app) {
  // The structural order reads any value, a number whose digits are not
  // all truth atoms included.
  CallArgs<2> args(app);
  return callgive(out, longnumb(nodecmpr(args.take(0), args.take(1))));
}

Node& diff(Node& out, Node& app) { return relate(out, app, kinddiff, "H"); }

Node& gteq(Node& out, Node& app) { return relate(out, app, kindgteq, nullptr); }

Node& less(Node& out, Node& app) {
  CallArgs<2> args(app);
  int64_t a, b;
  if (hintword(args[0].rec, a) && hintword(args[1].rec, b)) {
    // Two small integers: the order of the kind's own comparison, with the
    // node information computed as the kind test computes it.
    inforec(args[0].rec);
    inforec(args[1].rec);
    if (!infodata(args[0].rec) && !infodata(args[1].rec)) return callbool(out, a < b);
  }
  if (numbsick(args[0]) || numbsick(args[1])) return callatom(out, "Z");
  return kindless(out, args.take(0), args.take(1));
}

Node& rank(Node& out, Node& app) {
  CallArgs<1> args(app);
  return callgive(out, valurank(args[0]));
}

Node& raws(Node& out, Node& app) {
  CallArgs<2> args(app);
  return callbool(out, args[0].rec == args[1].rec);
}

Node& same(Node& out, Node& app) { return relate(out, app, kindsame, "K"); }

Node& tern(Node& out, Node& app) {
  CallArgs<1> args(app);
  return callgive(out, nodeshare(args.take(0)));
}

int difftruth(NodeRec* const* args) {
  int64_t a, b;
  if (args[0] == args[1]) return 0;
  return fastwords(args, a, b) ? a != b : -1;
}

int gteqtruth(NodeRec* const* args) {
  int64_t a, b;
  return fastwords(args, a, b) ? a >= b : -1;
}

int lesstruth(NodeRec* const* args) {
  int64_t a, b;
  return fastwords(args, a, b) ? a < b : -1;
}

int sametruth(NodeRec* const* args) {
  int64_t a, b;
  if (args[0] == args[1]) return 1;
  return fastwords(args, a, b) ? a == b : -1;
}

NodeRec* difffast(NodeRec* const* args) { return fasttruth(difftruth(args)); }
NodeRec* gteqfast(NodeRec* const* args) { return fasttruth(gteqtruth(args)); }
NodeRec* lessfast(NodeRec* const* args) { return fasttruth(lesstruth(args)); }
NodeRec* samefast(NodeRec* const* args) { return fasttruth(sametruth(args)); }

Node& type(Node& out, Node& app) {
  // The kind of a list is told by its first cell, however ill-formed the
  // rest of its numeral.
  CallArgs<1> args(app);
  return callgive(out, nodeshare(atomcstr(kindtag(valukind(args[0])))));
}
