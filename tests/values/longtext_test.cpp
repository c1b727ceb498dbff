// Text atoms too long for the 26-bit length field.
#include <gtest/gtest.h>

#include <string>

#include "tests/values/valuekit.h"
#include "values/node.h"
#include "values/printer.h"
#include "values/texts.h"

using namespace valuekit;

namespace {

const int64_t longsize = int64_t{1} << 26;

// "[", n bytes of x with byte 0 at 10 and the byte mark at 20, "]".
Node longtext(char mark, bool closed = true) {
  Text t = textsize(longsize + (closed ? 2 : 1));
  unsigned char* w = textwrit(t);
  w[0] = '[';
  for (int64_t i = 1; i <= longsize; ++i) w[i] = 'x';
  w[10] = 0;
  w[20] = static_cast<unsigned char>(mark);
  if (closed) w[longsize + 1] = ']';
  return atomfrom(std::move(t));
}

TEST(LongTexts, MeasuredByTheirFullLengthPastAZeroByte) {
  Node a = longtext('a');
  EXPECT_EQ(nodeleng(a.rec), 0u);
  EXPECT_EQ(atomsize(a), longsize + 2);
  Text text = atomtext(a);
  ASSERT_EQ(textleng(text), longsize + 2);
  EXPECT_EQ(textdata(text)[10], 0);
  EXPECT_EQ(textdata(text)[longsize + 1], ']');
  {
    Node b = longtext('b');
    EXPECT_EQ(nodecmpr(a, b), 1);  // told apart after the 0 byte
    EXPECT_EQ(nodecmpr(b, a), -1);
  }
  Node same = longtext('a');
  EXPECT_EQ(nodecmpr(a, same), 0);
  same = nodenone();
  EXPECT_EQ(textleng(nodeshow(a)), longsize + 2);
  EXPECT_EQ(textleng(brakbody(a)), longsize);
}

TEST(LongTexts, GrownInPlacePastTheLengthField) {
  // Made with room just short of the field's limit, then grown past it:
  // the size moves from the length field to the store's own record of it.
  std::string body(static_cast<size_t>(longsize - 8), 'x');
  body[10] = 0;
  Node t = brakjoin(reinterpret_cast<const unsigned char*>(body.data()), static_cast<int64_t>(body.size()), nullptr, 0,
                    true);
  EXPECT_EQ(nodeleng(t.rec), static_cast<uint32_t>(longsize - 6));
  ASSERT_TRUE(brakgrow(t, reinterpret_cast<const unsigned char*>("0123456789"), 10));
  EXPECT_EQ(nodeleng(t.rec), 0u);
  EXPECT_EQ(atomsize(t), longsize + 4);
  EXPECT_EQ(zitsleng(t), longsize + 2);
  Text text = atomtext(t);
  ASSERT_EQ(textleng(text), longsize + 4);
  EXPECT_EQ(textdata(text)[10 + 1], 0);
  EXPECT_EQ(std::string(textchrs(text) + longsize - 8, 12), "x0123456789]");
  EXPECT_EQ(nodecmpr(t, atomfrom(text)), 0);
}

TEST(LongTexts, GrownByteByByteAcrossTheLengthField) {
  // Grown one byte at a time from two bytes under the field's limit to two
  // over: at every size the size, the length field (0 from the limit on),
  // the written length, the last bytes and the 0 behind them; at the end,
  // equal to the plain join of the same bytes.
  std::string body(static_cast<size_t>(longsize - 4), 'x');
  body[10] = 0;
  Node t = brakjoin(reinterpret_cast<const unsigned char*>(body.data()), static_cast<int64_t>(body.size()), nullptr, 0,
                    true);
  std::string added;
  for (int64_t size = longsize - 1; size <= longsize + 2; ++size) {
    char c = static_cast<char>('a' + added.size());
    ASSERT_TRUE(brakgrow(t, reinterpret_cast<const unsigned char*>(&c), 1)) << size;
    added += c;
    EXPECT_EQ(atomsize(t), size);
    EXPECT_EQ(nodeleng(t.rec), size < longsize ? static_cast<uint32_t>(size) : 0u) << size;
    EXPECT_EQ(zitsleng(t), size - 2);
    const unsigned char* p = atombyts(t.rec);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + size - 6, 6), std::string(5 - added.size(), 'x') + added + "]") << size;
    EXPECT_EQ(p[size], 0) << size;
    EXPECT_EQ(p[11], 0) << size;
  }
  EXPECT_EQ(nodecmpr(t, brakjoin(reinterpret_cast<const unsigned char*>(body.data()), static_cast<int64_t>(body.size()),
                                 reinterpret_cast<const unsigned char*>(added.data()), 4, false)),
            0);
}

TEST(LongTexts, UnbalancedKeepsEveryByte) {
  // No closing bracket: nothing to stop a scan but the end of the atom.
  Node open = longtext('[', false);
  EXPECT_EQ(atomsize(open), longsize + 1);
  EXPECT_EQ(textleng(atomtext(open)), longsize + 1);
  EXPECT_EQ(textleng(nodeshow(ap(atomcstr("f"), open))), 3 + longsize + 1 + 1);  // "(f ", the atom, ")"
}

}  // namespace
