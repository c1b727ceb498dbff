#include "core/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string str(const Text& t) { return std::string(textchrs(t), static_cast<size_t>(textleng(t))); }

Node& unitfn(Node& out, Node& app) {
  app = nodenone();
  out = atomcstr("I");
  return out;
}

TEST(Registry, MapSlotStartsEmptyAndKeepsWhatIsSet) {
  BuiltinTable t = nullptr;
  Text name = textcstr("rank");
  BuiltinEntry& e = builtinput(t, name);
  EXPECT_EQ(e.arity, 0);
  EXPECT_EQ(e.fn, nullptr);
  e = BuiltinEntry{2, unitfn};
  builtinput(t, textcstr("cmpr")).arity = 2;
  builtinput(t, textcstr("look")).arity = 1;
  Text again = textcstr("rank");
  EXPECT_EQ(&builtinput(t, again), &e);
  EXPECT_EQ(again.rec->count, 1u);
  BuiltinNode* n = builtinfind(t, textcstr("rank"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->elem.value.arity, 2);
  Node out = nodenone();
  Node app = atomcstr("rank");
  EXPECT_EQ(&n->elem.value.fn(out, app), &out);
  EXPECT_EQ(atombyts(out.rec)[0], 'I');
  EXPECT_EQ(builtinfind(t, textcstr("ran")), nullptr);
  std::vector<std::string> names;
  for (BuiltinNode* x = treefrst(t); x; x = treesucc(x)) names.push_back(str(x->elem.key));
  EXPECT_EQ(names, (std::vector<std::string>{"cmpr", "look", "rank"}));
  // The reset erases every entry one by one.
  while (t) builtinunlink(t, t);
  EXPECT_EQ(name.rec->count, 1u);
  builtinput(t, name);
  builtindrop(t);
  EXPECT_EQ(name.rec->count, 1u);
}

}  // namespace
