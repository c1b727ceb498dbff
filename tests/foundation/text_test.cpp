/*
 * Tests Text, a handle to a record that carries a reference count. Makers keep a zero byte after
 * the data. Each index check aborts at its own assertion line. Order compares unsigned bytes, with
 * a prefix first. A write copies the record only while it is shared, and growing builds a new
 * record. A handle that was moved from holds a null record that can still be copied and reassigned
 * without changing any count.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tests/support/child.h"
#include "tests/support/textstr.h"

namespace {


TEST(Text, MakersHoldTheirBytesAndAFinalZero) {
  const char raw[] = {'a', 0, 'b'};
  Text inner = textmake(raw, 3);
  EXPECT_EQ(textleng(inner), 3);
  EXPECT_EQ(str(inner), std::string(raw, 3));
  // Peeking at the length reads the final zero, so the position one past the last byte is allowed.
  EXPECT_EQ(textpeek(inner, 3), 0);
  EXPECT_EQ(str(textcstr("abc")), "abc");
  EXPECT_EQ(str(textchar(200)), "\xc8");
  EXPECT_EQ(textleng(textempty()), 0);
  EXPECT_EQ(textpeek(textempty(), 0), 0);
  Text slot = textcstr("old");
  textfromc(slot, "new");
  EXPECT_EQ(str(slot), "new");
  Text sized = textsize(4);
  EXPECT_EQ(textleng(sized), 4);
  // textsize gives four bytes plus the final zero; the values of the four are not checked.
  EXPECT_EQ(textpeek(sized, 4), 0);
}

TEST(Text, IndexChecksEachNameTheirOwnLine) {
  Text t = textcstr("abc");
  EXPECT_EQ(textpeek(t, 3), 0);
  EXPECT_EQ(textpeek(t, 2), 'c');
  struct Case {
    const char* what;
    std::function<void()> body;
  } cases[] = {
      {"peek past", [&] { textpeek(t, 4); }},
      {"peek before", [&] { textpeek(t, -1); }},
      {"poke past", [&] { Text u = t; textpoke(u, 4); }},
      {"poke before", [&] { Text u = t; textpoke(u, -1); }},
      {"tail past", [&] { texttail(t, 4); }},
      {"tail before", [&] { texttail(t, -1); }},
      {"part before", [&] { textpart(t, -1, 0); }},
      {"part negative", [&] { textpart(t, 0, -1); }},
      {"part past", [&] { textpart(t, 3, 1); }},
  };
  std::set<std::string> lines;
  for (const Case& c : cases) {
    ChildEnd end = runchild(c.body);
    EXPECT_TRUE(end.aborted) << c.what;
    EXPECT_TRUE(assertline(end.err, "foundation/text.cpp")) << c.what << ": " << end.err;
    lines.insert(end.err);
  }
  // The set gathers each case's assertion line. Its size equals the number of cases only if no two
  // checks share a line.
  EXPECT_EQ(lines.size(), std::size(cases));
}

TEST(Text, SlicesAndJoins) {
  Text t = textcstr("hello");
  EXPECT_EQ(str(texttail(t, 2)), "llo");
  EXPECT_EQ(str(texttail(t, 5)), "");
  EXPECT_EQ(str(textpart(t, 1, 3)), "ell");
  // A start equal to the length with a count of zero gives an empty part, while (3, 1) on "abc"
  // aborts.
  EXPECT_EQ(str(textpart(t, 5, 0)), "");
  EXPECT_EQ(str(textjoin(t, textcstr(" you"))), "hello you");
  Text joined = cstrjoin("", t);
  EXPECT_EQ(str(joined), "hello");
  // Joining with "" still builds a new record rather than sharing t's.
  EXPECT_NE(joined.rec, t.rec);
  EXPECT_EQ(str(cstrjoin("oh ", t)), "oh hello");
}

TEST(Text, OrderIsUnsignedBytesWithPrefixFirst) {
  struct Row {
    std::string a, b;
    bool less;
  } rows[] = {
      {"ab", "abc", true},       {"abc", "ab", false}, {"abc", "abc", false},
      {"\x80", "z", false},      {"z", "\x80", true},  {"", "a", true},
      {"a", "", false},          {"b", "ab", false},   {std::string("a\0b", 3), std::string("a\0c", 3), true},
  };
  // Bytes compare unsigned, so "\x80" sorts after "z", and an embedded zero is compared like any
  // other byte.
  for (const Row& r : rows) {
    Text a = textmake(r.a.data(), static_cast<int64_t>(r.a.size()));
    Text b = textmake(r.b.data(), static_cast<int64_t>(r.b.size()));
    EXPECT_EQ(textless(a, b), r.less) << r.a << " vs " << r.b;
    EXPECT_EQ(textgteq(a, b), !r.less) << r.a << " vs " << r.b;
    EXPECT_EQ(textsame(a, b), r.a == r.b);
    EXPECT_EQ(textdiff(a, b), r.a != r.b);
  }
  Text x = textcstr("same");
  EXPECT_FALSE(textless(x, x));
  EXPECT_TRUE(textgteq(x, x));
  EXPECT_TRUE(textgteq(textcstr("eq"), textcstr("eq")));
}

TEST(Text, PokeCopiesOnlyWhenShared) {
  Text a = textcstr("abc");
  Text b = a;
  EXPECT_EQ(a.rec->count, 2u);
  // b's record is shared, so textpoke copies it first: a keeps "abc" and its count falls back to
  // 1.
  textpoke(b, 0) = 'x';
  EXPECT_EQ(str(a), "abc");
  EXPECT_EQ(str(b), "xbc");
  EXPECT_EQ(a.rec->count, 1u);
  TextRec* own = b.rec;
  textpoke(b, 1) = 'y';
  EXPECT_EQ(b.rec, own);  // unshared: written in place
  EXPECT_EQ(str(b), "xyc");
}

TEST(Text, GrowingBuildsNewRecordsAndLeavesSharersAlone) {
  Text a = textcstr("ab");
  Text keep = a;
  // Growing gives a a new record, so keep still holds "ab" and is the only holder of it.
  textpush(a, 'c');
  textgrow(a, textcstr("de"));
  EXPECT_EQ(str(a), "abcde");
  EXPECT_EQ(str(keep), "ab");
  EXPECT_EQ(keep.rec->count, 1u);
}

TEST(Text, AssignmentCountsReferences) {
  Text a = textcstr("a");
  Text b = textcstr("b");
  textassign(a, b);
  EXPECT_EQ(a.rec, b.rec);
  EXPECT_EQ(b.rec->count, 2u);
  // Assigning a handle to itself leaves the count as it was.
  textassign(a, a);
  EXPECT_EQ(b.rec->count, 2u);
  Text c = textcopy(a);
  EXPECT_EQ(b.rec->count, 3u);
  // textdrop takes the handle as an rvalue and gives up c's reference.
  textdrop(static_cast<Text&&>(c));
  EXPECT_EQ(b.rec->count, 2u);
}

TEST(Text, EndsWith) {
  EXPECT_TRUE(textends(textcstr("line\n"), textcstr("\n")));
  EXPECT_TRUE(textends(textcstr("abc"), textempty()));
  EXPECT_FALSE(textends(textcstr("c"), textcstr("bc")));
  EXPECT_FALSE(textends(textcstr("abc"), textcstr("ab")));
}

TEST(Text, PrefixAndSuffix) {
  struct Row {
    std::string a, b;
    bool starts, ends;
  } rows[] = {
      {"abc", "", true, true},   {"", "", true, true},        {"", "a", false, false},
      {"abc", "ab", true, false}, {"abc", "bc", false, true}, {"abc", "abc", true, true},
      {"ab", "abc", false, false}, {std::string("a\0b", 3), std::string("a\0", 2), true, false},
      {"\x80x", "\x80", true, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(textstarts(txt(r.a), txt(r.b)), r.starts) << r.a << " / " << r.b;
    EXPECT_EQ(textends(txt(r.a), txt(r.b)), r.ends) << r.a << " / " << r.b;
  }
}

TEST(Text, LastByte) {
  EXPECT_EQ(lastbyte(txt("ab")), 'b');
  EXPECT_EQ(lastbyte(txt("\xff")), 255);
  abortline([] { lastbyte(Text()); }, "foundation/text.cpp");
}

TEST(Text, RepeatAndZeros) {
  struct Row {
    std::string t;
    int64_t n;
  } rows[] = {{"ab", 0}, {"ab", 1}, {"ab", 2}, {"ab", 3}, {"xyz", 7}, {"q", 64}, {"q", 65}, {"", 5}};
  for (const Row& r : rows) {
    std::string want;
    for (int64_t i = 0; i < r.n; ++i) want += r.t;
    // The rows cover zero repetitions, 64 and 65, and an empty text repeated.
    EXPECT_EQ(str(textreps(txt(r.t), r.n)), want) << r.t << " x " << r.n;
  }
  Text one = txt("shared");
  Text same = textreps(one, 1);
  // One repetition returns the same record, with no copy.
  EXPECT_EQ(same.rec, one.rec);
  abortline([] { textreps(txt("a"), -1); }, "foundation/text.cpp");

  for (int64_t n : {0, 1, 2, 3, 8, 1000}) {
    Text z = zerotext(n);
    EXPECT_EQ(str(z), std::string(static_cast<size_t>(n), '\0'));
    // After the n zero bytes there is one more zero, as with every maker.
    EXPECT_EQ(textdata(z)[n], 0);
  }
  abortline([] { zerotext(-1); }, "foundation/text.cpp");
}

TEST(Text, AMovedFromHandleIsSafeToCopyAndReuse) {
  // Each use of a handle a Text was moved out of: the handle and every copy
  // of it hold nothing, and no reference is gained or lost on the way.
  struct Case {
    const char* what;
    std::function<void(Text& gone, Text& live)> use;
  } cases[] = {
      {"copied", [](Text& gone, Text&) { Text copy = gone; EXPECT_EQ(copy.rec, nullptr); }},
      {"copied over a live one", [](Text& gone, Text& live) { live = gone; EXPECT_EQ(live.rec, nullptr); }},
      {"copied over itself", [](Text& gone, Text&) { gone = static_cast<const Text&>(gone); }},
      {"given a live one", [](Text& gone, Text& live) { gone = live; EXPECT_EQ(str(gone), "kept"); }},
      {"moved on", [](Text& gone, Text&) { Text next(std::move(gone)); EXPECT_EQ(next.rec, nullptr); }},
  };
  for (const Case& c : cases) {
    Text held = textcstr("kept");
    Text live = held;
    Text gone = textcstr("moved");
    Text taken(std::move(gone));
    c.use(gone, live);
    EXPECT_EQ(str(taken), "moved") << c.what;
    // A count of 1 shows that the move handed over gone's reference without adding one.
    EXPECT_EQ(taken.rec->count, 1u) << c.what;
    // held, plus live and gone when they still hold it.
    uint64_t want = 1 + (live.rec == held.rec) + (gone.rec == held.rec);
    EXPECT_EQ(held.rec->count, want) << c.what;
  }
}

}  // namespace
