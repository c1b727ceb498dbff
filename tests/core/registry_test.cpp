/*
 * Tests the built-in registry, a name-ordered map from texts to entries of arity and function.
 * builtinput returns an existing slot or a new one with arity 0 and no function, builtinfind looks
 * a name up, and erase or drop remove entries. The second test runs in a child process because the
 * installed fill hook belongs to the process.
 */
#include "core/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


// Clears the application and answers the atom "I" in out, returning out so the caller can compare
// the reference.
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
  // Finding an existing key takes no reference to the probe text, so its count stays 1.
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
  // The tree walk yields names in sorted order, not in insertion order.
  EXPECT_EQ(names, (std::vector<std::string>{"cmpr", "look", "rank"}));
  // The reset erases every entry one by one.
  while (t.root) builtinerase(t, t.root);
  // Erasing every entry released the map's hold on the key, bringing its count back to 1.
  EXPECT_EQ(name.rec->count, 1u);
  builtinput(t, name);
  builtindrop(t.root);  // the whole map, as a subtree
  t.root = nullptr;
  EXPECT_EQ(name.rec->count, 1u);
}

void fillone(BuiltinTable& map) { builtinput(map, textcstr("rank")) = BuiltinEntry{1, unitfn}; }

void filltwo(BuiltinTable& map) {
  builtinput(map, textcstr("cmpr")) = BuiltinEntry{2, unitfn};
  builtinput(map, textcstr("look")) = BuiltinEntry{2, unitfn};
}

std::string names(const BuiltinTable& map) {
  std::string all;
  for (BuiltinNode* x = treefrst(map); x; x = treesucc(x)) all += str(x->elem.key) + " ";
  return all;
}

TEST(Registry, TheInstalledFillFillsTheRegistryWhenEmpty) {
  // The hook is the process's own: changed in a child only.
  ChildEnd end = runchild([] {
    std::string seen;
    builtinhook(fillone);
    BuiltinTable* map = &builtintable();
    seen += names(*map) + "| ";
    builtinput(*map, textcstr("more")) = BuiltinEntry{0, unitfn};
    builtinhook(fillone);  // the same fill: the registry stays as it is
    seen += names(builtintable()) + "| ";
    builtinhook(filltwo);  // another fill: emptied at once, refilled on use
    // Checked through the pointer taken earlier, before builtintable runs the new fill.
    seen += map->root == nullptr ? "emptied " : "kept ";
    seen += names(builtintable()) + "| ";
    while (map->root) builtinerase(*map, treefrst(*map));
    seen += names(builtintable());
    fputs(seen.c_str(), stdout);
    fflush(stdout);
    builtinhook(nullptr);
    builtintable();  // no fill installed: a broken invariant
  });
  // The second part shows "more" kept beside "rank"; the third shows only filltwo's names.
  EXPECT_EQ(end.out, "rank | more rank | emptied cmpr look | cmpr look ");
  EXPECT_TRUE(end.aborted);
  // The abort message must name the registry source.
  EXPECT_TRUE(assertline(end.err, "core/registry.cpp")) << end.err;
}

}  // namespace
