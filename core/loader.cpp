#include "core/loader.h"

#include <utility>

#include "core/brackets.h"
#include "core/reader.h"
#include "core/registry.h"
#include "core/tables.h"
#include "core/terms.h"
#include "foundation/celllist.h"
#include "foundation/must.h"
#include "foundation/names.h"
#include "foundation/progtext.h"
#include "foundation/workstack.h"
#include "values/encoders.h"

namespace {

bool blank(unsigned char c) { return c == ' ' || c == '\n'; }

// The index in the raw text of the byte at folded index f, or of the first
// non-blank byte after it. Folding only drops or replaces blanks, so the
// k-th non-blank byte of the folded text is the k-th non-blank byte of the
// raw one.
int64_t rawindex(const Text& raw, const Text& folded, int64_t f) {
  const unsigned char* s = textdata(folded);
  int64_t k = 0;
  for (int64_t i = 0; i < f; ++i) k += !blank(s[i]);
  const unsigned char* r = textdata(raw);
  for (int64_t i = 0; i < textleng(raw); ++i) {
    if (blank(r[i])) continue;
    if (k-- == 0) return i;
  }
  return textleng(raw);
}

// A built-in's wrapper: n nested lambda forms over "a", "b", ... (the
// outermost binds "a") around the atom "Z"; its class is the arity.
Node wrapper(int n) {
  Node term = atomcstr("Z");
  for (int k = n - 1; k >= 0; --k) term = appltwo(atomcstr("\\"), atommust(textchar(static_cast<unsigned char>('a' + k))), std::move(term));
  return term;
}

}  // namespace

IntSet holelines(const Text& text) {
  IntSet holes;
  int64_t depth = 0, line = 1;
  const unsigned char* s = textdata(text);
  for (int64_t i = 0; i < textleng(text); ++i) {
    unsigned char c = s[i];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (c == '\n') ++line;
    if (c == '`' && depth == 0) intsetput(holes, line);
  }
  return holes;
}

void numbholes(Node term, IntSet& holes) {
  // Left part before right part, with a stack of its own: terms can be
  // deeper than the native stack.
  WorkStack<NodeRec*> stack;
  stack.push(term.rec);
  while (!stack.empty()) {
    NodeRec* r = stack.pop();
    if (!atomtest(r)) {
      stack.push(rghtrec(r));
      stack.push(leftrec(r));
      continue;
    }
    if (atombyts(r)[0] != '`') continue;
    MUST(holes.root != nullptr);
    IntSetNode* least = treefrst(holes);
    nodesetleng(r, static_cast<uint64_t>(least->elem));
    intseterase(holes, least);
  }
}

bool piecenext(CellList& tops, const Text& folded, IntSet& holes, ProgPiece& piece) {
  while (!cellnone(tops)) {
    int64_t comma = static_cast<int64_t>(cellhead(tops));
    Node term = readexpr(splitrest(tops, folded));
    numbholes(term, holes);
    // A definition reads as ((\ binder) body).
    if (!pairtest(term)) continue;
    Node form = nodeleft(term);
    if (!pairtest(form)) continue;
    Node lambda = nodeleft(form);
    if (pairtest(lambda) || !textsame(atomtext(lambda), textcstr("\\"))) continue;
    Node binder = noderght(form);
    bool constant = pairtest(binder);
    Text name;
    if (constant) {
      // name() reads as (name }): the empty call list.
      Node list = noderght(binder);
      if (pairtest(list) || atomchar(list) != '}') continue;
      name = atomtext(nodeleft(binder));
    } else {
      name = atomtext(binder);
    }
    if (!namegood(name)) continue;
    piece = ProgPiece{namenorm(std::move(name)), constant, noderght(term), comma};
    return true;
  }
  return false;
}

int64_t piecewhere(const Text& raw, const Text& folded, int64_t comma) {
  int64_t at = comma + 1;
  while (at < textleng(folded) && blank(textdata(folded)[at])) ++at;
  return rawindex(raw, folded, at);
}

bool piecelower(const Text& name) { return textleng(name) == 1 && letterbyte(textdata(name)[0]); }

Fault piecefault(const char* kind, const char* before, const Text& name, const char* after, int64_t where) {
  Fault fault = faultmake();
  fault.message = textjoin(cstrjoin(before, name), textcstr(after));
  fault.kind = textcstr(kind);
  fault.where = codename(where);
  fault.name = cliptext(name);
  return fault;
}

Fault progload(int64_t offset, Text text) {
  Fault fault = faultmake();
  int64_t position = 0;
  if (!nestpass(text, offset, fault, position)) return fault;

  NodeMap& defs = deftable();
  BuiltinTable& registry = builtintable();
  for (BuiltinNode* b = treefrst(registry); b; b = treesucc(b)) mapnodeput(defs, b->elem.key) = wrapper(b->elem.value.arity);

  IntSet holes = holelines(text);
  Text folded = foldspace(text);
  CellList tops = findtops(folded, ",");

  Node main = readexpr(splithead(tops, folded));
  mapnodeput(defs, textempty()) = main;
  numbholes(main, holes);

  for (ProgPiece piece; piecenext(tops, folded, holes, piece);) {
    const Text& name = piece.name;
    if (piecelower(name)) return piecefault("lower", "Single lowercase letters (", name, ") cannot be defined as global variables.", offset + piecewhere(text, folded, piece.comma));
    if (textsame(name, textcstr("\\")) || textsame(name, textcstr("{")) || builtinfind(registry, name))
      return piecefault("built", "Built in function [", name, "] cannot be re-defined.", offset + piecewhere(text, folded, piece.comma));
    if (piece.constant) {
      mapnodeput(defs, name) = applmake(atomcstr("I"), std::move(piece.body));
      setstrput(nomemo(), name);
    } else {
      mapnodeput(defs, name) = std::move(piece.body);
      if (TextSetNode* old = setstrfind(nomemo(), name)) setstrerase(nomemo(), old);
    }
  }
  MUST(holes.root == nullptr);
  return fault;
}
