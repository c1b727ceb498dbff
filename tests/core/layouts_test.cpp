/*
 * Checks the layout texts of system records: the built-in table that typetext answers, and
 * typefield, which names a span inside one of a record's unnamed gaps. place puts a field "f" of
 * the given width at the given offset into a layout and answers the new layout.
 */
#include "core/layouts.h"

#include <gtest/gtest.h>

#include "tests/core/termdump.h"
#include "tests/support/child.h"

namespace {

std::string place(uint64_t width, uint64_t offset, const char* layout) {
  return str(typefield(width, offset, textcstr("f"), textcstr(layout)));
}

TEST(Layouts, TheSystemRecords) {
  Text t = typetext();
  EXPECT_EQ(str(t),
            "[[addrinfo[ai_flags[4]][ai_family[4]][ai_socktype[4]][ai_protocol[4]][ai_addrlen[8]][ai_canonname[8]]"
            "[ai_addr[8]][ai_next[8]]][dirent[d_ino[4]][d_off[4]][d_reclen[2]][[6]][d_namlen[8]][d_type[4]]"
            "[d_name[261]][[7]]][fd_set[[520]]][size_t[[8]]][socklen_t[[4]]][time_t[[8]]]]");
  EXPECT_EQ(textleng(t), 272);
}

TEST(Layouts, PlacingAFieldSplitsItsGap) {
  EXPECT_EQ(place(4, 0, "[r[[8]]]"), "[r[f[4]][[4]]]");   // no leading gap
  EXPECT_EQ(place(4, 4, "[r[[8]]]"), "[r[[4]][f[4]]]");   // no trailing gap
  EXPECT_EQ(place(8, 0, "[r[[8]]]"), "[r[f[8]]]");        // the whole gap
  // A 2-byte field at offset 3 in a gap of 8 leaves 3 bytes before it and 3 after. As the rows
  // above show, remainders of zero bytes are dropped.
  EXPECT_EQ(place(2, 3, "[r[[8]]]"), "[r[[3]][f[2]][[3]]]");
  // Later gaps are found past named fields; their text around stays.
  EXPECT_EQ(place(1, 12, "[r[a[4]][[6]][b[2]][[10]]]"), "[r[a[4]][[6]][b[2]][f[1]][[9]]]");
  EXPECT_EQ(place(10, 100, "[r[[100]][[1000]]]"), "[r[[100]][f[10]][[990]]]");
  EXPECT_EQ(place(1, 5, "[fd_set[[520]]]"), "[fd_set[[5]][f[1]][[514]]]");
}

TEST(Layouts, AFieldOutsideAGapIsABrokenInvariant) {
  // Each body asks for a span that no single gap holds: one overlaps the named field a, one runs
  // past the end of the 4-byte gap at offset 4, and one lies beyond the record. Each body runs in
  // a child process, which must abort on an assertion in core/layouts.cpp.
  for (auto body : {+[] { typefield(2, 2, textcstr("g"), textcstr("[r[a[4]][[4]]]")); },
                    +[] { typefield(4, 6, textcstr("g"), textcstr("[r[a[4]][[4]]]")); },
                    +[] { typefield(1, 9, textcstr("g"), textcstr("[r[a[4]][[4]]]")); }}) {
    ChildEnd end = runchild(body);
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "core/layouts.cpp")) << end.err;
  }
  // The named-field check and the overrun check are separate lines.
  ChildEnd named = runchild([] { typefield(2, 2, textcstr("g"), textcstr("[r[a[4]][[4]]]")); });
  ChildEnd over = runchild([] { typefield(4, 6, textcstr("g"), textcstr("[r[a[4]][[4]]]")); });
  EXPECT_NE(named.err, over.err);
}

}  // namespace
