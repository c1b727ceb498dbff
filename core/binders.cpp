#include "core/binders.h"

#include <utility>

#include "core/namelist.h"
#include "core/rebuild.h"
#include "core/terms.h"
#include "foundation/workstack.h"
#include "foundation/names.h"

namespace {

bool goodbinder(const NodeRec* a) { return atomtest(a) && namegood(atomtext(nodehold(const_cast<NodeRec*>(a)))); }

// The name a binder binds, as a new atom of its normalised text.
Node bindname(const NodeRec* a) { return atomfrom(namenorm(atomtext(nodehold(const_cast<NodeRec*>(a))))); }

// The binders of namesout (long = true) or namesbind (long = false).
Node binderlist(Node term, bool longnames) {
  Node list = listnull();
  WorkStack<NodeRec*> work;
  work.push(term.rec);
  while (!work.empty()) {
    NodeRec* e = work.pop();
    if (atomtest(e)) continue;
    NodeRec* f = leftrec(e);
    NodeRec* x = rghtrec(e);
    if (atomtest(f) && atomtest(x) && (atombyts(f)[0] == '{' || atombyts(f)[0] == '\\')) {
      const unsigned char* p = atombyts(x);
      bool letter = p[0] >= 'a' && p[0] <= 'z' && p[1] == 0;
      if (letter != longnames) list = listadd(std::move(list), atomfrom(atomtext(nodehold(x))));
      continue;
    }
    work.push(x);
    work.push(f);
  }
  return list;
}

}  // namespace

Node badbind(Node term) {
  WorkStack<NodeRec*> work;  // searched last in, first out: left parts pushed last
  work.push(term.rec);
  while (!work.empty()) {
    NodeRec* e = work.pop();
    if (atomtest(e)) continue;
    NodeRec* f = leftrec(e);
    NodeRec* x = rghtrec(e);
    if (atomtest(f)) {
      work.push(x);
      continue;
    }
    NodeRec* h = leftrec(f);
    NodeRec* a = rghtrec(f);
    if (atomtest(h)) {
      if (slashatom(h)) {
        // A lambda: its binder is tested, not searched.
        if (!goodbinder(a)) return nodehold(e);
        work.push(x);
      } else {
        work.push(x);
        work.push(a);
      }
      continue;
    }
    if (braceatom(leftrec(h))) {
      if (!goodbinder(rghtrec(h))) return nodehold(e);
      work.push(x);
      work.push(a);
      continue;
    }
    work.push(x);
    work.push(f);
  }
  return atomvoid();
}

Node namesout(Node term) { return binderlist(std::move(term), true); }

Node namesbind(Node term) { return binderlist(std::move(term), false); }

Node namesfree(Node term) {
  // Each subterm's list: a name atom its own, a pair the merge of its
  // parts', less what a lambda or a brace binds in its body.
  auto open = [](NodeRec* e, TermParts& p) -> Node {
    if (atomtest(e)) {
      unsigned char c = atombyts(e)[0];
      bool listed = c != '{' && c != '\\' && namebytes(atombyts(e), atomsizerec(e));
      return listed ? listone(nodehold(e)) : listnull();
    }
    p = formparts(e);
    return nodenone();
  };
  auto join = [](NodeRec* e, Node first, Node second) -> Node {
    switch (formrec(e)) {
      case 'u':
        return listcut(std::move(first), bindname(rghtrec(leftrec(e))));
      case 'i':
        return listmerg(std::move(first), listcut(std::move(second), bindname(rghtrec(leftrec(leftrec(e))))));
      default:
        return listmerg(std::move(first), std::move(second));
    }
  };
  return termrebuild(term.rec, open, join);
}
