/*
 * Checks vowsorder, which keeps the first top-level comma piece in place and sorts the pieces
 * after it by their names. It is run first as a plain function over a table of cases, then through
 * editvows, where each reorder is one journal record that undostep reverts and editredo carries
 * out again. The last test runs it alone and among typed edits.
 */
#include "editor/journal/reorder.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/journal/edits.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "tests/editor/bufkit.h"

namespace {

struct OrderCase {
  const char* what;
  std::string text, want;
};

// Each case gives the starting text and the text vowsorder must make; every result holds the same
// bytes in a new order, which the cursor arithmetic below relies on.
const OrderCase ordercases[] = {
    {"a piece that defines nothing travels with the definition before it",
     "main,zeta\\x\\x,alpha\\y\\y,42,beta\\z\\z", "main,alpha\\y\\y,42,beta\\z\\z,zeta\\x\\x"},
    {"lower-case names in the name collation, u before s", "m,sum\\b\\b,use\\a\\a", "m,use\\a\\a,sum\\b\\b"},
    {"equal names keep their order", "m,f\\a\\1,g\\a\\2,f\\a\\3", "m,f\\a\\1,f\\a\\3,g\\a\\2"},
    {"no top-level comma", "f\\x x+(1,2)", "f\\x x+(1,2)"},
    {"no definition", "m,42,[a,b],x y", "m,42,[a,b],x y"},
    {"empty pieces", "m,, \n,b\\x,,a\\y,", "m,, \n,a\\y,,b\\x,"},
    {"an operator sorts under its character, after the words", "m,[+]\\a\\b\\c,zed\\q,[*]\\a\\b",
     "m,zed\\q,[*]\\a\\b,[+]\\a\\b\\c"},
    {"words, then capitals", "m,Q\\x,a\\y", "m,a\\y,Q\\x"},
    {"a name that is no name stays in front", "m,Ab\\x,b\\y,a\\z", "m,Ab\\x,a\\z,b\\y"},
    {"constants with an empty call list", "m,zz()\\5,aa()\\6", "m,aa()\\6,zz()\\5"},
    {"definitions on lines of their own", "main\n,beta\\b\n,alpha\\a\n", "main\n,alpha\\a\n,beta\\b\n"},
    {"the final newline moves with its piece", "main,\nbeta\\b,\nalpha\\a\n", "main,\nalpha\\a\n,\nbeta\\b"},
    {"commas inside brackets are not cuts", "m,b\\f(x,y),a\\[p,q]", "m,a\\[p,q],b\\f(x,y)"},
};

TEST(Reorder, Table) {
  for (const OrderCase& c : ordercases) EXPECT_EQ(str(vowsorder(txt(c.text))), c.want) << c.what;
}

// Through the journal: carried out, reverted and carried out again, one
// record each way, with the cursor where the record puts it and in view.
TEST(Reorder, CarriedOutRevertedAndAgain) {
  for (const OrderCase& c : ordercases) {
    editfresh("/f", c.text, 8, 3);
    // The cursor starts two thirds into the text, for example at 6 in a 9-byte text.
    int64_t t = static_cast<int64_t>(c.text.size()) * 2 / 3;
    bufsthis().cursor = static_cast<uint32_t>(t);
    // The expected cursor after the reorder is the start of the line that holds offset t in the
    // reordered text, found by walking back to just after a newline.
    int64_t line = t;
    while (line > 0 && c.want[static_cast<size_t>(line - 1)] != '\n') --line;
    editvows();
    EXPECT_EQ(editlast()->elem.kind, kindvows) << c.what;
    // The record's payload is the whole text as it was before the reorder.
    EXPECT_EQ(str(editlast()->elem.payload), c.text) << c.what;
    // Round 0 checks the state editvows left, and round 1 the state editredo restores; both must
    // match.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(str(bufstext(bufsthis())), c.want) << c.what;
      EXPECT_EQ(bufsthis().cursor, line) << c.what;
      EXPECT_TRUE(viewsees(viewlast(bufsthis()))) << c.what;
      EXPECT_EQ(editleft(), 1) << c.what;
      undostep();
      EXPECT_EQ(str(bufstext(bufsthis())), c.text) << c.what;
      EXPECT_EQ(bufsthis().cursor, t) << c.what;
      EXPECT_TRUE(viewsees(viewlast(bufsthis()))) << c.what;
      EXPECT_EQ(editleft(), 0) << c.what;
      editredo();
    }
  }
}

// A reorder among other edits: undo walks back over it, byte for byte.
TEST(Reorder, AmongOtherEdits) {
  editfresh("/f", "m,b\\1,a\\2");
  bufsthis().cursor = 9;
  edittype('0');
  editvows();
  EXPECT_EQ(str(bufstext(bufsthis())), "m,a\\20,b\\1");
  bufsthis().cursor = 0;
  edittype('x');
  editvows();  // nothing moves, and still one record
  EXPECT_EQ(str(bufstext(bufsthis())), "xm,a\\20,b\\1");
  // Four undos, newest first: the reorder that moved nothing, the typed x, the real reorder, and
  // the 0 appended at offset 9, the end of the starting text.
  const char* back[] = {"xm,a\\20,b\\1", "m,a\\20,b\\1", "m,b\\1,a\\20", "m,b\\1,a\\2"};
  for (const char* want : back) {
    undostep();
    EXPECT_EQ(str(bufstext(bufsthis())), want);
  }
  EXPECT_EQ(editleft(), 0);
}

}  // namespace
