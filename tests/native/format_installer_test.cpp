// Installers written and read back whole: settings, files, placements, coding options.
#include <gtest/gtest.h>

#include "format/installer_reader.h"
#include "format_fixtures.h"

namespace tessaron {
namespace {

using fixtures::buildInstaller;
using fixtures::fileWithContent;
using fixtures::noiseBytes;

struct ReadBack {
  InstallProject project;
  std::vector<FileRecord> files;
};

ReadBack readAll(const std::vector<uint8_t>& installer) {
  MemoryByteSource source(installer);
  InstallerReader reader(source);
  EXPECT_TRUE(reader.open(kArchiveEngineVersion));
  ReadBack back;
  back.project = reader.project();
  reader.preparePayload();
  while (std::optional<FileRecord> record = reader.nextFileRecord()) back.files.push_back(std::move(*record));
  return back;
}

TEST(FormatInstaller, SmokeRoundTrip) {
  std::vector<InstallerFile> files = {fileWithContent("a.txt", {'h', 'i'}, 0),
                                      fileWithContent("b.bin", noiseBytes(5000, 1), 1)};
  std::vector<uint8_t> installer = buildInstaller(fixtures::fullProject(), files);
  ReadBack back = readAll(installer);
  InstallProject expected = fixtures::fullProject();
  expected.productFlags |= kFirstCompressedChunks;
  EXPECT_TRUE(back.project == expected);
  ASSERT_EQ(back.files.size(), 2u);
  EXPECT_TRUE(back.files[1].entry == files[1].entry);
  EXPECT_EQ(back.files[1].content, noiseBytes(5000, 1));
}

}  // namespace
}  // namespace tessaron
