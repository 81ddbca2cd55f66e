#include <gtest/gtest.h>

#include "engine/icon_resources.h"

namespace tessaron {
namespace {

// An icon file with two images: a 6-byte directory, two 16-byte entries, then the images.
std::vector<uint8_t> twoImageIcon() {
  std::vector<uint8_t> file = {0, 0, 1, 0, 2, 0};
  auto entry = [&](uint8_t size, uint32_t bytes, uint32_t offset) {
    std::vector<uint8_t> e = {size, size, 0, 0, 1, 0, 32, 0,
                              uint8_t(bytes), uint8_t(bytes >> 8), 0, 0, uint8_t(offset), uint8_t(offset >> 8), 0, 0};
    file.insert(file.end(), e.begin(), e.end());
  };
  entry(16, 3, 38);
  entry(32, 2, 41);
  for (uint8_t b : {0xA1, 0xA2, 0xA3, 0xB1, 0xB2}) file.push_back(b);
  return file;
}

TEST(IconResources, ImagesBecomeResourcesAndTheGroupNamesThemById) {
  std::optional<IconResources> icons = parseIconFile(twoImageIcon());
  ASSERT_TRUE(icons);
  ASSERT_EQ(icons->images.size(), 2u);
  EXPECT_EQ(icons->images[0], (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(icons->images[1], (std::vector<uint8_t>{0xB1, 0xB2}));
  std::vector<uint8_t> group = iconGroupResource(*icons, 2);
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  EXPECT_EQ(group[4], 2);      // count
  EXPECT_EQ(group[6], 16);     // first width
  EXPECT_EQ(group[6 + 12], 1); // first resource id
  EXPECT_EQ(group[20 + 12], 2);
  EXPECT_EQ(group[20 + 8], 2); // second image's size
}

TEST(IconResources, DamagedFilesAreRefused) {
  std::vector<uint8_t> file = twoImageIcon();
  EXPECT_FALSE(parseIconFile({}));
  std::vector<uint8_t> notIcon = file;
  notIcon[2] = 2;  // a cursor directory
  EXPECT_FALSE(parseIconFile(notIcon));
  std::vector<uint8_t> outside = file;
  outside[6 + 16 + 8] = 9;  // second image runs past the end
  EXPECT_FALSE(parseIconFile(outside));
  std::vector<uint8_t> cut(file.begin(), file.begin() + 20);
  EXPECT_FALSE(parseIconFile(cut));
}

}  // namespace
}  // namespace tessaron
