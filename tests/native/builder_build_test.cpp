// Whole builds of the example product: byte-identical output, and inspect/extract reading
// back exactly what went in.
#include <gtest/gtest.h>

#include "builder_test_support.h"
#include "core/text.h"
#include "format/installer_writer.h"
#include "format/pe_sections.h"
#include "installer_build.h"
#include "installer_inspection.h"
#include "project_file.h"

namespace tessaron::builder {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// Every project load in this file gets the same environment, so repeated loads of one project see
// identical inputs.
const BuildEnvironment kEnvironment{std::nullopt, 1700000000};

// Loads the example project that every whole build in this file uses.
ProjectDefinition helloProject() {
  fs::path project = testing::helloExample() / "project.toml";
  Result<ProjectDefinition> definition = loadProjectFile(project, "project.toml", kEnvironment);
  EXPECT_TRUE(definition) << definition.reason();
  return std::move(definition).value();
}

// The build writes into out/<name> with the given number of threads.
fs::path buildHello(const ScratchFolder& folder, const std::string& name, unsigned threads) {
  fs::path output = folder.path() / "out" / name;
  Result<BuildSummary> summary =
      buildInstaller(helloProject(), testing::engineImage(), output, threads, nullptr);
  EXPECT_TRUE(summary) << summary.reason();
  return output;
}

// One build uses one thread and the other uses two, so equal bytes show that the thread count does
// not change the output. Being larger than the bare engine shows that data was added, and no
// ".partial" file may remain after a successful build.
TEST(BuilderBuild, SameInputsGiveTheSameBytes) {
  ScratchFolder folder;
  fs::path first = buildHello(folder, "first.exe", 1);
  fs::path second = buildHello(folder, "second.exe", 2);
  std::vector<uint8_t> a = testing::readBytes(first), b = testing::readBytes(second);
  ASSERT_GT(a.size(), testing::engineImage().size());
  EXPECT_TRUE(a == b) << "two builds of the same project differ";
  EXPECT_FALSE(fs::exists(folder.path() / "out" / "first.exe.partial"));
}

// Each row adds build settings and states what inspection must find. The default is compressed
// chunks stored in the section with no key. "none" with "after-section" turns compression off and
// moves the payload. The 16 hex digits of the key, in mixed case, must come back as the 8 listed
// bytes.
TEST(BuilderBuild, StorageSettingsReachTheInstaller) {
  struct Case {
    const char* build;
    bool compressed, afterSection;
    std::optional<std::array<uint8_t, 8>> key;
  };
  const Case cases[] = {
      {"", true, false, std::nullopt},
      {"compression = \"none\"\npayload = \"after-section\"\n", false, true, std::nullopt},
      {"xz-preset = 0\nxz-extreme = true\nchunk-size = 65536\ncipher-key = \"0123456789abcDEF\"\n", true,
       false, std::array<uint8_t, 8>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    // The 200000 bytes exceed the 65536 chunk size of the third row.
    folder.write("a.bin", std::string(200000, 'a'));
    folder.write("b.txt", "bee");
    std::string project = "[product]\nname = \"App\"\n[build]\n" + std::string(c.build) +
                          "[[files]]\nsource = \"*.*\"\n";
    Result<ProjectDefinition> definition = parseProjectText(project, "p.toml", folder.path(), kEnvironment);
    ASSERT_TRUE(definition) << definition.reason();
    fs::path output = folder.path() / "setup.exe";
    Result<BuildSummary> summary = buildInstaller(*definition, testing::engineImage(), output, 2, nullptr);
    ASSERT_TRUE(summary) << summary.reason();
    std::vector<uint8_t> bytes = testing::readBytes(output);
    MemoryByteSource source(bytes);
    Result<InstallerContents> contents = inspectInstaller(source);
    ASSERT_TRUE(contents) << c.build << ": " << contents.reason();
    // Compression is read from a bit of the first option word, and the payload placement from
    // payloadInFile being non-zero.
    EXPECT_EQ((contents->project.firstOptionWord() & kFirstCompressedChunks) != 0, c.compressed) << c.build;
    EXPECT_EQ(contents->project.payloadInFile != 0, c.afterSection) << c.build;
    EXPECT_EQ(contents->header.cipherKey, c.key) << c.build;
    // Extraction gets its own byte source over the same bytes, and the extracted a.bin must equal
    // its source in every row, with or without compression or a key.
    MemoryByteSource again(bytes);
    Result<std::vector<ExtractedFile>> files = extractInstaller(again, folder.path() / "x");
    ASSERT_TRUE(files) << files.reason();
    EXPECT_EQ(testing::readBytes(folder.path() / "x" / "a.bin"), testing::readBytes(folder.path() / "a.bin"));
  }
}

// Message texts are looked up by id and language index: 0 is English and 1 is Deutsch, in the
// order listed.
TEST(BuilderBuild, InspectReadsBackTheProjectAndItsFiles) {
  ScratchFolder folder;
  fs::path installer = buildHello(folder, "HelloSetup.exe", 2);
  std::vector<uint8_t> bytes = testing::readBytes(installer);
  MemoryByteSource source(bytes);
  Result<InstallerContents> contents = inspectInstaller(source);
  ASSERT_TRUE(contents) << contents.reason();
  const InstallProject& project = contents->project;
  EXPECT_EQ(project.displayName, u"Hello");
  EXPECT_EQ(project.displayVersion, u"1.0.0");
  EXPECT_EQ(project.languages, (std::vector<std::u16string>{u"English", u"Deutsch"}));
  EXPECT_EQ(project.messages.text(42, 0), u"<product> has been installed on your computer.");
  EXPECT_EQ(project.messages.text(42, 1),
            u"Hello wurde installiert. Starten Sie es im Startmenü und sagen Sie hallo!");
  EXPECT_EQ(project.messages.text(49, 1), u"Abbrechen");
  ASSERT_EQ(project.licenceTexts.size(), 2u);
  EXPECT_EQ(project.licenceTexts[0].substr(0, 5), "Hello");

  struct Expected {
    std::u16string name, destination;
    uint32_t flags, attributes;
  };
  // Files come back in this order, with destinations ending in a backslash and the flags and
  // attributes the project gave them; only hello.cmd carries the start-menu shortcut flag.
  const Expected expected[] = {
      {u"hello.cmd", u"", kFileStartMenuShortcut, kKeepWrittenAttributes},
      {u"de\\liesmich.txt", u"Docs\\", 0, kKeepWrittenAttributes},
      {u"readme.txt", u"Docs\\", 0, kKeepWrittenAttributes},
      {u"de.txt", u"greetings\\", 0, 0x1},
      {u"en.txt", u"greetings\\", 0, 0x1},
  };
  ASSERT_EQ(contents->files.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const FileEntry& entry = contents->files[i].entry;
    EXPECT_EQ(fromMarkedText(entry.name), expected[i].name) << i;
    EXPECT_EQ(entry.destination, expected[i].destination) << i;
    EXPECT_EQ(entry.flags, expected[i].flags) << i;
    EXPECT_EQ(entry.attributes, expected[i].attributes) << i;
    EXPECT_EQ(entry.modifiedTime, (StoredTime{2024, 5, 1, 12, 0, 0})) << i;
  }
  EXPECT_EQ(contents->files[0].entry.label, "Hello");

  // The listing is checked for substrings only, so any other layout of its text passes.
  std::string listing = describeInstaller(*contents);
  EXPECT_NE(listing.find("Product: Hello 1.0.0 (Tessaron Examples)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Languages: English Deutsch"), std::string::npos) << listing;
  EXPECT_NE(listing.find("create-uninstaller"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  de\\liesmich.txt"), std::string::npos) << listing;
}

// Extraction writes each file under its stored name without its destination folder, so
// docs/de/liesmich.txt comes out as de/liesmich.txt.
TEST(BuilderBuild, ExtractWritesEveryFileAsItWentIn) {
  ScratchFolder folder;
  fs::path installer = buildHello(folder, "HelloSetup.exe", 1);
  std::vector<uint8_t> bytes = testing::readBytes(installer);
  MemoryByteSource source(bytes);
  Result<std::vector<ExtractedFile>> files = extractInstaller(source, folder.path() / "unpacked");
  ASSERT_TRUE(files) << files.reason();
  fs::path sources = testing::helloExample() / "files";
  const std::pair<const char*, const char*> pairs[] = {
      {"hello.cmd", "hello.cmd"},
      {"de/liesmich.txt", "docs/de/liesmich.txt"},
      {"readme.txt", "docs/readme.txt"},
      {"de.txt", "greetings/de.txt"},
      {"en.txt", "greetings/en.txt"},
  };
  ASSERT_EQ(files->size(), std::size(pairs));
  for (const auto& [extracted, original] : pairs) {
    EXPECT_EQ(testing::readBytes(folder.path() / "unpacked" / extracted),
              testing::readBytes(sources / original))
        << extracted;
  }
}

// The last payload byte sits at the section's raw data offset plus the header's data length minus
// one. Flipping its bits must make inspection fail on the checksum, and extraction must then
// create no files.
TEST(BuilderBuild, DamagedInstallerIsReportedAndNothingIsExtracted) {
  ScratchFolder folder;
  std::vector<uint8_t> bytes = testing::readBytes(buildHello(folder, "HelloSetup.exe", 1));
  MemoryByteSource intact(bytes);
  Result<InstallerContents> good = inspectInstaller(intact);
  std::optional<PeSectionLocation> section = findPeSection(intact, kSetupSectionName);
  ASSERT_TRUE(good && section);
  bytes[section->rawDataOffset + good->header.dataLength - 1] ^= 0x5A;  // the payload's last byte
  MemoryByteSource damaged(bytes);
  Result<InstallerContents> contents = inspectInstaller(damaged);
  ASSERT_FALSE(contents);
  EXPECT_EQ(contents.reason(), "damaged installer: the payload checksum does not match (error code 55)");

  MemoryByteSource again(bytes);
  Result<std::vector<ExtractedFile>> files = extractInstaller(again, folder.path() / "unpacked");
  ASSERT_FALSE(files);
  EXPECT_TRUE(!fs::exists(folder.path() / "unpacked") || fs::is_empty(folder.path() / "unpacked"));
}

// The bare engine has no .setup section, so it is refused as not being an installer.
TEST(BuilderBuild, NotAnInstaller) {
  std::vector<uint8_t> engine = testing::engineImage();
  MemoryByteSource bare(engine);
  Result<InstallerContents> contents = inspectInstaller(bare);
  ASSERT_FALSE(contents);
  EXPECT_EQ(contents.reason(), "not an installer: it has no .setup section");
}

// readEngineImage accepts only a bare engine: an image that already carries data and a file that
// is not a Windows program are both refused, each with its own reason.
TEST(BuilderBuild, AnInstallerIsNoEngine) {
  ScratchFolder folder;
  fs::path installer = buildHello(folder, "HelloSetup.exe", 1);
  Result<std::vector<uint8_t>> engine = readEngineImage(installer);
  ASSERT_FALSE(engine);
  EXPECT_EQ(engine.reason(), "the engine " + installer.string() +
                                 " already carries installation data; use the bare TessaronSetup.exe");
  fs::path text = folder.write("notes.txt", "just text");
  EXPECT_EQ(readEngineImage(text).reason(), "the engine " + text.string() + " is not a Windows program");
}

// Both "\" and "/" separate parts. A name is refused if it is empty or if any part is empty, "."
// or "..", and also when it is rooted, starts with a drive, or holds a ":".
TEST(BuilderBuild, ExtractRefusesNamesThatLeaveTheFolder) {
  const std::pair<const char*, bool> names[] = {
      {"a.txt", true},       {"sub\\a.txt", true},  {"sub/a.txt", true},  {"..\\a.txt", false},
      {"sub\\..\\..\\a", false}, {"\\a.txt", false}, {"C:\\a.txt", false}, {"a.txt:stream", false},
      {"sub\\\\a.txt", false}, {"./a.txt", false},   {"", false}};
  for (const auto& [name, safe] : names) {
    EXPECT_EQ(safeRelativePath(name).has_value(), safe) << name;
  }

  // The installer is written from memory, with no project file involved, so an unsafe name can be
  // stored at index 1. Extraction must fail and name the file's index and name, and nothing may
  // appear outside the target folder.
  ScratchFolder folder;
  InstallProject project = helloProject().project;
  std::vector<InstallerFile> files(2);
  files[0].entry.name = "fine.txt";
  files[0].content = FileContent::fromBytes({'o', 'k'});
  files[1].entry.name = "..\\escaped.txt";
  files[1].content = FileContent::fromBytes({'n', 'o'});
  std::vector<uint8_t> installer;
  WriteOutcome outcome = writeInstallerToMemory(testing::engineImage(), project, files, WriterOptions{}, installer);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  MemoryByteSource source(installer);
  Result<std::vector<ExtractedFile>> extracted = extractInstaller(source, folder.path() / "inside");
  ASSERT_FALSE(extracted);
  EXPECT_NE(extracted.reason().find("file 1 has an unsafe name \"..\\escaped.txt\""), std::string::npos)
      << extracted.reason();
  EXPECT_FALSE(fs::exists(folder.path() / "escaped.txt"));
}

}  // namespace
}  // namespace tessaron::builder
