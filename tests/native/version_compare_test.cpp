#include <gtest/gtest.h>

#include "core/version_compare.h"

namespace tessaron {
namespace {

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(VersionCompare, NumbersThenLengthThenSuffix) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"39.0.1", "39.0.1", 0},
      {"1.10", "1.8", 1},          // numeric components, not text
      {"1.5", "1.8", -1},
      {"2.0", "2.0.1", -1},        // the one that runs out first is smaller
      {"2.0b", "2.0a", 1},         // suffix letters by character code
      {"2.0", "2.0a", -1},         // no suffix is smallest
      {"2.0a1", "2.0", 1},         // "a1": the 1 is another number
      {"1.02", "1.2", 0},          // leading zeros do not count
      {"99999999999999999999", "99999999999999999998", 1},  // beyond 64 bits
      {"", "0", -1},
      {"39.0.1 ", "39.0.1", 0},    // separators only separate
      {".5", "0.5", 1},            // a leading dot is only a separator here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareVersions(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareVersions(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
  EXPECT_EQ(sign(compareVersions("v2-beta", "2a")), 0);  // last letter of "beta" is "a"
}

TEST(VersionCompare, FileVersionsCountALeadingDotAsZero) {
  EXPECT_EQ(sign(compareFileVersions(".5", "0.5")), 0);
  EXPECT_EQ(sign(compareFileVersions(".5", "5")), -1);
  EXPECT_EQ(sign(compareFileVersions("6.1.7601.17514", "6.1.7601.17515")), -1);
  EXPECT_EQ(sign(compareFileVersions("1.10", "1.8")), 1);
}

}  // namespace
}  // namespace tessaron
