// The journal's commands over the record makers: undo, redo and wipe, as
// worked sequences of the records they leave, and their refusals.
#include "editor/journal/edits.h"

#include <malloc.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "tests/editor/bufkit.h"
#include "tests/support/child.h"
#include "tests/support/sandbox.h"

namespace {

// One row of a worked sequence: the command, then the current file's records
// after the base as "z:w:t", the text, what editleft says and whether the
// bell rang.
struct JournalRow {
  std::string command;
  std::string records;
  std::string text;
  int left;
  bool bell;
};

std::string records() {
  std::string out;
  for (EditRecord* x = treesucc(editbase()); x && textsame(x->elem.file, filename()); x = treesucc(x)) {
    if (!out.empty()) out += ' ';
    out += std::to_string(x->elem.numb) + ":" + std::to_string(x->elem.kind) + ":" + std::to_string(x->elem.spot);
  }
  return out;
}

void runrows(const std::vector<JournalRow>& rows) {
  TermTap tap;
  for (const JournalRow& r : rows) {
    if (r.command == "undo")
      undostep();
    else if (r.command == "redo")
      editredo();
    else if (r.command == "wipe")
      editwipe();
    else
      edittype(static_cast<unsigned char>(r.command[5]));  // "type x"
    EXPECT_EQ(records(), r.records) << r.command;
    EXPECT_EQ(str(bufstext(bufsthis())), r.text) << r.command;
    EXPECT_EQ(editleft(), r.left) << r.command;
    EXPECT_EQ(tap.take(), r.bell ? "\a" : "") << r.command;
    EXPECT_EQ(treefault(editlogs()), "");
  }
}

TEST(JournalUndo, TheThirteenSteps) {
  editfresh("/f", "");
  runrows({
      {"type a", "1:6:0", "a", 1, false},
      {"type b", "1:6:0 3:6:1", "ab", 1, false},
      {"type c", "1:6:0 3:6:1 5:6:2", "abc", 1, false},
      {"undo", "1:6:0 3:6:1 5:6:2 7:0:7", "ab", 2, false},
      {"undo", "1:6:0 3:6:1 5:6:2 7:0:9 9:0:7", "a", 1, false},
      {"redo", "1:6:0 3:6:1 5:6:2 7:0:7", "ab", 2, false},
      {"undo", "1:6:0 3:6:1 5:6:2 7:0:9 9:0:7", "a", 1, false},
      {"undo", "1:6:0 3:6:1 5:6:2 7:0:11 9:0:7 11:0:7", "", 0, false},
      {"undo", "1:6:0 3:6:1 5:6:2 7:0:11 9:0:7 11:0:7", "", 0, true},
      {"redo", "1:6:0 3:6:1 5:6:2 7:0:9 9:0:7", "a", 1, false},
      {"redo", "1:6:0 3:6:1 5:6:2 7:0:7", "ab", 2, false},
      {"redo", "1:6:0 3:6:1 5:6:2", "abc", 1, false},
      {"redo", "1:6:0 3:6:1 5:6:2", "abc", 1, true},
  });
}

TEST(JournalUndo, UndoWalksBackOverAnOlderUndo) {
  editfresh("/f", "");
  runrows({
      {"type a", "1:6:0", "a", 1, false},
      {"type b", "1:6:0 3:6:1", "ab", 1, false},
      {"undo", "1:6:0 3:6:1 5:0:5", "a", 1, false},
      {"type c", "1:6:0 3:6:1 5:0:5 7:6:1", "ac", 1, false},
      {"undo", "1:6:0 3:6:1 5:0:5 7:6:1 9:0:9", "a", 3, false},
      {"undo", "1:6:0 3:6:1 5:0:5 7:6:1 9:0:11 11:0:9", "ab", 2, false},
      {"undo", "1:6:0 3:6:1 5:0:5 7:6:1 9:0:13 11:0:9 13:0:9", "a", 1, false},
      {"undo", "1:6:0 3:6:1 5:0:5 7:6:1 9:0:15 11:0:9 13:0:9 15:0:9", "", 0, false},
  });
}

TEST(JournalUndo, RefusalsRingAndDoNotRedraw) {
  static int draws;
  draws = 0;
  editfresh("/f", "ab");
  drawhook = [] { ++draws; };
  TermTap tap;
  undostep();  // nothing to undo
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(draws, 0);
  editredo();  // newest is the base
  EXPECT_EQ(tap.take(), "\a");
  editback();  // cursor 0: no record
  EXPECT_EQ(records(), "");
  edittype('x');
  editredo();  // newest is no undo record
  EXPECT_EQ(tap.take(), "\a");
  undostep();
  EXPECT_EQ(draws, 1);
  drawmute = 1;
  undostep();  // nothing left
  drawmute = 0;
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(str(bufstext(bufsthis())), "ab");
}

TEST(JournalUndo, OverwriteKeepsTheByteItReplaced) {
  editfresh("/f", "ab");
  bufsthis().typemode = 0;
  edittype('x');
  EditRecord* r = editlast();
  EXPECT_EQ(str(r->elem.payload), ";ax");
  EXPECT_EQ(str(bufstext(bufsthis())), "xb");
  undostep();
  EXPECT_EQ(str(bufstext(bufsthis())), "ab");
  EXPECT_EQ(bufsthis().typemode, 0);
  // Past the last byte there is nothing to overwrite: a bell, no record.
  TermTap tap;
  bufsthis().cursor = 2;
  EXPECT_FALSE(edittype('y'));
  EXPECT_EQ(tap.take(), "\a");
  EXPECT_EQ(records(), "1:6:0 3:0:3");
}

TEST(JournalUndo, ReplaceAllCanBeUndone) {
  editfresh("/f", "ab ab xx");
  EXPECT_TRUE(editswap(0, 8, txt("ab"), txt("x")));
  EXPECT_EQ(str(bufstext(bufsthis())), "x x xx");
  EXPECT_EQ(editlast()->elem.kind, kindswap);
  EXPECT_EQ(editleft(), 1);
  undostep();
  EXPECT_EQ(str(bufstext(bufsthis())), "ab ab xx");
}

#if !defined(__SANITIZE_ADDRESS__)
// The address space the process holds now, in bytes.
int64_t spacenow() {
  std::ifstream in("/proc/self/status");
  std::string key;
  int64_t kib = 0;
  while (in >> key && key != "VmSize:") in.ignore(1 << 12, '\n');
  in >> kib;
  return kib * 1024;
}

// The bytes free inside the C heap.
int64_t heapfree() {
#if __GLIBC_PREREQ(2, 33)
  return static_cast<int64_t>(mallinfo2().fordblks);
#else
  return static_cast<int64_t>(static_cast<unsigned>(mallinfo().fordblks));
#endif
}
#endif

// Refused the memory for a new text of the whole buffer, a replace-all, its
// undo (also as the second step of a run of undos) and its redo each throw
// std::bad_alloc with the text and the journal as they were; with the
// memory back, the same steps go through.
TEST(JournalUndo, AnEditRefusedItsMemoryLeavesTheJournalAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer an address-space limit cannot hold its shadow memory";
#else
  ChildEnd end = runchild([] {
    // More than all the free memory the C heap keeps from earlier tests
    // and than the 64 MiB a heap of another arena may grow to inside the
    // space it holds already, so that only new address space can hold a
    // text of the buffer's size.
    malloc_trim(0);
    const int64_t n = (int64_t{80} << 20) + heapfree();
    editfresh("/f", "q" + std::string(static_cast<size_t>(n), 'a'));
    std::string said;
    auto note = [&](const std::string& what, bool refused) {
      said += what + (refused ? " refused: " : ": ") + records() + " " + std::to_string(bufsleng(bufsthis()) - n) + " " +
              std::string(1, static_cast<char>(bufschar(bufsthis(), 0))) + std::to_string(editleft()) + "\n";
    };
    auto step = [&](const std::string& what, auto run) {
      bool refused = false;
      try {
        run();
      } catch (const std::bad_alloc&) {
        refused = true;
      }
      note(what, refused);
    };
    auto swap = [] { editswap(0, bufsleng(bufsthis()), txt("q"), txt("rr")); };
    struct rlimit was;
    getrlimit(RLIMIT_AS, &was);
    // Room for small things, not for another text of the buffer's size.
    auto tight = [&] {
      struct rlimit less = {static_cast<rlim_t>(spacenow() + n / 2), was.rlim_max};
      setrlimit(RLIMIT_AS, &less);
    };
    auto loose = [&] { setrlimit(RLIMIT_AS, &was); };
    tight();
    step("swap", swap);
    loose();
    step("swap", swap);
    edittype('y');
    tight();
    step("undo", undostep);
    step("undo", undostep);
    loose();
    step("undo", undostep);
    tight();
    step("redo", editredo);
    loose();
    step("redo", editredo);
    childsay(said);
  });
  // The typed "y" leaves a record of its own, which the first undo of the
  // run takes back at no cost; its second step is the replace-all's.
  const std::string q = " 1 q", r = " 2 r";
  EXPECT_EQ(end.out, "swap refused: " + q + "0\n"
                     "swap: 1:1:0" + r + "1\n"
                     "undo: 1:1:0 3:6:0 5:0:5" + r + "1\n"
                     "undo refused: 1:1:0 3:6:0 5:0:5" + r + "1\n"
                     "undo: 1:1:0 3:6:0 5:0:7 7:0:5" + q + "0\n"
                     "redo refused: 1:1:0 3:6:0 5:0:7 7:0:5" + q + "0\n"
                     "redo: 1:1:0 3:6:0 5:0:5" + r + "1\n");
  EXPECT_FALSE(end.aborted) << end.err;
#endif
}

TEST(JournalUndo, WipeForgetsEveryBuffersHistory) {
  editfresh("/f", "");
  TermTap tap;
  editwipe();  // only base records
  EXPECT_EQ(tap.take(), "\a");
  edittype('a');
  fileslot(filebufs(), txt("/g")) = bufsmake(Text());
  logsadds(EditEntry{txt("/g"), Text(), 0, 0, kindswap});
  filename() = txt("/g");
  edittype('b');
  edittype('c');
  editwipe();
  EXPECT_EQ(tap.take(), "");
  EXPECT_EQ(records(), "");
  undostep();
  EXPECT_EQ(tap.take(), "\a");
  edittype('d');
  EXPECT_EQ(records(), "1:6:2");
  filename() = txt("/f");
  EXPECT_EQ(records(), "");
  EXPECT_EQ(str(bufstext(bufsthis())), "a");
  edittype('e');
  EXPECT_EQ(records(), "1:6:1");
}

}  // namespace
