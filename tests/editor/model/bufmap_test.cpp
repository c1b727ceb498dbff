/*
 * Tests the map from file names to buffers. fileslot adds a default buffer under a new name and
 * hands back a reference to the stored value, filefind looks a name up, and filedrop and slotdrop
 * take entries out. The checks follow each name's and each original text's reference count through
 * these calls.
 */
#include "editor/model/bufmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares every field. root is compared as a pointer, and original is compared with textsame.
bool samebuf(const TextBuf& a, const TextBuf& b) {
  return a.difftail == b.difftail && a.typemode == b.typemode && a.viewfrom == b.viewfrom &&
         a.viewstop == b.viewstop && a.diffhead == b.diffhead && a.cursor == b.cursor && a.root == b.root &&
         textsame(a.original, b.original);
}

TEST(BufMap, SlotOfANewNameHoldsTheDefaultBuffer) {
  TextBuf fresh = slotinit();
  EXPECT_EQ(fresh.difftail, 0u);
  EXPECT_EQ(fresh.typemode, 1);
  EXPECT_EQ(fresh.viewfrom, 0u);
  // The default viewstop is the largest uint32_t value.
  EXPECT_EQ(fresh.viewstop, 4294967295u);
  EXPECT_EQ(fresh.diffhead, 0u);
  EXPECT_EQ(fresh.cursor, 0u);
  EXPECT_EQ(fresh.root, nullptr);
  EXPECT_EQ(textleng(fresh.original), 0);

  BufMap m = nullptr;
  Text name = textcstr("/w/a.q");
  TextBuf& slot = fileslot(m, name);
  EXPECT_TRUE(samebuf(slot, fresh));
  // Two references: the local name and the one held by the new entry.
  EXPECT_EQ(name.rec->count, 2u);
  BufNode* n = filefind(m, textcstr("/w/a.q"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(&n->elem.value, &slot);
  EXPECT_EQ(filefind(m, textcstr("/w/a")), nullptr);

  // Values are copied out and written back; copies share the original.
  Text original = textcstr("text");
  TextBuf copy = slot;
  copy.cursor = 3;
  copy.typemode = 0;
  copy.original = original;
  fileslot(m, textcstr("/w/a.q")) = copy;
  // Three holders: original itself, copy, and the buffer stored in the map.
  EXPECT_EQ(original.rec->count, 3u);
  EXPECT_EQ(filefind(m, textcstr("/w/a.q"))->elem.value.cursor, 3u);

  fileslot(m, textcstr("."));
  fileslot(m, textcstr("/w/b.q"));
  // Three names in the tree give a height of 2.
  EXPECT_EQ(treehigh(m), 2);
  EXPECT_EQ(treehigh(static_cast<const BufNode*>(nullptr)), 0);
  filedrop(m, filefind(m, textcstr("/w/a.q")));
  EXPECT_EQ(filefind(m, textcstr("/w/a.q")), nullptr);
  EXPECT_EQ(name.rec->count, 1u);
  EXPECT_EQ(original.rec->count, 2u);  // the local copy and original itself
  slotdrop(m);
}

TEST(BufMap, MakeAndFreeOneNode) {
  Text name = textcstr("n");
  Text original = textcstr("o");
  TextBuf buf = slotinit();
  buf.original = original;
  buf.root = reinterpret_cast<SpanNode*>(&buf);  // never touched by the map
  BufNode* n = slotmake(name, buf);
  EXPECT_EQ(n->parent, nullptr);
  EXPECT_EQ(n->left, nullptr);
  EXPECT_EQ(n->right, nullptr);
  EXPECT_EQ(n->colour, treeblack);
  EXPECT_TRUE(samebuf(n->elem.value, buf));
  // Three holders: the local original, buf, and the copy stored in the new node.
  EXPECT_EQ(original.rec->count, 3u);
  slotfree(n);
  EXPECT_EQ(original.rec->count, 2u);
  EXPECT_EQ(name.rec->count, 1u);
}

}  // namespace
