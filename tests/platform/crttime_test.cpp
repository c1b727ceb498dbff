// The calendar-time calls over the programs' records: the 36-byte tm read
// at its offsets, the shared record and date text, the fixed date form and
// the records it cannot show, normalisation in place, zones. Each test
// fixes TZ.
#include "platform/crttime.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/records.h"

namespace {

using Fields = std::array<int32_t, 9>;  // tm_sec ... tm_isdst

// Each test starts in the fixed zone UTC0 and ends with TZ unset, so no test depends on the host's
// zone or on the order in which the tests run.
class CrtTime : public ::testing::Test {
 protected:
  void zone(const char* tz) {
    // Calling tzset after setenv makes the C library read TZ again now, so localtime, ctime and
    // strftime do not keep a zone read earlier.
    setenv("TZ", tz, 1);
    tzset();
  }
  void SetUp() override { zone("UTC0"); }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }

  // An 8-byte time cell of t.
  std::array<unsigned char, 8> cell(int64_t t) {
    std::array<unsigned char, 8> c;
    // The cell holds t's 64-bit two's complement pattern, so a negative t goes in as the bit
    // pattern that recdload reads back and the cast turns into int64_t again.
    plat::recdstore(c.data(), 8, static_cast<uint64_t>(t));
    return c;
  }
};

Fields fieldsat(const unsigned char* rec) {
  Fields f;
  // Nine 4-byte fields fill the 36-byte record. The cast to int32_t brings the sign back, so a
  // stored -1 reads as -1 and not as 4294967295.
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<int32_t>(plat::recdload(rec + 4 * i, 4));
  return f;
}

std::array<unsigned char, plat::tmsize> record(const Fields& f) {
  std::array<unsigned char, plat::tmsize> rec;
  for (size_t i = 0; i < f.size(); ++i) plat::recdstore(rec.data() + 4 * i, 4, static_cast<uint32_t>(f[i]));
  return rec;
}

TEST_F(CrtTime, TheEpochInUtcFieldByField) {
  auto zero = cell(0);
  unsigned char* rec = plat::gmtime(zero.data());
  ASSERT_NE(rec, nullptr);
  // The epoch was a Thursday, hence tm_wday 4. tm_year counts from 1900, so 1970 is 70.
  EXPECT_EQ(fieldsat(rec), (Fields{0, 0, 0, 1, 0, 70, 4, 0, 0}));
  EXPECT_STREQ(plat::asctime(rec), "Thu Jan  1 00:00:00 1970\n");
}

TEST_F(CrtTime, OneRecordAndOneDateTextServeEveryCall) {
  // 86400 * 365 seconds is 1971-01-01, since 1970 had no February 29, so under UTC0 localtime
  // gives year 71.
  auto early = cell(0), late = cell(86400 * 365);
  unsigned char* first = plat::gmtime(early.data());
  // gmtime and localtime hand back the one shared record, so the second call overwrites what the
  // first returned.
  EXPECT_EQ(plat::localtime(late.data()), first);
  EXPECT_EQ(fieldsat(first)[5], 71);  // the later call's year
  char* text = plat::ctime(early.data());
  // These fields are 03:04:05 on February 2, 2000, with tm_wday 3 for Wednesday. asctime writes
  // into the same buffer that ctime returned, so text now shows this date.
  auto rec = record({5, 4, 3, 2, 1, 100, 3, 0, 0});
  EXPECT_EQ(plat::asctime(rec.data()), text);
  EXPECT_STREQ(text, "Wed Feb  2 03:04:05 2000\n");
}

TEST_F(CrtTime, LocalTimeFollowsTheZone) {
  zone("EST5EDT,M3.2.0,M11.1.0");
  auto winter = cell(0), summer = cell(15638400);  // 1970-07-01 UTC
  // Five hours west of UTC, the epoch is 19:00 on 31 December 1969, day 364 of that year, a
  // Wednesday, outside summer time.
  EXPECT_EQ(fieldsat(plat::localtime(winter.data())), (Fields{0, 0, 19, 31, 11, 69, 3, 364, 0}));
  // July falls between the second Sunday of March and the first Sunday of November, so tm_isdst is
  // 1.
  EXPECT_EQ(fieldsat(plat::localtime(summer.data()))[8], 1);
  EXPECT_STREQ(plat::ctime(winter.data()), "Wed Dec 31 19:00:00 1969\n");
}

TEST_F(CrtTime, APastTheHostsRangeFailsWithEoverflow) {
  // 2^62 seconds is on the order of 10^11 years, more than an int tm_year can hold.
  auto far = cell(int64_t{1} << 62);
  errno = 0;
  EXPECT_EQ(plat::gmtime(far.data()), nullptr);
  EXPECT_EQ(errno, EOVERFLOW);
  errno = 0;
  EXPECT_EQ(plat::ctime(far.data()), nullptr);
  EXPECT_EQ(errno, EOVERFLOW);
}

// The fixed form is 25 bytes and a 0: every field must fit its columns.
TEST_F(CrtTime, AsctimeRefusesWhatTheFixedFormCannotShow) {
  const Fields good{5, 4, 3, 2, 1, 100, 3, 0, 0};
  struct {
    size_t field;
    int32_t value;
    const char* text;  // null: refused
  } const cases[] = {
      {6, 6, "Sat Feb  2 03:04:05 2000\n"},
      {6, 7, nullptr},
      {6, -1, nullptr},
      {4, 11, "Wed Dec  2 03:04:05 2000\n"},
      {4, 12, nullptr},
      {4, INT_MIN, nullptr},
      {5, 9999 - 1900, "Wed Feb  2 03:04:05 9999\n"},
      {5, 10000 - 1900, nullptr},  // five digits
      {5, -2899, "Wed Feb  2 03:04:05 -999\n"},
      {5, -2900, nullptr},
      {5, INT_MAX, nullptr},  // no overflow on the way to the year
      {5, 0, "Wed Feb  2 03:04:05 1900\n"},
      {5, -1000, "Wed Feb  2 03:04:05 900\n"},
      {3, 999, "Wed Feb999 03:04:05 2000\n"},
      {3, 1000, nullptr},
      {3, -99, "Wed Feb-99 03:04:05 2000\n"},
      {3, -100, nullptr},
      {2, 99, "Wed Feb  2 99:04:05 2000\n"},
      {2, 100, nullptr},
      {1, -1, nullptr},
      {0, 60, "Wed Feb  2 03:04:60 2000\n"},
  };
  // Each case changes one field of the good record, so a refusal comes from that field alone. The
  // limits are weekday 0 to 6, month 0 to 11, year -999 to 9999, day of month in three columns,
  // hour in two, and minute not negative.
  for (const auto& c : cases) {
    Fields f = good;
    f[c.field] = c.value;
    auto rec = record(f);
    errno = 0;
    const char* text = plat::asctime(rec.data());
    if (c.text) {
      EXPECT_STREQ(text, c.text) << c.field << " " << c.value;
    } else {
      EXPECT_EQ(text, nullptr) << c.field << " " << c.value;
      // A refusal answers null and sets EINVAL.
      EXPECT_EQ(errno, EINVAL);
    }
  }
}

TEST_F(CrtTime, MktimeNormalisesTheRecordInPlace) {
  auto rec = record({0, 0, 0, 32, 0, 70, 0, 0, 0});  // January 32
  // January 32 rolls over to February 1, and 31 days of 86400 seconds is 2678400. The record is
  // rewritten as month 1, day 1, tm_yday 31 and tm_wday 0 for Sunday, and the weekday and day of
  // year given as input are ignored.
  EXPECT_EQ(plat::mktime(rec.data()), 31 * 86400);
  EXPECT_EQ(fieldsat(rec.data()), (Fields{0, 0, 0, 1, 1, 70, 0, 31, 0}));
  // The second before 1970 is -1 too, and no failure.
  auto before = record({59, 59, 23, 31, 11, 69, 0, 0, 0});
  EXPECT_EQ(plat::mktime(before.data()), -1);
  // Weekday 3, Wednesday, shows that the record was normalised, so this -1 is a real time and not
  // the failure answer.
  EXPECT_EQ(fieldsat(before.data())[6], 3);
}

TEST_F(CrtTime, AFailedMktimeLeavesTheRecord) {
  // Month 12 rolls into the year after INT_MAX, which cannot be formed. The out-of-range 9s in the
  // weekday and day of year show that nothing was rewritten.
  Fields far{0, 0, 0, 1, 12, INT_MAX, 9, 9, 0};  // a year past the field
  auto rec = record(far);
  errno = 0;
  EXPECT_EQ(plat::mktime(rec.data()), -1);
  EXPECT_EQ(errno, EOVERFLOW);
  EXPECT_EQ(fieldsat(rec.data()), far);
}

TEST_F(CrtTime, StrftimeFitsOrAnswersZero) {
  auto rec = record({5, 4, 3, 2, 1, 100, 3, 32, 0});
  char buf[32] = "untouched";
  // "2000-02-02" is 10 characters plus its terminating 0. A size of 11 fits it and answers 10,
  // while a size of 10 leaves no room for the 0 and answers 0.
  EXPECT_EQ(plat::strftime(buf, 11, "%Y-%m-%d", rec.data()), 10u);
  EXPECT_STREQ(buf, "2000-02-02");
  EXPECT_EQ(plat::strftime(buf, 10, "%Y-%m-%d", rec.data()), 0u);
  zone("EST5EDT,M3.2.0,M11.1.0");
  // tm_isdst 0 picks the standard name and offset, and "03 EST -0500" is 12 characters long.
  EXPECT_EQ(plat::strftime(buf, sizeof buf, "%H %Z %z", rec.data()), 12u);
  EXPECT_STREQ(buf, "03 EST -0500");
  // tm_isdst 1 on the record picks the summer name and offset of the same zone.
  auto summer = record({0, 0, 12, 1, 6, 100, 6, 182, 1});
  plat::strftime(buf, sizeof buf, "%Z %z", summer.data());
  EXPECT_STREQ(buf, "EDT -0400");
}

TEST_F(CrtTime, TimeFillsTheCellItAnswers) {
  std::array<unsigned char, 8> c{};
  // The answered time and the cell agree, and a second call with no cell answers no earlier time.
  int64_t now = plat::time(c.data());
  EXPECT_EQ(static_cast<int64_t>(plat::recdload(c.data(), 8)), now);
  EXPECT_LE(now - plat::time(nullptr), 0);
}

}  // namespace
