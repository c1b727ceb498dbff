/*
 * Checks that defsreset empties the definition table, the memo set, the prelude copy and the
 * built-in registry, and that it leaves the node pool alone. It also checks that a second reset
 * changes nothing and that builtintable refills the registry to its earlier size. The last test
 * checks that deftable orders its keys by byte, so the empty name comes first. The first test runs
 * in a child process and reports what it sees on standard output.
 */
#include "core/tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "tests/core/termdump.h"
#include "tests/support/child.h"

namespace {

// Counts the map's nodes by walking in order from treefrst through treesucc; an empty map gives 0.
template <class Elem>
int64_t entries(const TreeMap<Elem>& map) {
  int64_t n = 0;
  for (TreeNode<Elem>* x = treefrst(map); x; x = treesucc(x)) ++n;
  return n;
}

// Puts one entry into each table that defsreset clears, including the empty name, and makes sure
// the registry is filled, so the reset has something to drop.
void fillall() {
  mapnodeput(deftable(), textcstr("f")) = atomcstr("1");
  mapnodeput(deftable(), textcstr("")) = atomcstr("2");
  setstrput(nomemo(), textcstr("f"));
  mapnodeput(prelcopy(), textcstr("K")) = atomcstr("3");
  builtintable();
}

TEST(Tables, ResetEmptiesTheRegistryAfterFillingIt) {
  // The child resets first, then reads every table without calling builtintable, which would
  // refill the registry. It fills the registry once, then resets again and looks through the saved
  // slot pointer. The expected "empty refilled erased" means the reset nulls that same slot.
  ChildEnd end = runchild([] {
    defsreset();
    // The registry slot itself, looked at without the refill of builtintable.
    static BuiltinTable* slot = nullptr;
    std::string seen = !deftable() && !nomemo() && !prelcopy() && !nodesetsize(nodepool()) ? "empty" : "full";
    slot = &builtintable();
    seen += entries(*slot) > 0 ? " refilled" : " none";
    defsreset();
    seen += *slot == nullptr ? " erased" : " kept";
    fputs(seen.c_str(), stdout);
    fflush(stdout);
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.out, "empty refilled erased");
}

TEST(Tables, ResetEmptiesAllButTheNodeSet) {
  BuiltinTable& registry = builtintable();
  int64_t full = entries(registry);
  ASSERT_GT(full, 0);
  fillall();
  Node kept = atomcstr("shared");
  nodesetput(nodepool(), kept);
  // The local kept and the pool each hold the record, so its count is 2; once the pool is freed it
  // drops back to 1.
  EXPECT_EQ(nodecount(kept.rec), 2u);

  defsreset();
  EXPECT_EQ(deftable(), nullptr);
  EXPECT_EQ(nomemo(), nullptr);
  EXPECT_EQ(prelcopy(), nullptr);
  // registry still refers to the same slot, so it reads null until builtintable refills it.
  EXPECT_EQ(registry, nullptr);  // until the next builtintable
  ASSERT_NE(nodesetfind(nodepool(), kept), nullptr);

  defsreset();  // twice is the same as once
  EXPECT_EQ(deftable(), nullptr);
  EXPECT_EQ(nomemo(), nullptr);
  EXPECT_EQ(prelcopy(), nullptr);
  EXPECT_EQ(registry, nullptr);
  EXPECT_NE(nodesetfind(nodepool(), kept), nullptr);

  EXPECT_EQ(entries(builtintable()), full);
  nodesetfree(nodepool());
  EXPECT_EQ(nodecount(kept.rec), 1u);
}

TEST(Tables, TheEmptyNameComesFirst) {
  defsreset();
  // The keys include the empty text and the control byte 1, so the order below is by unsigned
  // byte: "" < "\x01" < "+" < "A" < "_" < "zz".
  for (const char* k : {"zz", "A", "+", "", "_", "\x01"}) mapnodeput(deftable(), textcstr(k)) = atomcstr("x");
  std::vector<std::string> keys;
  for (NodeMapNode* x = treefrst(deftable()); x; x = treesucc(x)) keys.push_back(str(x->elem.key));
  EXPECT_EQ(keys, (std::vector<std::string>{"", "\x01", "+", "A", "_", "zz"}));
  // Resets again so that later tests in this process do not see these keys.
  defsreset();
}

}  // namespace
