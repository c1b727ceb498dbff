#include "core/checker.h"

#include <utility>

#include "core/binders.h"
#include "core/layouts.h"
#include "core/namelist.h"
#include "core/placing.h"
#include "core/quoting.h"
#include "core/registry.h"
#include "core/sharing.h"
#include "core/tables.h"
#include "core/terms.h"
#include "foundation/names.h"
#include "foundation/progtext.h"
#include "values/nodeinfo.h"
#include "values/printer.h"

namespace {

Fault failwith(Text message, const char* kind, Text where, Text name) {
  Fault fault = faultmake();
  fault.message = std::move(message);
  fault.kind = textcstr(kind);
  fault.where = std::move(where);
  fault.name = std::move(name);
  return fault;
}

Text joined(const char* a, const Text& b, const char* c) { return textjoin(cstrjoin(a, b), textcstr(c)); }

// The names a NameList holds, in order.
template <class Each>
void listeach(Node list, Each each) {
  while (pairtest(list)) {
    Text name = atomtext(nodeleft(list));
    list = noderght(list);
    each(name);
  }
}

// A built-in's wrapper: n lambda forms over "a", "b", ... (the outermost
// binds "a") around the atom "Z".
Node wrapper(int n) {
  Node term = atomcstr("Z");
  for (int k = n - 1; k >= 0; --k) term = appltwo(atomcstr("\\"), atomfrom(textchar(static_cast<unsigned char>('a' + k))), std::move(term));
  return term;
}

// Whether some free name of body has no entry in DefTable.
bool namesmissing(const Node& body) {
  bool missing = false;
  listeach(namesfree(body), [&](const Text& m) { missing = missing || !mapfind(deftable(), m); });
  return missing;
}

// Takes away the definitions that use undefined names, directly or through
// other definitions.
void prunepass(const NodeMap& frees) {
  NodeMap& defs = deftable();
  TextSet gone = deadnames(frees);
  MUST(!setstrfind(gone, textempty()));

  BuiltinTable& registry = builtintable();
  bool restored = gone.root != nullptr;
  for (TextSetNode* g = treefrst(gone); g; g = treesucc(g)) {
    if (NodeMapNode* prel = mapfind(prelcopy(), g->elem)) {
      mapnodeput(defs, g->elem) = prel->elem.value;
    } else if (BuiltinNode* b = builtinfind(registry, g->elem)) {
      mapnodeput(defs, g->elem) = wrapper(b->elem.value.arity);
    } else if (NodeMapNode* d = mapfind(defs, g->elem)) {
      mapnodeerase(defs, d);
    }
  }
  // A body put back may still name an entry taken away (or one no built-in
  // fills): it goes too, until nothing changes.
  for (bool changed = restored; changed;) {
    changed = false;
    for (NodeMapNode* d = treefrst(defs); d;) {
      NodeMapNode* next = treesucc(d);
      if (namesmissing(d->elem.value)) {
        MUST(textleng(d->elem.key) != 0);
        mapnodeerase(defs, d);
        changed = true;
      }
      d = next;
    }
  }
  mapnodefree(prelcopy());
}

void sharepass() {
  NodeSet& pool = nodepool();
  nodesetfree(pool);
  for (NodeMapNode* d = treefrst(deftable()); d; d = treesucc(d)) d->elem.value = nodeshare(d->elem.value);
  // Only the normal forms stay: the set is built afresh from them, which
  // costs one pass instead of a look-up for every part erased.
  nodesetkeep(pool, donerec);
}

}  // namespace

Fault funkypass(const NodeMap& defs) {
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) {
    Node bad = badbind(d->elem.value);
    if (!pairtest(bad)) continue;
    Text shown = nodeshow(bad);
    const Text& name = d->elem.key;
    Text message = textleng(name) ? joined("Funky key in expression ", shown, textchrs(joined(" in function ", name, ".")))
                                  : joined("Funky key in expression ", shown, ".");
    return failwith(std::move(message), "funky", textleng(name) ? cliptext(name) : textempty(), clipexpr(shown));
  }
  return faultmake();
}

NodeMap freetable(const NodeMap& defs) {
  NodeMap frees;
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) mapnodeput(frees, d->elem.key) = namesfree(d->elem.value);
  return frees;
}

Fault alivepass(const NodeMap& frees, const char* undefined) {
  TextMap work;  // name waiting, to the name that referred to it
  TextSet seen;
  mapstrsslot(work, textempty()) = textcstr("nowhere");
  Fault fault = faultmake();
  while (work.root) {
    TextMapNode* first = treefrst(work);
    Text n = first->elem.key;
    Text r = first->elem.value;
    mapstrserase(work, first);
    setstrput(seen, n);
    NodeMapNode* def = mapfind(frees, n);
    if (!def) {
      // Defined outside the table: not followed further.
      if (mapfind(deftable(), n)) continue;
      Text shown = textleng(r) ? r : textcstr("TOP");
      fault = failwith(textjoin(joined("Alive function ", shown, undefined), joined("", n, ".")), "alive", cliptext(shown), cliptext(n));
      break;
    }
    listeach(def->elem.value, [&](const Text& m) {
      if (!setstrfind(seen, m)) mapstrsslot(work, m) = n;
    });
  }
  return fault;
}

TextSet deadnames(const NodeMap& frees) {
  TextMap users;  // a free name to each definition using it
  TextSet now;    // definitions using an undefined name
  for (NodeMapNode* d = treefrst(frees); d; d = treesucc(d)) {
    listeach(d->elem.value, [&](const Text& m) {
      mapstrsput(users, m, d->elem.key);
      if (!mapfind(frees, m) && !mapfind(deftable(), m)) setstrput(now, d->elem.key);
    });
  }
  TextSet gone;
  while (now.root) {
    TextSet next;
    for (TextSetNode* u = treefrst(now); u; u = treesucc(u)) setstrput(gone, u->elem);
    for (TextSetNode* u = treefrst(now); u; u = treesucc(u)) {
      TextMapNode* stop = mapbelow(users, u->elem);
      for (TextMapNode* e = mapabove(users, u->elem); e != stop; e = treesucc(e))
        if (!setstrfind(gone, e->elem.value)) setstrput(next, e->elem.value);
    }
    now = std::move(next);
  }
  return gone;
}

Fault placepass(NodeMap& defs) {
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) {
    BinderLists lists = namesbinders(d->elem.value);
    Node out = std::move(lists.out);
    Node bound = std::move(lists.bound);
    const Text& name = d->elem.key;
    if (listsize(out) + listsize(bound) > lettercount) {
      if (!textleng(name)) return failwith(textcstr("Place error."), "place", textempty(), textempty());
      return failwith(joined("Place error in function ", name, "."), "place", cliptext(name), textempty());
    }
    Node body = d->elem.value;
    listeach(out, [&](const Text& longname) {
      unsigned char c = 'a';
      while (listhas(bound, atomfrom(textchar(c)))) ++c;
      MUST(letterbyte(c));
      bound = listadd(bound, atomfrom(textchar(c)));
      body = placevar(std::move(body), namenorm(longname), c);
    });
    d->elem.value = std::move(body);
  }
  return faultmake();
}

Fault aritypass(const NodeMap& defs) {
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) {
    int count = 0;
    for (const NodeRec* t = d->elem.value.rec; formrec(t) == 'u'; t = rghtrec(t)) ++count;
    if (count > aritymost) return failwith(joined("Arity of function ", d->elem.key, " may not exceed ten."), "arity", cliptext(d->elem.key), textempty());
  }
  return faultmake();
}

Fault quotepass(NodeMap& defs, int64_t* steps, const NodeMap* open) {
  Node mark = quotemark();
  bool marked = false;
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) {
    if (!(formsheld(d->elem.value) & formquote)) continue;
    d->elem.value = quotwrap(d->elem.key, d->elem.value, mark, open);
    marked = true;
  }
  Fault fault = faultmake();
  if (!marked) return fault;
  // The evaluations keep constants' values in DefTable, and a run-time
  // loader among them may add entries: when defs is DefTable, every entry
  // is found again by its name after its evaluations.
  for (NodeMapNode* d = treefrst(defs); d && faultgood(fault);) {
    Text name = d->elem.key;
    Node body = quoteval(d->elem.value, mark, fault, steps);
    if (!faultgood(fault)) break;
    if (NodeMapNode* again = mapfind(defs, name)) again->elem.value = std::move(body);
    d = mapbelow(defs, name);
  }
  return fault;
}

Fault localpass(const NodeMap& defs) {
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) {
    const Node& body = d->elem.value;
    nodeinfo(body);
    uint32_t mask = shuttest(body) ? 0 : nodeleng(body.rec);
    if (!mask) continue;
    int i = 0;
    while (!(mask >> i & 1)) ++i;
    Text x = textchar(static_cast<unsigned char>('a' + i));
    const Text& name = d->elem.key;
    if (!textleng(name)) return failwith(joined("Local variable ", x, " unbound."), "local", textempty(), x);
    Text message = textjoin(joined("Local variable ", x, " unbound in function "), joined("", name, "."));
    return failwith(std::move(message), "local", cliptext(name), x);
  }
  return faultmake();
}

void braceall(NodeMap& defs) {
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d))
    if (formsheld(d->elem.value) & formbrace) d->elem.value = braceform(d->elem.value);
}

Fault lintpass(int64_t* steps) {
  // Nodes shared by an earlier program carry classes read from its
  // definitions; nothing of this check may meet them.
  nodesetfree(nodepool());
  NodeMap& defs = deftable();
  mapnodeput(defs, textcstr("_")) = atomfrom(typetext());
  braceall(defs);
  Fault fault = funkypass(defs);
  if (!faultgood(fault)) return fault;
  {
    // Both the reachability and the pruning read every body's free names.
    NodeMap frees = freetable(defs);
    fault = alivepass(frees, " references undefined ");
    if (!faultgood(fault)) return fault;
    prunepass(frees);
  }
  fault = placepass(defs);
  if (!faultgood(fault)) return fault;
  fault = aritypass(defs);
  if (!faultgood(fault)) return fault;
  fault = quotepass(defs, steps, nullptr);
  if (!faultgood(fault)) return fault;
  sharepass();
  fault = localpass(defs);
  if (!faultgood(fault)) return fault;
  for (NodeMapNode* d = treefrst(defs); d; d = treesucc(d)) nodeinfo(d->elem.value);
  return faultmake();
}
