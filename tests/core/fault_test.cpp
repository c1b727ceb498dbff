/*
 * Checks the Fault record: its fresh state, the bracketed text form that faulttext writes and
 * faultread parses back, the node form built over that text, how copy, dupe and drop share the
 * field texts, and how symbcode reads the where field. fields flattens a record into its five
 * texts in order, so whole records compare with one EXPECT_EQ, and filled builds a record from
 * five C strings.
 */
#include "core/fault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/termdump.h"

namespace {

std::vector<std::string> fields(const Fault& f) {
  return {str(f.message), str(f.kind), str(f.where), str(f.name), str(f.fifth)};
}

Fault filled(const char* m, const char* k, const char* w, const char* n, const char* x) {
  Fault f;
  f.message = textcstr(m);
  f.kind = textcstr(k);
  f.where = textcstr(w);
  f.name = textcstr(n);
  f.fifth = textcstr(x);
  return f;
}

// A fresh record has only kind set. Its form is five bracketed groups, each opened by a quote,
// inside one outer group: 23 bytes when every field but kind is empty.
TEST(Fault, FreshFaultIsCheckWithTheTwentyThreeByteForm) {
  Fault f = faultmake();
  EXPECT_EQ(fields(f), (std::vector<std::string>{"", "check", "", "", ""}));
  EXPECT_TRUE(faultgood(f));
  Text form = faulttext(f);
  EXPECT_EQ(textleng(form), 23);
  EXPECT_EQ(str(form), "['[\"][\"check][\"][\"][\"]]");
}

TEST(Fault, TextFormReadsBackFieldsWithBalancedBrackets) {
  std::vector<std::vector<const char*>> rows = {
      {"Dangling left-wing at [__a_b].", "match", "__a_b", "", ""},
      {"[x]", "[x]", "[x]", "[x]", "[x]"},
      {"Comma at [____b] is not part of a valid call list.", "comma", "____b", "", "f([a,[b]])"},
      {"", "", "", "", ""},
      {"Single lowercase letters (x) cannot be defined as global variables.", "lower", "____e", "x", ""},
  };
  // Each row goes through faulttext and then faultread. The row whose every field is "[x]" shows
  // that balanced brackets inside a field survive, and the all-empty row reads back with an empty
  // kind rather than as a fresh check.
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    Fault f = filled(row[0], row[1], row[2], row[3], row[4]);
    Fault back = faultread(faulttext(f));
    EXPECT_EQ(fields(back), fields(f)) << r;
  }
}

TEST(Fault, MismatchFaultsReadBackThoughTheirMessageQuotesABracket) {
  // «(]» quotes its "]" in the message: one "]" more than "[" in that field.
  for (const char* m : {"'(' at [_____] doesn't fit ']' at [____a].", "'{' at [____a] doesn't fit ']' at [____c]."}) {
    Fault f = filled(m, "match", "_____", "____a", "yes");
    EXPECT_EQ(fields(faultread(faulttext(f))), fields(f)) << m;
    Node n = faultnode(f);
    // The same record also reads back from the text of the node form's right atom.
    EXPECT_EQ(fields(faultread(atomtext(noderght(n)))), fields(f)) << m;
  }
}

TEST(Fault, CopyDupeAndDropShareTexts) {
  Fault a = filled("m.", "cycle", "name", "n", "");
  Fault b = faultdupe(a);
  // faultdupe shares each field's record rather than copying its bytes, so the count rises to 2,
  // and faultdrop brings it back to 1.
  EXPECT_EQ(b.message.rec, a.message.rec);
  EXPECT_EQ(a.message.rec->count, 2u);
  faultdrop(std::move(b));
  EXPECT_EQ(a.message.rec->count, 1u);
  EXPECT_EQ(str(a.message), "m.");

  // Copying a record onto itself must leave every field and every reference count as it was.
  faultcopy(a, a);
  EXPECT_EQ(fields(a), (std::vector<std::string>{"m.", "cycle", "name", "n", ""}));
  EXPECT_EQ(a.kind.rec->count, 1u);

  Fault c = faultmake();
  faultcopy(c, a);
  EXPECT_EQ(fields(c), fields(a));
  EXPECT_EQ(c.where.rec, a.where.rec);
}

TEST(Fault, NodeIsTheFaultAtomOverTheTextForm) {
  Fault f = filled("Bad.", "roads", "_____", "x", "yes");
  std::string form = str(faulttext(f));
  Node n = faultnode(f);
  // The node is a pair: a "]" atom on the left and, on the right, a text atom holding the form.
  ASSERT_EQ(pairtest(n), 1);
  EXPECT_EQ(str(atomtext(nodeleft(n))), "]");
  Node t = noderght(n);
  EXPECT_EQ(str(atomtext(t)), form);
  EXPECT_EQ(form.substr(0, 4), "['[\"");
  EXPECT_EQ(nodeleng(t.rec), form.size());  // a text atom keeps its length
  // Back to the record through the payload.
  EXPECT_EQ(fields(faultread(atomtext(t))), fields(f));
}

TEST(Fault, SymbcodeReadsFiveDigitsOnly) {
  struct Row {
    const char* where;
    int64_t code;
  } rows[] = {{"____a", 1}, {"_____", 0}, {"~~~~~", 1073741823}, {"!!!!!", -1}, {"", -1},
              {"____", -1}, {"______", -1}, {"___a_", 64}, {"ab de", -1}, {"main", -1}};
  // Only a where of exactly five bytes from the accepted set gives a code; the shorter, longer,
  // empty and other-byte rows all give -1.
  for (const Row& r : rows) {
    Fault f = faultmake();
    f.where = textcstr(r.where);
    EXPECT_EQ(symbcode(f), r.code) << r.where;
  }
}

TEST(Fault, ReadOfMalformedTextStaysInsideIt) {
  struct Row {
    std::string form;
    std::vector<std::string> want;
  } rows[] = {
      {"", {"", "check", "", "", ""}},
      {"['", {"", "check", "", "", ""}},
      {"['[", {"", "check", "", "", ""}},
      {"['[\"abc", {"", "check", "", "", ""}},
      {"['[]", {"", "check", "", "", ""}},
      {"['[\"m][\"k]", {"m", "k", "", "", ""}},
      {"['[\"m][\"k]xx[\"w]", {"m", "k", "", "", ""}},
      {"['[\"m][\"k][\"w][\"n][\"f][\"extra]]", {"m", "k", "w", "n", "f"}},
      {"['[\"a[b][\"k]", {"", "check", "", "", ""}},  // the first group never closes
      {"xx[\"m]", {"m", "check", "", "", ""}},      // the first two bytes are not examined
  };
  // Fields the reader does not reach keep the fresh record's values, bytes between groups end the
  // read, and groups after the fifth are ignored. Every row must be read without going past the
  // end of its text.
  for (const Row& r : rows) EXPECT_EQ(fields(faultread(txt(r.form))), r.want) << r.form;
}

}  // namespace
