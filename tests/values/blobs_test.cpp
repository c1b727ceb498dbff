#include "values/blobs.h"

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/values/valuekit.h"
#include "values/printer.h"

using namespace valuekit;

namespace {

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
    EXPECT_EQ(blobopen(b), static_cast<int64_t>(r.prefix.size()) - 1);
    EXPECT_EQ(blobbody(b), static_cast<int64_t>(r.prefix.size()));
  }
}

TEST(Blobs, RawBytesStayData) {
  std::string raw("a)\0b)", 5);
  Node b = blobmake(txt(raw));
  EXPECT_EQ(str(blobtext(b)), raw);
  EXPECT_EQ(atomsize(b), 8);
}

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

TEST(Blobs, SplitIntoAText) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"a[b]c", "[a[b]c]"}, {"", "[]"}, {"]", "Z"}, {"[", "Z"}, {"][", "Z"}, {"a\nb", "Z"}, {"[]]", "Z"},
      {std::string("\0[]", 3), std::string("[\0[]]", 5)},
  };
  for (const Row& r : rows) EXPECT_EQ(payload(blobsplit(blobmake(txt(r.in)))), r.out) << r.in;
  EXPECT_EQ(nodeleng(blobsplit(blobmake(txt("ab"))).rec), 4u);  // a text atom with its size
}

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
  ChildEnd digit = runchild([] { blobsize(atomcstr("(!)")); });
  EXPECT_TRUE(digit.aborted);
  EXPECT_TRUE(assertline(digit.err, "foundation/digits.cpp")) << digit.err;
}

}  // namespace
