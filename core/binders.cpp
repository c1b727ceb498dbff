#include "core/binders.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/namelist.h"
#include "core/rebuild.h"
#include "core/terms.h"
#include "foundation/workstack.h"
#include "foundation/names.h"

namespace {

bool goodbinder(const NodeRec* a) { return atomtest(a) && namegood(atomtext(nodehold(const_cast<NodeRec*>(a)))); }

// Binder names counted by name and looked up by a view of an atom's bytes,
// without a string made for each look-up.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ScopeCounts = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

}  // namespace

BinderLists namesbinders(Node term) {
  BinderLists lists{listnull(), listnull()};
  WorkStack<NodeRec*> work;
  work.push(term.rec);
  while (!work.empty()) {
    NodeRec* e = work.pop();
    if (atomtest(e)) continue;
    NodeRec* f = leftrec(e);
    NodeRec* x = rghtrec(e);
    if (atomtest(f) && atomtest(x) && (atombyts(f)[0] == '{' || atombyts(f)[0] == '\\')) {
      const unsigned char* p = atombyts(x);
      bool letter = letterbyte(p[0]) && p[1] == 0;
      Node& list = letter ? lists.bound : lists.out;
      list = listadd(std::move(list), atomfrom(atomtext(nodehold(x))));
      continue;
    }
    work.push(x);
    work.push(f);
  }
  return lists;
}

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

Node namesout(Node term) { return namesbinders(std::move(term)).out; }

Node namesbind(Node term) { return namesbinders(std::move(term)).bound; }

Node namesfree(Node term) {
  // One walk in which the binders in scope are counted by name: an atom is
  // free where no binder of its text is in scope. Each name is kept at its
  // first free occurrence and the list is made once at the end, rather than
  // a list for every subterm merged on the way up.
  struct Step {
    NodeRec* r;
    enum { visit, bind, leave } act;
  };
  ScopeCounts bound;                           // only names in scope
  std::vector<std::string> scope;              // innermost last
  std::unordered_set<std::string_view> seen;   // views into term's atoms
  std::vector<NodeRec*> heads;
  WorkStack<Step> work;
  work.push({term.rec, Step::visit});
  while (!work.empty()) {
    Step s = work.pop();
    NodeRec* e = s.r;
    if (s.act == Step::bind) {
      Text name = namenorm(atomtext(nodehold(e)));
      scope.emplace_back(reinterpret_cast<const char*>(textdata(name)), static_cast<size_t>(textleng(name)));
      ++bound[scope.back()];
      continue;
    }
    if (s.act == Step::leave) {
      auto at = bound.find(scope.back());
      if (--at->second == 0) bound.erase(at);
      scope.pop_back();
      continue;
    }
    if (atomtest(e)) {
      const unsigned char* b = atombyts(e);
      int64_t n = atomsizerec(e);
      if (b[0] == '{' || b[0] == '\\' || !namebytes(b, n)) continue;
      std::string_view name(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
      if (!bound.empty() && bound.contains(name)) continue;
      if (seen.insert(name).second) heads.push_back(e);
      continue;
    }
    // A lambda form binds in its body, a brace form in its body but not in
    // its value part, which is walked first.
    switch (formrec(e)) {
      case 'u':
        work.push({nullptr, Step::leave});
        work.push({rghtrec(e), Step::visit});
        work.push({rghtrec(leftrec(e)), Step::bind});
        break;
      case 'i':
        work.push({nullptr, Step::leave});
        work.push({rghtrec(e), Step::visit});
        work.push({rghtrec(leftrec(leftrec(e))), Step::bind});
        work.push({rghtrec(leftrec(e)), Step::visit});
        break;
      default:
        work.push({rghtrec(e), Step::visit});
        work.push({leftrec(e), Step::visit});
    }
  }
  return listfrom(heads);
}
