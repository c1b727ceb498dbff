#include "platform/crttime.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/records.h"

namespace plat {

namespace {

static_assert(sizeof(time_t) == timetsize, "the host's time values are the programs' 8 bytes");

// The host record's fields in the order of the programs' record.
int std::tm::* const tmorder[] = {&std::tm::tm_sec,  &std::tm::tm_min,  &std::tm::tm_hour,
                                  &std::tm::tm_mday, &std::tm::tm_mon,  &std::tm::tm_year,
                                  &std::tm::tm_wday, &std::tm::tm_yday, &std::tm::tm_isdst};
static_assert(std::size(tmorder) == std::size(tmfields));

std::tm tmhost(const unsigned char* rec) {
  std::tm t{};
  for (size_t i = 0; i < std::size(tmorder); ++i)
    t.*tmorder[i] = static_cast<int32_t>(recdget(rec, tmfields[i]));
  return t;
}

void tmseen(const std::tm& t, unsigned char* rec) {
  for (size_t i = 0; i < std::size(tmorder); ++i)
    recdput(rec, tmfields[i], static_cast<uint32_t>(t.*tmorder[i]));
}

time_t timeload(const unsigned char* cell) { return static_cast<time_t>(recdload(cell, 8)); }

unsigned char tmshared[tmsize];
char dateshared[26];

unsigned char* tmanswer(const std::tm* t) {
  if (!t) return nullptr;
  tmseen(*t, tmshared);
  return tmshared;
}

bool within(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

char* datetext(const std::tm& t) {
  static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int64_t year = static_cast<int64_t>(t.tm_year) + 1900;
  // Every field within its columns keeps the text at 25 bytes and its 0.
  if (!within(t.tm_wday, 0, 6) || !within(t.tm_mon, 0, 11) || !within(t.tm_mday, -99, 999) ||
      !within(t.tm_hour, 0, 99) || !within(t.tm_min, 0, 99) || !within(t.tm_sec, 0, 99) ||
      !within(year, -999, 9999)) {
    errno = EINVAL;
    return nullptr;
  }
  std::snprintf(dateshared, sizeof dateshared, "%s %s%3d %.2d:%.2d:%.2d %d\n", days[t.tm_wday], months[t.tm_mon],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(year));
  return dateshared;
}

}  // namespace

int64_t time(unsigned char* cell) {
  time_t now = std::time(nullptr);
  if (cell) recdstore(cell, 8, static_cast<uint64_t>(now));
  return now;
}

unsigned char* gmtime(const unsigned char* cell) {
  time_t t = timeload(cell);
  std::tm host;
  return tmanswer(gmtime_r(&t, &host));
}

unsigned char* localtime(const unsigned char* cell) {
  time_t t = timeload(cell);
  std::tm host;
  tzset();
  return tmanswer(localtime_r(&t, &host));
}

int64_t mktime(unsigned char* rec) {
  std::tm host = tmhost(rec);
  // -1 is also the time value of the second before 1970 in UTC: only an
  // errno set by this call tells a failure.
  int before = errno;
  errno = 0;
  time_t t = std::mktime(&host);
  if (t == -1 && errno != 0) return -1;
  errno = before;
  tmseen(host, rec);
  return t;
}

char* asctime(const unsigned char* rec) { return datetext(tmhost(rec)); }

char* ctime(const unsigned char* cell) {
  time_t t = timeload(cell);
  std::tm host;
  tzset();
  if (!localtime_r(&t, &host)) return nullptr;
  return datetext(host);
}

uint64_t strftime(char* buf, uint64_t size, const char* format, const unsigned char* rec) {
  std::tm host = tmhost(rec);
  // The programs' record has no zone: %Z and %z name the local zone, in
  // summer time when the record says so.
  tzset();
  bool summer = host.tm_isdst > 0;
  host.tm_zone = tzname[summer ? 1 : 0];
  host.tm_gmtoff = -timezone + (summer ? 3600 : 0);
  return std::strftime(buf, size, format, &host);
}

}  // namespace plat
