// Character classes of the C locale for every int: the ASCII table, and no
// class outside 0 to 127.
#include "platform/crtchar.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>

namespace {

// The ASCII codes agree with the host's C locale class by class.
TEST(CrtChar, AsciiAgreesWithTheCLocale) {
  for (int c = 0; c < 128; ++c) {
    uint8_t bits = plat::ctypebits(c);
    EXPECT_EQ(!!(bits & plat::ctypeupper), !!std::isupper(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypelower), !!std::islower(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypedigit), !!std::isdigit(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypespace), !!std::isspace(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypeblank), !!std::isblank(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypepunct), !!std::ispunct(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypeprint), !!std::isprint(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypealpha), !!std::isalpha(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypealnum), !!std::isalnum(c)) << c;
    EXPECT_EQ(!!(bits & plat::ctypegraph), !!std::isgraph(c)) << c;
    EXPECT_EQ(plat::ctypetolower(c), std::tolower(c)) << c;
    EXPECT_EQ(plat::ctypetoupper(c), std::toupper(c)) << c;
  }
}

TEST(CrtChar, EveryOtherIntHasNoClassAndKeepsItsCase) {
  for (int c : {-1, -128, 128, 200, 255, 256, 256 + 65, INT_MAX, INT_MIN}) {
    EXPECT_EQ(plat::ctypebits(c), 0) << c;
    EXPECT_EQ(plat::ctypetolower(c), c) << c;
    EXPECT_EQ(plat::ctypetoupper(c), c) << c;
  }
}

}  // namespace
