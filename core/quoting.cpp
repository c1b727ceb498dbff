#include "core/quoting.h"

#include <utility>

#include "core/binders.h"
#include "core/machine.h"
#include "core/rebuild.h"
#include "foundation/names.h"
#include "foundation/progtext.h"
#include "values/encoders.h"
#include "values/nodeinfo.h"
#include "values/printer.h"

namespace {

// Rebuilds term bottom-up: every atom is shared, every pair is rebuilt from
// its rebuilt children and handed to fix(original pair, rebuilt pair), whose
// answer takes its place. rightfirst: the right child is rebuilt before the
// left one.
template <class Fix>
Node rebuild(const Node& term, bool rightfirst, Fix fix) {
  auto open = [rightfirst](NodeRec* r, TermParts& p) -> Node {
    if (atomtest(r)) return nodehold(r);
    p.part[0] = rightfirst ? rghtrec(r) : leftrec(r);
    p.part[1] = rightfirst ? leftrec(r) : rghtrec(r);
    p.count = 2;
    return nodenone();
  };
  auto join = [rightfirst, &fix](NodeRec* r, Node first, Node second) -> Node {
    Node pair = rightfirst ? applmake(std::move(second), std::move(first)) : applmake(std::move(first), std::move(second));
    return fix(r, std::move(pair));
  };
  return termrebuild(term.rec, open, join);
}

bool namepair(const NodeRec* r) {
  if (atomtest(r)) return false;
  const NodeRec* a = leftrec(r);
  const NodeRec* b = rghtrec(r);
  return atomtest(a) && atomtest(b) && namegood(atomtext(nodehold(const_cast<NodeRec*>(a)))) &&
         namegood(atomtext(nodehold(const_cast<NodeRec*>(b))));
}

// (({ binder) value) body).
Node bracemake(Node binder, Node value, Node body) { return applthree(atomcstr("{"), std::move(binder), std::move(value), std::move(body)); }

Node braceone(const NodeRec*, Node pair) {
  // ((({ B) v) c) with B = (a b), two names.
  const NodeRec* r = pair.rec;
  const NodeRec* fb = leftrec(r);
  if (atomtest(fb)) return pair;
  const NodeRec* fa = leftrec(fb);
  if (atomtest(fa)) return pair;
  const NodeRec* brace = leftrec(fa);
  if (!atomtest(brace) || atombyts(brace)[0] != '{' || atombyts(brace)[1] != 0) return pair;
  if (!namepair(rghtrec(fa))) return pair;
  Node binder = nodehold(rghtrec(fa));
  Node a = nodeleft(binder), b = noderght(binder);
  Node value = nodehold(rghtrec(fb));
  Node body = nodehold(rghtrec(r));
  Text bname = namenorm(atomtext(b));
  Node second = bracemake(b, applone(atomfrom(bname), atomcstr("H")), std::move(body));
  Node first = bracemake(a, applone(atomfrom(bname), atomcstr("K")), std::move(second));
  return bracemake(b, std::move(value), std::move(first));
}

// Whether a free name of term is a key of map.
bool namesin(const Node& term, const NodeMap& map) {
  for (Node list = namesfree(term); pairtest(list); list = noderght(list))
    if (mapfind(map, atomtext(nodeleft(list)))) return true;
  return false;
}

bool backquote(const NodeRec* r) { return atomtest(r) && atombyts(r)[0] == '`'; }

// Text atom "[" t "]".
Node bracketed(Text t) { return atomfrom(textjoin(textcstr("["), textjoin(t, textcstr("]")))); }

}  // namespace

Node braceform(Node term) { return rebuild(term, false, braceone); }

unsigned formsheld(const Node& term) {
  unsigned held = 0;
  WorkStack<const NodeRec*> work;
  work.push(term.rec);
  while (!work.empty()) {
    const NodeRec* e = work.pop();
    if (!atomtest(e)) {
      work.push(rghtrec(e));
      work.push(leftrec(e));
      continue;
    }
    if (braceatom(e)) held |= formbrace;
    if (backquote(e)) held |= formquote;
    if (held == (formbrace | formquote)) break;
  }
  return held;
}

Node quotemark() { return appltwo(atomcstr("\\"), atomcstr("a"), atomcstr("a")); }

Node quotwrap(Text name, Node term, const Node& mark, const NodeMap* open) {
  return rebuild(term, true, [&](const NodeRec* orig, Node pair) -> Node {
    const NodeRec* f = leftrec(pair.rec);
    if (!backquote(f)) return pair;
    Node y = noderght(pair);
    // A name of open has no entry yet, and the class cache may not meet it.
    bool closed = !(open && namesin(y, *open));
    if (closed) {
      nodeinfo(y);
      closed = nodeleng(y.rec) == 0 && atomchar(y) != 'U';
    }
    if (closed) return applone(nodecopy(mark), std::move(y));
    Node line = longnumb(static_cast<int64_t>(nodeleng(f)));
    Node tag = bracketed(name);
    Node text = bracketed(nodeshow(nodehold(rghtrec(orig))));
    return applmake(applthree(atomcstr("U"), std::move(line), std::move(tag), std::move(text)), std::move(y));
  });
}

Node quoteval(Node term, const Node& mark, Fault& fault, int64_t* steps) {
  Node given = term;
  Node out = rebuild(term, false, [&](const NodeRec* orig, Node pair) -> Node {
    // The mark itself is rebuilt like any pair: it is known by the original.
    if (!faultgood(fault) || leftrec(orig) != mark.rec) return pair;
    Node v = nodenone();
    if (!steps) {
      evalterm(v, noderght(pair));
    } else if (!evalsome(v, noderght(pair), *steps)) {
      fault = faultbound();
      return pair;
    }
    Fault said = valufault(v);
    if (!faultgood(said)) {
      fault = std::move(said);
      return pair;
    }
    return v;
  });
  if (!faultgood(fault)) return given;
  return out;
}

Node quotform(Text name, Node term, Fault& fault) {
  Node mark = quotemark();
  return quoteval(quotwrap(std::move(name), std::move(term), mark), mark, fault);
}

Fault valufault(const Node& v) {
  Fault fault = faultmake();
  if (atomtest(v.rec)) {
    unsigned char c = atombyts(v.rec)[0];
    Text rest = texttail(atomtext(v), c ? 1 : 0);
    if (c == ')') {
      fault.message = textjoin(cstrjoin("Cycle detected on function ", rest), textcstr("."));
      fault.kind = textcstr("cycle");
      fault.where = cliptext(rest);
    } else if (c == ']' && textleng(rest) > 0 && textdata(rest)[0] != '[') {
      // A name reached while it was not defined (a fault value applied to a
      // further argument leaves "]" and a text instead: an ordinary value).
      fault.message = textjoin(cstrjoin("Alive function TOP references undefined ", rest), textcstr("."));
      fault.kind = textcstr("alive");
      fault.where = cliptext(textcstr("TOP"));
      fault.name = cliptext(rest);
    }
    return fault;
  }
  const NodeRec* f = leftrec(v.rec);
  const NodeRec* t = rghtrec(v.rec);
  if (atomtest(f) && atombyts(f)[0] == ']' && atomtest(t) && atombyts(t)[0] == '[') return faultread(atomtext(nodehold(const_cast<NodeRec*>(t))));
  return fault;
}
