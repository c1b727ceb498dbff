/*
 * Tests the byte-string atoms whose payload is a bracketed length header followed by the raw
 * bytes. Each case builds one with blobmake from a text, then checks the payload, the size, where
 * the header closes and the body begins, the head and tail split, the tree and bracketed-text
 * forms, and byte order. Calls on the wrong form run in a child process and must abort with an
 * assertion in values/blobs.cpp. The last cases write headers straight into raw atoms, and a
 * broken header must leave the atom as plain bytes to blobspan, the kind check and the printer
 * alike.
 */
#include "values/blobs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/kinds.h"
#include "values/printer.h"

using namespace valuekit;

namespace {

// The rows cross the edges of the header's width: zero needs no digit, 1 to 63 take one digit, 64
// and 65 take two, and 4096 takes three, so the payload is always the header plus n bytes.
TEST(Blobs, LengthDigitsInFront) {
  struct Row {
    size_t n;
    std::string prefix;
  } rows[] = {{0, "()"}, {1, "(a)"}, {2, "(b)"}, {63, "(~)"}, {64, "(a_)"}, {65, "(aa)"}, {4096, "(a__)"}};
  for (const Row& r : rows) {
    Node b = blobmake(txt(std::string(r.n, 'x')));
    std::string p = payload(b);
    EXPECT_EQ(p.substr(0, r.prefix.size()), r.prefix) << r.n;
    EXPECT_EQ(p.size(), r.prefix.size() + r.n);
    EXPECT_EQ(blobsize(b), static_cast<int64_t>(r.n));
    // The header's ")" is its last byte and the body starts just after it: for n = 64 the header
    // "(a_)" has 4 bytes, so blobopen is 3 and blobbody is 4.
    EXPECT_EQ(blobopen(b), static_cast<int64_t>(r.prefix.size()) - 1);
    EXPECT_EQ(blobbody(b), static_cast<int64_t>(r.prefix.size()));
  }
}

// The length sits in the header, so a ")" or a 0 byte inside the body is read as data and never
// ends the string early.
TEST(Blobs, RawBytesStayData) {
  std::string raw("a)\0b)", 5);
  Node b = blobmake(txt(raw));
  EXPECT_EQ(str(blobtext(b)), raw);
  // Five data bytes need a one-digit header of three bytes, so the atom holds 5 + 3 = 8 bytes.
  EXPECT_EQ(atomsize(b), 8);
}

// The head is the longest power of two strictly below the length and the tail is the rest: 3
// splits 2 + 1, 4 splits 2 + 2 rather than 4 + 0, and 9 splits 8 + 1.
TEST(Blobs, HeadAndTailSplitAtAPowerOfTwo) {
  struct Row {
    std::string in, head, tail;
  } rows[] = {
      {"ab", "a", "b"}, {"abc", "ab", "c"}, {"abcd", "ab", "cd"}, {"abcde", "abcd", "e"},
      {"abcdefgh", "abcd", "efgh"}, {"abcdefghi", "abcdefgh", "i"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(str(blobtext(blobhead(blobmake(txt(r.in))))), r.head) << r.in;
    EXPECT_EQ(str(blobtext(blobtail(blobmake(txt(r.in))))), r.tail) << r.in;
  }
}

TEST(Blobs, TreeOfOneByte) {
  EXPECT_EQ(str(nodeshow(blobtree(blobmake(txt("\x01"))))), "(V (J JIH JHH) (J JHH JHH))");
  EXPECT_EQ(str(nodeshow(blobtree(blobmake(txt("\x80"))))), "(V (J JHH JHH) (J JHH JHI))");
  EXPECT_EQ(str(nodeshow(blobtree(blobmake(txt("\x05"))))), "(V (J JIH JIH) (J JHH JHH))");
}

// A text that splits cleanly comes back wrapped in one pair of brackets; unbalanced brackets or a
// newline give "Z" instead, while a 0 byte passes through unchanged.
TEST(Blobs, SplitIntoAText) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"a[b]c", "[a[b]c]"}, {"", "[]"}, {"]", "Z"}, {"[", "Z"}, {"][", "Z"}, {"a\nb", "Z"}, {"[]]", "Z"},
      {std::string("\0[]", 3), std::string("[\0[]]", 5)},
  };
  for (const Row& r : rows) EXPECT_EQ(payload(blobsplit(blobmake(txt(r.in)))), r.out) << r.in;
  // The four bytes are "ab" plus its two brackets.
  EXPECT_EQ(nodeleng(blobsplit(blobmake(txt("ab"))).rec), 4u);  // a text atom with its size
}

// Bytes compare as unsigned values, so 0x80 is not less than 0x7f; a proper prefix is less than
// the longer string, and "\0" is greater than the empty string. blobgteq must always be the exact
// negation of blobcmpr.
TEST(Blobs, OrderByBytes) {
  struct Row {
    std::string a, b;
    bool less;
  } rows[] = {
      {"", "", false}, {"", "a", true}, {"a", "", false}, {"ab", "abc", true}, {"abc", "abd", true},
      {"\x80", "\x7f", false}, {std::string("\0", 1), "", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(blobcmpr(blobmake(txt(r.a)), blobmake(txt(r.b))), r.less) << r.a << "|" << r.b;
    EXPECT_EQ(blobgteq(blobmake(txt(r.a)), blobmake(txt(r.b))), !r.less) << r.a << "|" << r.b;
  }
}

// "[ab]" has no length header, blobtree is given two bytes where the tree form takes one, and a
// single byte has no power of two below its length to split at.
TEST(Blobs, WrongFormsAreAssertions) {
  const std::function<void()> bad[] = {
      [] { blobsize(atomcstr("[ab]")); },
      [] { blobtree(blobmake(txt("ab"))); },
      [] { blobhead(blobmake(txt("a"))); },
  };
  for (auto& body : bad) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "values/blobs.cpp")) << end.err;
  }
  // A broken header never reaches the byte-string operations through the
  // built-ins (it is of no byte-string kind); handed one directly, they
  // stop on their own check.
  abortline([] { blobsize(atomcstr("(!)")); }, "values/blobs.cpp");
}

// An atom whose memory holds exactly these payload bytes and the final 0:
// what a program that writes into an atom's header can leave behind.
Node rawatom(const std::string& payload) {
  // Copies the payload with no header check, so the atom holds whatever header the string spells,
  // valid or not.
  NodeRec* r = atomraw(payload.size());
  std::memcpy(atombyts(r), payload.data(), payload.size());
  return nodehold(r);
}

TEST(Blobs, HeadersAProgramBrokeAreNoByteStrings) {
  const std::string tail40(40, 'x');  // long enough for memory of its own
  struct Row {
    const char* what;
    std::string payload;
    int64_t size;        // blobspan's answer, -1 for no byte string
    int64_t open;        // where the ")" is, for a byte string
    std::string shown;   // the printer's text
  } rows[] = {
      {"well formed", "(c)abc", 3, 2, "cape[abc]"},
      {"empty", "()", 0, 1, "cape[]"},
      {"well formed, long", "(D)" + tail40, 40, 2, "cape[" + tail40 + "]"},
      {"a byte that is no digit", "(!)abc", -1, 0, "(!)abc"},
      {"no closing bracket before the end", "(ccc", -1, 0, "(ccc"},
      {"one byte more than the atom holds", "(E)" + tail40, -1, 0, "(E)" + tail40},
      {"far more than the atom holds", "(D)abc", -1, 0, "(D)abc"},
      {"a length that overflows", "(~~~~~~~~~~~~)" + tail40, -1, 0, "(~~~~~~~~~~~~)" + tail40},
      {"a length that wraps to a small one", "(a______________)x", -1, 0, "(a______________)x"},
  };
  for (const Row& r : rows) {
    Node b = rawatom(r.payload);
    // blobspan reports -1 as the size whenever the header cannot be a byte string for this atom's
    // memory.
    BlobSpan s = blobspan(b.rec);
    EXPECT_EQ(s.size, r.size) << r.what;
    bool blob = r.size >= 0;
    if (blob) {
      EXPECT_EQ(s.open, r.open) << r.what;
    }
    // Only a header that passes blobspan makes the atom a byte string of kind 'a'.
    EXPECT_EQ(valukind(b) == 'a', blob) << r.what;
    // No byte string: the atom is its bytes up to its final 0.
    EXPECT_EQ(atomsize(b), static_cast<int64_t>(r.payload.size())) << r.what;
    EXPECT_EQ(payload(b), r.payload) << r.what;
    EXPECT_EQ(str(nodeshow(b)), r.shown) << r.what;
  }
  // A text atom without a header and an application node both have no span, even when the
  // application's first atom looks like one.
  EXPECT_EQ(blobspan(atomcstr("[ab]").rec).size, -1);
  EXPECT_EQ(blobspan(applmake(atomcstr("(a)x"), atomcstr("y")).rec).size, -1);
}

}  // namespace
