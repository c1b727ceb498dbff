#include "core/binders.h"

#include <gtest/gtest.h>

#include "tests/core/evalkit.h"

namespace {

std::string dump(const Node& n) { return termdump(n); }

Node lambda(Node binder, Node body) { return applmake(applmake(atomcstr("\\"), std::move(binder)), std::move(body)); }
Node brace(Node binder, Node value, Node body) {
  return applthree(atomcstr("{"), std::move(binder), std::move(value), std::move(body));
}

TEST(Binders, BadBindFindsTheFirstBadBinderOutermostFirst) {
  EXPECT_EQ(dump(badbind(lambda(atomcstr("x"), atomcstr("x")))), "");
  Node foo = lambda(atomcstr("Foo"), atomcstr("x"));
  EXPECT_EQ(badbind(foo).rec, foo.rec);
  Node twelve = lambda(atomcstr("12"), atomcstr("x"));
  EXPECT_EQ(badbind(applmake(atomcstr("K"), twelve)).rec, twelve.rec);
  // A brace's value is searched before its body.
  Node first = lambda(atomcstr("A1"), atomcstr("q"));
  Node later = lambda(atomcstr("B1"), atomcstr("q"));
  Node b = brace(atomcstr("v"), first, later);
  EXPECT_EQ(badbind(b).rec, first.rec);
  // A bad brace binder, a pair binder and an operator binder.
  Node bad = brace(atomcstr("Foo"), atomcstr("1"), atomcstr("2"));
  EXPECT_EQ(badbind(applmake(atomcstr("f"), bad)).rec, bad.rec);
  Node pair = lambda(applmake(atomcstr("p"), atomcstr("q")), atomcstr("p"));
  EXPECT_EQ(badbind(pair).rec, pair.rec);
  EXPECT_EQ(dump(badbind(lambda(atomcstr("[+]"), atomcstr("x")))), "");
  // A lambda's binder is tested but not searched; the body is.
  Node inner = lambda(atomcstr("1"), atomcstr("y"));
  EXPECT_EQ(badbind(lambda(atomcstr("x"), inner)).rec, inner.rec);
  // Left parts before right parts.
  Node l = lambda(atomcstr("L1"), atomcstr("y"));
  Node r = lambda(atomcstr("R1"), atomcstr("y"));
  EXPECT_EQ(badbind(appltwo(atomcstr("f"), l, r)).rec, l.rec);
}

TEST(Binders, BinderNames) {
  Node t = lambda(atomcstr("count"), lambda(atomcstr("x"), atomcstr("count")));
  EXPECT_EQ(dump(namesout(t)), "(count ())");
  EXPECT_EQ(dump(namesbind(t)), "(x ())");
  Node u = brace(atomcstr("tmp"), lambda(atomcstr("b"), atomcstr("1")), lambda(atomcstr("[+]"), atomcstr("a")));
  EXPECT_EQ(dump(namesout(u)), "([+] (tmp ()))");
  EXPECT_EQ(dump(namesbind(u)), "(b ())");
  EXPECT_EQ(dump(namesout(atomcstr("x"))), "()");
  EXPECT_EQ(dump(namesbind(lambda(atomcstr("x"), lambda(atomcstr("x"), atomcstr("y"))))), "(x ())");
}

TEST(Binders, FreeNames) {
  evalsetup();
  EXPECT_EQ(dump(namesfree(termread("x\\f x y"))), "(f (y ()))");
  // The value of a brace is outside its binder's scope.
  EXPECT_EQ(dump(namesfree(brace(atomcstr("a"), atomcstr("a"), atomcstr("a")))), "(a ())");
  EXPECT_EQ(dump(namesfree(brace(atomcstr("a"), atomcstr("b"), termread("a c")))), "(b (c ()))");
  for (const char* text : {"[abc]", "12", "0012"}) EXPECT_EQ(dump(namesfree(termread(text))), "()") << text;
  EXPECT_EQ(dump(namesfree(atomcstr("()"))), "()");
  EXPECT_EQ(dump(namesfree(atomvoid())), "()");
  EXPECT_EQ(dump(namesfree(atomcstr("K"))), "(K ())");
  EXPECT_EQ(dump(namesfree(termread("a+b*K"))), "(* (+ (K (a (b ())))))");
  // A bracketed operator binder binds the operator.
  EXPECT_EQ(dump(namesfree(lambda(atomcstr("[+]"), termread("a+1")))), "(a ())");
  // The backslash and "{" atoms themselves are not names here.
  EXPECT_EQ(dump(namesfree(atomcstr("{"))), "()");
  // A binder's scope ends with its body, and an inner binder of the same
  // name leaves the outer one in force when it ends.
  struct Case {
    Node term;
    const char* names;
  } scopes[] = {
      {applmake(lambda(atomcstr("x"), atomcstr("x")), atomcstr("x")), "(x ())"},
      {lambda(atomcstr("x"), applmake(lambda(atomcstr("x"), atomcstr("x")), atomcstr("x"))), "()"},
      {applmake(brace(atomcstr("a"), atomcstr("1"), atomcstr("a")), atomcstr("a")), "(a ())"},
      {brace(atomcstr("a"), atomcstr("1"), applmake(lambda(atomcstr("a"), atomcstr("a")), atomcstr("a"))), "()"},
      {applmake(lambda(atomcstr("[+]"), termread("a+1")), termread("b+1")), "(+ (a (b ())))"},
  };
  for (Case& c : scopes) EXPECT_EQ(dump(namesfree(c.term)), c.names) << dump(c.term);
}

TEST(Binders, DeepTermsWithoutNativeRecursion) {
  Node t = atomcstr("z");
  for (int i = 0; i < 300000; ++i) t = lambda(atomcstr(i % 2 ? "y" : "x"), applmake(atomcstr("f"), t));
  EXPECT_EQ(dump(badbind(t)), "");
  EXPECT_EQ(dump(namesbind(t)), "(x (y ()))");
  EXPECT_EQ(dump(namesout(t)), "()");
  EXPECT_EQ(dump(namesfree(t)), "(f (z ()))");
  Node l = atomcstr("q");
  for (int i = 0; i < 300000; ++i) l = applmake(l, atomcstr("r"));
  EXPECT_EQ(dump(namesfree(l)), "(q (r ()))");
}

}  // namespace
