/*
 * Takes apart texts and tree-form values for the built-ins leaf, left and rght. Each entry first
 * asks datatest whether its argument is a text and, if so, works through zitshalf. Otherwise
 * treebody strips the ((V (X J)) r) wrapper and the entry reads the body r. Any other shape
 * answers "Z".
 */
#include "builtins/shapes.h"

#include "builtins/callargs.h"
#include "values/texts.h"

namespace {

// left (first) or rght (!first) of a text or a tree.
Node halfof(const Node& x, bool first) {
  if (datatest(x)) return zitshalf(x, first);
  const NodeRec* body = treebody(x.rec);
  const NodeRec *a = nullptr, *b = nullptr;
  // The empty body "K" is an atom, so cellparts fails and left or rght of an empty tree is "Z".
  if (!body || !cellparts(body, a, b)) return atomcstr("Z");
  const NodeRec* part = first ? a : b;
  if (!callroom(part)) return atomcstr("Z");
  // Rewraps the chosen part as ((V (X J)) part), so leaf, left and rght apply to it again.
  return applmake(applmake(atomcstr("V"), applmake(atomcstr("X"), atomcstr("J"))), nodehold(const_cast<NodeRec*>(part)));
}

}  // namespace

const NodeRec* treebody(const NodeRec* x) {
  if (atomtest(x)) return nullptr;
  const NodeRec* head = leftrec(x);
  if (atomtest(head) || !atombegins(leftrec(head), 'V')) return nullptr;
  const NodeRec* tag = rghtrec(head);
  if (atomtest(tag) || !atombegins(leftrec(tag), 'X') || !atombegins(rghtrec(tag), 'J')) return nullptr;
  return rghtrec(x);
}

Node zitshalf(const Node& t, bool first) {
  if (braknull(t)) return atomcstr("Z");
  // A joined text's parts are its halves, shared.
  if (!atomtest(t.rec)) return callkeep(first ? leftrec(t.rec) : rghtrec(t.rec));
  // An atom text is split by brakinit or braklast.
  return first ? brakinit(t) : braklast(t);
}

Node& leaf(Node& out, Node& app) {
  CallArgs<1> args(app);
  const Node& x = args[0];
  if (datatest(x)) return callbool(out, braknull(x));
  const NodeRec* body = treebody(x.rec);
  if (!body) return callatom(out, "Z");
  // Any body other than an atom beginning with K, a cell included, answers false.
  return callbool(out, atombegins(body, 'K'));
}

Node& left(Node& out, Node& app) {
  CallArgs<1> args(app);
  return callgive(out, halfof(args[0], true));
}

Node& rght(Node& out, Node& app) {
  CallArgs<1> args(app);
  return callgive(out, halfof(args[0], false));
}
