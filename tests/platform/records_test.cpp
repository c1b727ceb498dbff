// The records programs see: fields inside their record and apart, and
// little-endian fields whatever the host's byte order.
#include "platform/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Records, FieldsLieInsideTheirRecordAndApart) {
  for (const plat::RecdShape& shape : plat::recdshapes) {
    uint64_t end = 0;
    for (const plat::RecdField& f : shape.fields) {
      EXPECT_GE(f.offset, end) << f.name;  // listed in byte order, no overlap
      end = f.offset + f.width;
    }
    EXPECT_LE(end, shape.size) << shape.name;
  }
  EXPECT_EQ(plat::ainext.offset + plat::ainext.width, plat::addrinfosize);
  EXPECT_EQ(plat::fdarray.offset + plat::fdarray.width, plat::fdsetsize);
  EXPECT_EQ(plat::fdarray.width, 8 * plat::fdsetlimit);
}

TEST(Records, FieldsAreLittleEndian) {
  unsigned char p[10];
  std::memset(p, 0xEE, sizeof p);
  plat::recdstore(p + 1, 4, 0x1122334455667788);
  const unsigned char want[] = {0xEE, 0x88, 0x77, 0x66, 0x55, 0xEE};
  EXPECT_EQ(std::memcmp(p, want, sizeof want), 0);  // the high bytes dropped, nothing outside touched
  EXPECT_EQ(plat::recdload(p + 1, 4), 0x55667788u);
  EXPECT_EQ(plat::recdload(p + 1, 2), 0x7788u);
  plat::recdstore(p, 8, ~uint64_t{0} - 1);
  EXPECT_EQ(plat::recdload(p, 8), 18446744073709551614u);
  EXPECT_EQ(plat::recdload(p, 1), 254u);
  EXPECT_EQ(p[8], 0xEE);
}

}  // namespace
