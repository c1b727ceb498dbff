// The post-order rebuild of a term, the one walk behind every pass that
// makes a new term (or a value per subterm) from an old one, children
// before parents: the checker's brace and backquote rewrites and placing a
// binder on a letter.
//
// The walk runs on work stacks, never natively recursing in the depth of
// the term, and every node made so far is held by an owner, so that an
// exception on the way leaks nothing.
#pragma once

#include "core/terms.h"
#include "foundation/workstack.h"
#include "values/node.h"

// A stack of owned node references: what is pushed is taken over, what is
// popped is handed to the caller, and whatever is left is released with
// the stack.
class NodeStack {
 public:
  NodeStack() = default;
  NodeStack(const NodeStack&) = delete;
  NodeStack& operator=(const NodeStack&) = delete;
  ~NodeStack() {
    while (!items.empty()) nodefree(items.pop());
  }

  void push(Node n) {
    items.push(n.rec);  // first, so that a failed growth leaves n the owner
    n.rec = nullptr;
  }
  Node pop() { return nodetake(items.pop()); }
  bool empty() const { return items.empty(); }

 private:
  WorkStack<NodeRec*> items;
};

// What a node is made from: up to two subterms, rebuilt in this order.
struct TermParts {
  NodeRec* part[2];
  int count = 0;
};

// The parts of the pair e that a pass over binding forms rebuilds: the body
// of a lambda form ((\ a) b); the value part and the body of a brace form
// ((({ a) b) c), in that order; both children of any other pair. The binder
// itself is the pass's own business.
inline TermParts formparts(const NodeRec* e) {
  switch (formrec(e)) {
    case 'u':
      return {{rghtrec(e), nullptr}, 1};
    case 'i':
      return {{rghtrec(leftrec(e)), rghtrec(e)}, 2};
    default:
      return {{leftrec(e), rghtrec(e)}, 2};
  }
}

// Rebuilds the term at root (borrowed; the caller keeps it alive). Each node
// r is first handed to open(r, parts), which either answers r's new node at
// once, leaving parts empty (an atom always; a pair it settles without
// looking inside), or names in parts the subterms to rebuild first and
// answers nodenone(). Those are rebuilt, each completely before the next,
// and join(r, first, second) then makes r's new node from their new nodes
// (second holds nothing when r named one part). Answers the new root.
template <class Open, class Join>
Node termrebuild(NodeRec* root, Open open, Join join) {
  struct Step {
    NodeRec* r;
    int parts;  // -1: to open; else join r from that many results
  };
  WorkStack<Step> work;
  NodeStack done;
  work.push({root, -1});
  while (!work.empty()) {
    Step s = work.pop();
    if (s.parts < 0) {
      TermParts p;
      Node made = open(s.r, p);
      if (p.count == 0) {
        done.push(static_cast<Node&&>(made));
        continue;
      }
      work.push({s.r, p.count});
      for (int i = p.count; i-- > 0;) work.push({p.part[i], -1});
      continue;
    }
    Node second = s.parts == 2 ? done.pop() : nodenone();
    Node first = done.pop();
    done.push(join(s.r, static_cast<Node&&>(first), static_cast<Node&&>(second)));
  }
  return done.pop();
}
