// Installers built here with the portable writer from the real engine image, started
// under Wine: a valid one reads its data and ends with exit code 1 and nothing shown;
// damaged copies end with their numbered corrupt-installer code; the bare engine image cut
// from an installer is itself a working program.
#include <gtest/gtest.h>

#include "../native/format_surgery.h"
#include "core/text.h"
#include "engine_process.h"
#include "format/engine_image.h"
#include "format/installer_reader.h"
#include "format/installer_writer.h"
#include "format/settings_stream.h"
#include "format/stream_codec.h"
#include "platform/file_byte_source_win.h"
#include "run/startup_texts.h"

namespace tessaron::testing {
namespace {

// The smallest project the tests need: a name, one language and one message text.
InstallProject smallProject() {
  InstallProject project;
  project.displayName = u"Data Block Test";
  project.languages = {u"English"};
  project.messages.texts = {{u"zero"}};
  return project;
}

// Builds the installer in memory around the real engine image, so the tests exercise the same
// bytes that are shipped.
std::vector<uint8_t> buildFromEngine(const InstallProject& project, const std::vector<InstallerFile>& files,
                                     const WriterOptions& options = WriterOptions()) {
  std::vector<unsigned char> engine = readWholeFile(enginePath());
  std::vector<uint8_t> installer;
  WriteOutcome outcome = writeInstallerToMemory(engine, project, files, options, installer);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  return installer;
}

// Called again by the tests for the expected contents; the generator is seeded with a constant, so
// every call yields the same bytes.
std::vector<InstallerFile> twoFiles() {
  std::vector<InstallerFile> files(2);
  files[0].entry.name = "readme.txt";
  files[0].content = FileContent::fromBytes({'h', 'e', 'l', 'l', 'o'});
  files[1].entry.name = "data\\big.bin";
  // Noise, so that the payload stays larger than the section's alignment gap.
  std::vector<uint8_t> big(300000);
  uint32_t state = 12345;
  for (uint8_t& b : big) {
    // Xorshift shifts of 13, 17 and 5 give noise that does not compress into a small payload.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = uint8_t(state);
  }
  files[1].content = FileContent::fromBytes(big);
  return files;
}

std::u16string writeScratch(const std::u16string& folder, const std::u16string& name, const std::vector<uint8_t>& bytes) {
  std::u16string path = folder + u"\\" + name;
  writeWholeFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  return path;
}

// The raw file offset of the setup section: the engine image ends and the installer's data begins
// there.
size_t sectionStart(const std::vector<uint8_t>& installer) {
  MemoryByteSource source(installer);
  return findPeSection(source, kSetupSectionName)->rawDataOffset;
}

// The line a silent run writes to standard error for a damaged installer with code `code`.
std::string corruptLine(int code) { return utf16ToUtf8(corruptInstallerText(u"", code)) + "\r\n"; }

TEST(DataBlockEngine, ValidInstallerInstallsItsFilesFromEitherPlacement) {
  std::u16string folder = makeScratchFolder(u"data-block-valid");
  for (PayloadPlacement placement : {PayloadPlacement::InSection, PayloadPlacement::AfterSection}) {
    WriterOptions options;
    options.placement = placement;
    // With 65536-byte chunks the 300000-byte file spans five chunks.
    options.chunkSize = 65536;  // the large file spans several chunks
    std::u16string path = writeScratch(folder, u"Setup.exe", buildFromEngine(smallProject(), twoFiles(), options));
    // Separate targets so one placement's files cannot satisfy the other's check.
    std::u16string target = folder + (placement == PayloadPlacement::InSection ? u"\\in" : u"\\after");
    EngineRun run = runEngine(path, u"/silent /d:\"" + target + u"\"");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(run.boxTexts.empty());
    std::vector<InstallerFile> expected = twoFiles();
    EXPECT_EQ(readWholeFile(target + u"\\readme.txt"), std::vector<unsigned char>({'h', 'e', 'l', 'l', 'o'}));
    std::vector<unsigned char> big(expected[1].content.size);
    expected[1].content.readAt(0, big.data(), big.size());
    EXPECT_EQ(readWholeFile(target + u"\\data\\big.bin"), big);
  }
}

TEST(DataBlockEngine, PayloadDamageShowsItsCodeOnceInstallationBegins) {
  std::u16string folder = makeScratchFolder(u"data-block-payload-damage");
  WriterOptions after;
  after.placement = PayloadPlacement::AfterSection;
  const std::vector<uint8_t> installer = buildFromEngine(smallProject(), twoFiles(), after);

  std::vector<uint8_t> flipped = installer;
  // A byte in the payload near the end is flipped to give code 55; the copy cut 100 bytes short
  // gives code 46.
  flipped[flipped.size() - 10] ^= 0x01;
  std::vector<uint8_t> cutShort(installer.begin(), installer.end() - 100);
  // Cut inside the section itself: the loader refuses the program before it runs.
  std::vector<uint8_t> cutInSection(installer.begin(), installer.begin() + sectionStart(installer) + 100);

  EngineRun checksum = runEngine(writeScratch(folder, u"checksum.exe", flipped), u"/silent /d:\"" + folder + u"\\a\"");
  EXPECT_EQ(checksum.exitCode, 1u);
  EXPECT_EQ(checksum.standardError, corruptLine(55));
  EngineRun truncated = runEngine(writeScratch(folder, u"truncated.exe", cutShort), u"/silent /d:\"" + folder + u"\\b\"");
  EXPECT_EQ(truncated.exitCode, 1u);
  EXPECT_EQ(truncated.standardError, corruptLine(46));
  EngineRun refused = runEngine(writeScratch(folder, u"refused.exe", cutInSection), u"/silent");
  EXPECT_TRUE(refused.timedOut);  // CreateProcess failed: never started
  EXPECT_EQ(refused.exitCode, DWORD(ERROR_BAD_EXE_FORMAT));
}

TEST(DataBlockEngine, DamagedCopiesEndWithTheirNumberedCode) {
  std::u16string folder = makeScratchFolder(u"data-block-damaged");
  const std::vector<uint8_t> plain = buildFromEngine(smallProject(), {});
  const size_t start = sectionStart(plain);
  const std::vector<uint8_t> stream = surgery::settingsStreamOf(plain);

  WriterOptions enciphered;
  // An enciphered build, so the stored word that is changed below goes through the checksum check
  // (code 25).
  enciphered.cipherKey = std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> wrongChecksum = buildFromEngine(smallProject(), {}, enciphered);
  const size_t settingsKeyOffset = sectionStart(wrongChecksum) + 4 + sizeof kArchiveEngineVersion + 8;
  // Adding one to the stored little-endian word is enough for the check to fail.
  writeU32Le(&wrongChecksum[settingsKeyOffset], readU32Le(&wrongChecksum[settingsKeyOffset]) + 1);

  std::vector<uint8_t> wrongMagic = plain;
  // Flipping the first byte of the section gives code 20.
  wrongMagic[start] ^= 0xFF;

  InstallProject noLanguages = smallProject();
  noLanguages.languages.clear();
  // No languages and one empty message entry make a settings stream whose count gives code 30.
  noLanguages.messages.texts = {{}};
  std::vector<uint8_t> badCount = surgery::withSettingsStream(plain, writeSettingsStream(noLanguages));

  std::vector<uint8_t> noEndMark = stream;
  // The last byte of the settings stream is flipped so its end mark no longer matches, which gives
  // code 32.
  noEndMark.back() ^= 0x01;
  std::vector<uint8_t> missingEndMark = surgery::withSettingsStream(plain, noEndMark);

  struct Case {
    const char16_t* name;
    const std::vector<uint8_t>* bytes;
    int code;
  };
  const Case cases[] = {
      {u"magic.exe", &wrongMagic, 20},          {u"checksum.exe", &wrongChecksum, 25},
      {u"count.exe", &badCount, 30},            {u"endmark.exe", &missingEndMark, 32},
  };
  for (const Case& c : cases) {
    std::u16string path = writeScratch(folder, c.name, *c.bytes);
    EngineRun run = runEngine(path, u"/silent");
    ASSERT_FALSE(run.timedOut) << utf16ToUtf8(c.name);
    EXPECT_EQ(run.exitCode, 1u) << utf16ToUtf8(c.name);
    EXPECT_EQ(run.standardError, corruptLine(c.code)) << utf16ToUtf8(c.name);
    EXPECT_TRUE(run.boxTexts.empty()) << utf16ToUtf8(c.name);
  }

  // Without /silent the same damage is shown as a message box titled "Error".
  EngineRun shown = runEngine(writeScratch(folder, u"shown.exe", wrongMagic), u"");
  ASSERT_EQ(shown.boxTexts.size(), 1u);
  EXPECT_EQ(shown.boxTexts[0], corruptInstallerText(u"", 20));
  EXPECT_EQ(shown.boxTitles[0], u"Error");
}

TEST(DataBlockEngine, AfterTheSettingsTheProductsOwnMessagesAndNameAreUsed) {
  std::u16string folder = makeScratchFolder(u"data-block-messages");
  InstallProject project = smallProject();
  // Switching on the image checksum check makes the byte flipped below before the section give
  // code 40.
  project.productFlags = combineOptionWords(0, kSecondCheckImageChecksum);
  project.productDescription = u"";
  project.messages.texts.resize(22, {u""});
  // The description is empty, and the expected text shows the product name used for both <product>
  // and <description>.
  project.messages.texts[13] = {u"<product> (<description>) is damaged: %d"};
  project.messages.texts[21] = {u"<product> Setup"};
  std::vector<uint8_t> installer = buildFromEngine(project, {});
  installer[sectionStart(installer) - 1] ^= 0x01;  // inside the engine image: code 40
  std::u16string path = writeScratch(folder, u"Setup.exe", installer);

  EngineRun run = runEngine(path, u"");
  ASSERT_EQ(run.boxTexts.size(), 1u);
  EXPECT_EQ(run.boxTexts[0], u"Data Block Test (Data Block Test) is damaged: 40");
  EXPECT_EQ(run.boxTitles[0], u"Data Block Test Setup");

  // /n: replaces the product name in the message as well.
  EngineRun renamed = runEngine(path, u"/n:\"Other\" /silent");
  EXPECT_EQ(renamed.exitCode, 1u);
  EXPECT_EQ(renamed.standardError, "Other (Other) is damaged: 40\r\n");
}

TEST(DataBlockEngine, AnotherEngineVersionGivesTheMismatchText) {
  std::u16string folder = makeScratchFolder(u"data-block-version");
  std::vector<uint8_t> installer = buildFromEngine(smallProject(), {});
  // The version text starts 4 bytes into the section, so index 5 of it is changed, giving
  // "39.0.2".
  installer[sectionStart(installer) + 4 + 5] = '2';  // "39.0.2"
  EngineRun run = runEngine(writeScratch(folder, u"Setup.exe", installer), u"/silent");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_EQ(run.standardError, utf16ToUtf8(versionMismatchText(u"39.0.2")) + "\r\n");
}

TEST(DataBlockEngine, BareEngineImageCutFromAnInstallerRunsAndHasNoData) {
  std::u16string folder = makeScratchFolder(u"data-block-image");
  InstallProject project = smallProject();
  project.productFlags2 = 0x20;
  project.productFlags = combineOptionWords(0, kSecondCheckImageChecksum);
  std::vector<uint8_t> installer = buildFromEngine(project, twoFiles());
  std::u16string installerPath = writeScratch(folder, u"Setup.exe", installer);

  FileByteSource file;
  ASSERT_TRUE(file.open(installerPath));
  InstallerReader reader(file);
  ASSERT_TRUE(reader.open(kArchiveEngineVersion));
  EngineImage image = reader.cutEngineImage();
  ASSERT_TRUE(image.kept);
  // The cut image is exactly the bytes before the setup section.
  EXPECT_EQ(image.bytes.size(), sectionStart(installer));

  EngineRun run = runEngine(writeScratch(folder, u"Uninstall.exe", image.bytes), u"/silent");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1u);
  // The bare engine runs, but with no data it writes the no-data notice instead of a
  // corrupt-installer code.
  EXPECT_EQ(run.standardError, utf16ToUtf8(noDataNotice()) + "\r\n");
}

TEST(DataBlockEngine, PayloadReadsBackFromTheFileInBothPlacements) {
  std::u16string folder = makeScratchFolder(u"data-block-payload");
  for (PayloadPlacement placement : {PayloadPlacement::InSection, PayloadPlacement::AfterSection}) {
    WriterOptions options;
    options.placement = placement;
    options.chunkSize = 65536;
    std::vector<InstallerFile> files = twoFiles();
    std::vector<uint8_t> installer = buildFromEngine(smallProject(), files, options);

    FileByteSource file;
    ASSERT_TRUE(file.open(writeScratch(folder, u"Setup.exe", installer)));
    InstallerReader reader(file);
    ASSERT_TRUE(reader.open(kArchiveEngineVersion));
    reader.preparePayload();
    for (const InstallerFile& expected : files) {
      std::optional<FileRecord> record = reader.nextFileRecord();
      ASSERT_TRUE(record);
      EXPECT_EQ(record->entry.name, expected.entry.name);
      std::vector<uint8_t> content(expected.content.size);
      expected.content.readAt(0, content.data(), content.size());
      EXPECT_EQ(record->content, content);
    }
    // After the last file the reader returns nothing.
    EXPECT_FALSE(reader.nextFileRecord());

    // The last payload byte damaged: the whole-payload checksum catches it first.
    installer[sectionStart(installer) + size_t(reader.header().dataLength) - 1] ^= 0x55;
    FileByteSource damaged;
    ASSERT_TRUE(damaged.open(writeScratch(folder, u"Damaged.exe", installer)));
    InstallerReader damagedReader(damaged);
    ASSERT_TRUE(damagedReader.open(kArchiveEngineVersion));
    try {
      damagedReader.preparePayload();
      ADD_FAILURE() << "a damaged payload passed its checks";
    } catch (const CorruptInstaller& corrupt) {
      // The damage is caught in preparePayload, before any file record is read, with code 55.
      EXPECT_EQ(corrupt.number(), 55);
    }
  }
}

}  // namespace
}  // namespace tessaron::testing
