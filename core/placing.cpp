#include "core/placing.h"

#include <utility>

#include "core/terms.h"
#include "foundation/workstack.h"
#include "foundation/names.h"

Node placevar(Node term, Text name, unsigned char letter) {
  MUST(letter >= 'a' && letter <= 'z');
  namemust(name);
  const char one[2] = {static_cast<char>(letter), 0};

  // The new binder: the letter when the binder names the name, else the
  // binder's normalised name.
  auto binder = [&](NodeRec* a) {
    Text norm = namenorm(atomtext(nodehold(a)));
    return textsame(norm, name) ? atomcstr(one) : atomfrom(std::move(norm));
  };

  enum : uint8_t { visit, makepair, makelambda, makebrace };
  struct Step {
    NodeRec* n;
    uint8_t what;
  };
  WorkStack<Step> work;
  WorkStack<NodeRec*> done;  // each one new reference
  work.push({term.rec, visit});
  while (!work.empty()) {
    Step s = work.pop();
    NodeRec* e = s.n;
    switch (s.what) {
      case visit:
        if (atomtest(e)) {
          Node put = textsame(atomtext(nodehold(e)), name) ? atomcstr(one) : nodehold(e);
          done.push(nodegive(put));
        } else if (formrec(e) == 'i') {
          work.push({e, makebrace});
          work.push({rghtrec(e), visit});
          work.push({rghtrec(leftrec(e)), visit});
        } else if (formrec(e) == 'u') {
          work.push({e, makelambda});
          work.push({rghtrec(e), visit});
        } else {
          work.push({e, makepair});
          work.push({rghtrec(e), visit});
          work.push({leftrec(e), visit});
        }
        break;
      case makepair: {
        Node x = nodetake(done.pop());
        Node f = nodetake(done.pop());
        Node pair = applmake(std::move(f), std::move(x));
        done.push(nodegive(pair));
        break;
      }
      case makelambda: {
        Node b = nodetake(done.pop());
        NodeRec* head = leftrec(e);
        Node lambda = applmake(applmake(nodehold(leftrec(head)), binder(rghtrec(head))), std::move(b));
        done.push(nodegive(lambda));
        break;
      }
      case makebrace: {
        Node c = nodetake(done.pop());
        Node b = nodetake(done.pop());
        NodeRec* head = leftrec(leftrec(e));
        Node brace = applmake(applmake(applmake(nodehold(leftrec(head)), binder(rghtrec(head))), std::move(b)),
                              std::move(c));
        done.push(nodegive(brace));
        break;
      }
    }
  }
  return nodetake(done.pop());
}
