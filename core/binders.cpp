#include "core/binders.h"

#include <utility>

#include "core/namelist.h"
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
  enum : uint8_t { visit, joinpair, cutlambda, joinbrace };
  struct Step {
    NodeRec* n;
    uint8_t what;
  };
  WorkStack<Step> work;
  WorkStack<NodeRec*> done;  // each a new reference on a NameList
  work.push({term.rec, visit});
  while (!work.empty()) {
    Step s = work.pop();
    NodeRec* e = s.n;
    switch (s.what) {
      case visit: {
        if (atomtest(e)) {
          unsigned char c = atombyts(e)[0];
          bool listed = c != '{' && c != '\\' && nametest(atomtext(nodehold(e)));
          Node list = listed ? listone(nodehold(e)) : listnull();
          done.push(nodegive(list));
          break;
        }
        switch (formrec(e)) {
          case 'u':
            work.push({e, cutlambda});
            work.push({rghtrec(e), visit});
            break;
          case 'i':
            work.push({e, joinbrace});
            work.push({rghtrec(e), visit});
            work.push({rghtrec(leftrec(e)), visit});
            break;
          default:
            work.push({e, joinpair});
            work.push({rghtrec(e), visit});
            work.push({leftrec(e), visit});
            break;
        }
        break;
      }
      case joinpair: {
        Node x = nodetake(done.pop());
        Node f = nodetake(done.pop());
        Node both = listmerg(std::move(f), std::move(x));
        done.push(nodegive(both));
        break;
      }
      case cutlambda: {
        Node b = nodetake(done.pop());
        Node cut = listcut(std::move(b), bindname(rghtrec(leftrec(e))));
        done.push(nodegive(cut));
        break;
      }
      case joinbrace: {
        Node c = nodetake(done.pop());
        Node b = nodetake(done.pop());
        Node inner = listcut(std::move(c), bindname(rghtrec(leftrec(leftrec(e)))));
        Node both = listmerg(std::move(b), std::move(inner));
        done.push(nodegive(both));
        break;
      }
    }
  }
  return nodetake(done.pop());
}
