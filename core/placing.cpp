/*
 * Renames one variable across a term with termrebuild: open either answers an atom directly, as
 * the letter atom when its text equals name, or splits a pair into its form parts; join
 * reassembles each pair, rebuilding the binder child of 'i' and 'u' forms through binder.
 */
#include "core/placing.h"

#include <utility>

#include "core/rebuild.h"
#include "core/terms.h"
#include "foundation/names.h"

Node placevar(Node term, Text name, unsigned char letter) {
  MUST(letterbyte(letter));
  namemust(name);
  // A one-byte C string with its terminator, so atomcstr can make the letter atom.
  const char one[2] = {static_cast<char>(letter), 0};

  // The new binder: the letter when the binder names the name, else the
  // binder's normalised name.
  auto binder = [&](NodeRec* a) {
    Text norm = namenorm(atomtext(nodehold(a)));
    // The binder is compared after normalising, while plain atoms are compared as spelled.
    return textsame(norm, name) ? atomcstr(one) : atomfrom(std::move(norm));
  };

  auto open = [&](NodeRec* e, TermParts& p) -> Node {
    if (atomtest(e)) return textsame(atomtext(nodehold(e)), name) ? atomcstr(one) : nodehold(e);
    p = formparts(e);
    return nodenone();
  };
  auto join = [&](NodeRec* e, Node first, Node second) -> Node {
    switch (formrec(e)) {
      case 'i': {
        NodeRec* head = leftrec(leftrec(e));
        return applmake(applmake(applmake(nodehold(leftrec(head)), binder(rghtrec(head))), std::move(first)),
                        std::move(second));
      }
      case 'u': {
        NodeRec* head = leftrec(e);
        return applmake(applmake(nodehold(leftrec(head)), binder(rghtrec(head))), std::move(first));
      }
      default:
        return applmake(std::move(first), std::move(second));
    }
  };
  return termrebuild(term.rec, open, join);
}
