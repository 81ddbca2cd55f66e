/*
 * Builds the installers that the data-block and installer tests take apart. A hand-laid 32-bit PE
 * image stands in for the engine, and two projects give the settings, one bare and one with every
 * field set. File items vary their fields by index. All of these go to writeInstallerToMemory, and
 * a write failure is recorded against the calling test rather than thrown. The remaining helpers
 * locate the .setup section in the result, patch or read little-endian words in place, and produce
 * repeatable pseudo-random content. Every call builds its data fresh, with no state kept between
 * calls.
 */
#include "format_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "format/byte_source.h"
#include "format/stream_codec.h"

namespace tessaron::fixtures {
namespace {

// 0x80 lies inside the 0x40..0x1000 range the reader accepts for the PE header offset.
constexpr uint32_t kPeOffset = 0x80;
constexpr uint32_t kFileAlignment = 0x200;
// Sections are placed one 0x200 file-alignment unit apart on disk and one 0x1000 unit apart in
// memory.
constexpr uint32_t kSectionAlignment = 0x1000;
// The headers take two file-alignment units. The four sections then fill 0x400, 0x600, 0x800 and
// 0xA00, making the image 0xC00 bytes long.
constexpr uint32_t kHeadersSize = 0x400;
constexpr uint32_t kSections = 4;

}  // namespace

// The section table starts at 0x80 + 24 + 0xE0 = 0x178, and its four 40-byte headers end at 0x218.
// That leaves slots before the first section at 0x400, where the writer can place another header.
std::vector<uint8_t> smallEngineImage() {
  std::vector<uint8_t> image(kHeadersSize + kSections * kFileAlignment, 0);
  image[0] = 'M';
  image[1] = 'Z';
  // Offset 60 is where the MZ header keeps the file offset of the PE header.
  writeU32Le(&image[60], kPeOffset);
  uint8_t* pe = &image[kPeOffset];
  std::memcpy(pe, "PE\0\0", 4);
  writeU16Le(pe + 4, 0x14C);                 // i386
  writeU16Le(pe + 6, kSections);
  // This size must match the 0xE0 added to the optional header below to reach the section table.
  writeU16Le(pe + 20, 0xE0);                 // optional header size
  writeU16Le(pe + 22, 0x102);                // executable, 32-bit
  uint8_t* optional = pe + 24;
  writeU16Le(optional, 0x10B);               // PE32
  writeU32Le(optional + 8, 2 * kFileAlignment);  // initialized data
  writeU32Le(optional + 16, 0x1000);         // entry point
  writeU32Le(optional + 28, 0x400000);       // image base
  writeU32Le(optional + 32, kSectionAlignment);
  writeU32Le(optional + 36, kFileAlignment);
  // 0x5000 covers one 0x1000 page for the headers plus one page for each of the four sections.
  writeU32Le(optional + 56, kSectionAlignment * (kSections + 1));  // size of image
  writeU32Le(optional + 60, kHeadersSize);
  writeU16Le(optional + 68, 2);              // GUI subsystem
  writeU32Le(optional + 92, 16);             // data directories
  const char* names[kSections] = {".text", ".data", ".rdata", ".rsrc"};
  uint8_t* header = optional + 0xE0;
  for (uint32_t i = 0; i < kSections; ++i, header += 40) {
    std::memcpy(header, names[i], std::strlen(names[i]));
    writeU32Le(header + 8, kFileAlignment);
    // The virtual addresses are 0x1000, 0x2000, 0x3000 and 0x4000, so the entry point at 0x1000
    // falls in the first section.
    writeU32Le(header + 12, kSectionAlignment * (i + 1));
    writeU32Le(header + 16, kFileAlignment);
    // Raw data follows the headers back to back, one file-alignment unit per section.
    writeU32Le(header + 20, kHeadersSize + i * kFileAlignment);
    writeU32Le(header + 36, 0x40000040);
    for (uint32_t b = 0; b < kFileAlignment; ++b) {
      // The bytes i * 31 + b, cut to 8 bits, make each section's content distinct, which lets the
      // tests compare a cut image byte for byte.
      image[kHeadersSize + i * kFileAlignment + b] = uint8_t(i * 31 + b);
    }
  }
  return image;
}

InstallProject minimalProject() {
  InstallProject p;
  p.displayName = u"Tiny";
  p.languages = {u"English"};
  p.messages.texts = {{u"message zero"}};
  return p;
}

// Every field differs from its default, so a field that is dropped, swapped or misread changes the
// equality checks in the round-trip tests.
InstallProject fullProject() {
  InstallProject p;
  p.productFlags2 = 0x20 | 0x80;
  // The two option words are packed into productFlags. The writer overrides the compressed-chunks
  // bit from its options, so the tests rebuild the expected value from the same words.
  p.productFlags = combineOptionWords(kFirstCreateUninstaller | kFirstExtraTexts43 | 0x8 | 0x1000,
                                      kSecondCompareVersions | 0x4000);
  p.runMode = 2;
  p.taskbarText = u"Taskbar \u00e9";
  p.uninstallerText = u"Uninstaller text";
  p.titleSize = 1.25;
  p.dialogFontInfo = {1, 2, 3, 4};
  p.statusMessageDelay = 9999;
  p.shortcutMode = 1;
  p.uninstallerFileTime = StoredTime{2024, 3, 5, 14, 7, 9};
  p.publisher = u"Acme";
  p.displayName = u"Widget \u65e5\u672c";
  p.productDescription = u"Widgets for everyone";
  p.bitness = 1;
  p.sharedFolderBase = 2;
  p.sharedPath = u"Acme Shared";
  p.portableSharedPath = u"shared";
  p.productStartMenu = u"Acme\\Widget";
  p.displayVersion = u"2.10b";
  p.defaultInstallDir = u"%ProgramsDir%\\Widget";
  p.productRegistry = u"Acme\\Widget";
  p.finalPageText = "Thanks";
  p.registryMergeText = u"REGEDIT4\r\n";
  p.bitmapSize = 100;
  p.stretchMode = 3;
  p.linkText = "<a>link</a>";
  p.licenceTexts = {"licence one", "licence two"};
  p.readmeTexts = {"readme"};
  p.uninstallSubdir = u"uninst";
  p.unsettledText29 = "t29";
  p.uninstallName = u"Widget";
  p.alternateRegistrationKey = "HKLM\\Software\\Acme";
  p.wizardDialogText = u"dialog";
  p.unsettledValue33 = 33;
  p.unsettledValue34 = 34;
  p.titleColor = 0x00FF00;
  p.titleShadow = 3;
  p.titlePosition = 5;
  p.titleFont = "Arial";
  p.topColor = 0x112233;
  p.bottomColor = 0x445566;
  p.backgroundBitmap = {'B', 'M', 1, 2, 3};
  p.bitmapTpi = 7;
  p.copyrightPos = 4;
  p.copyrightColor = 0xABCDEF;
  p.copyrightSize = 0.75;
  p.copyrightText = u"(c) Acme";
  p.copyrightFont = u"Tahoma";
  p.unsettledTexts43 = {u"a", u"b", u"c"};
  p.startSound = {'R', 'I', 'F', 'F', 0, 0xFF};
  p.desktopFolder = u"Acme Tools";
  p.extra.registryEntriesText = u"HKLM\\Software\\Acme";
  p.extra.firewallText = u"%InstallDir%\\w.exe;Widget;0;0";
  p.extra.uninstallerFileName = u"uninstall.exe";
  p.extra.desktopFolderIcon = {0, 0, 1, 0};
  p.extra.logAlways = true;
  p.extra.cancelAllowed = false;
  p.extra.headerTextColor = 0x123456;
  p.extra.exitCodeStyle = 1;
  p.extra.uninstallerImage = {'M', 'Z', 0x90, 0, 0xFF};
  p.preInstallBatch = u"echo pre";
  p.postInstallBatch = u"echo post";
  p.installExitBatch = u"echo exit";
  p.uninstallBatch1 = u"echo u1";
  p.uninstallBatch2 = u"echo u2";
  p.upgradeBatch = u"echo upgrade";
  p.reinstallBatch = u"echo reinstall";
  p.excludedSystems = 0x30;
  // The writer sets this from the payload placement; the tests expect 1 after the section and 0
  // inside it.
  p.payloadInFile = 0;
  p.notification.unsettled = {u"n1", u"n2", u"n3"};
  p.notification.startUrl = u"http://start";
  p.notification.beginUrl = u"http://begin";
  p.notification.finishUrl = u"http://finish";
  p.notification.upgradeFinishUrl = u"http://upgrade";
  p.notification.downgradeFinishUrl = u"http://downgrade";
  p.notification.existingFinishUrl = u"http://existing";
  p.notification.notifyUrl = u"http://notify";
  p.notification.greetingLink = u"http://greeting";
  p.notification.cancelUrl = u"http://cancel";
  p.unsettledText52 = "t52";
  p.noDowngradeBelow = "1.8";
  p.installPassword = u"secret";
  p.mustUninstallBelow = u"1.0";
  p.unsettledText55 = u"t55";
  p.addToPathSubfolder = u"bin";
  p.uiOptions = {1, 2, 3, 0, 1, 3, 7, 8, 9, 10};
  p.uninstallerIcon = {0, 0, 1, 0, 9};
  p.conditionalDeletions = {{"*.tmp", 1, "cond", 2}, {"old.dll", 0, "", 4}};
  p.fileAssociations = {{1, ".wid", "Acme.Widget", "Widget file", "open,edit", "&Open", "\"%InstallDir%\\w.exe\" \"%1\"", u"English", "w.exe,0"}};
  p.shortcuts = {{u"%InstallDir%\\w.exe", u"Widget", u"w.ico", u"-x", "%InstallDir%", 1, 1, 0, "C:\\Extra", 0, 1}};
  p.unsettledTexts62 = {u"v1", u"v2"};
  p.unsettledWideTexts62 = {u"w1", u"w2"};
  p.registrationValues = {{"HelpLink", 1, u"http://help"}, {"Sub\\Count", 4, u"12"}};
  p.supportOffer = "support";
  p.productIcon = {0, 0, 1, 0, 1};
  p.autoCloseRules = {{"WidgetClass", "*Widget", "Widget", 2, 1}};
  p.languages = {u"Deutsch", u"English"};
  // Each inner list holds one text per language, in the same order as languages; the minimal
  // project has one language and so one text per message.
  p.messages.texts = {{u"Null", u"Zero"}, {u"Eins <product>", u"One <product>"}};
  return p;
}

InstallerFile fileWithContent(const std::string& name, std::vector<uint8_t> content, int index) {
  InstallerFile file;
  file.entry.name = name;
  file.entry.destinationKind = index % 2 == 0 ? 0 : 11;
  file.entry.flags = index % 3 == 0 ? kFileDesktopShortcut : 0;
  file.entry.attributes = index % 2 == 0 ? kKeepWrittenAttributes : 0x20;
  file.entry.modifiedTime = StoredTime{2023, 12, 31, 23, 59, 58};
  file.entry.label = "label " + name;
  if (hasShortcutIcon(file.entry.flags)) file.entry.shortcutIcon = u"icon.ico";
  file.entry.shortcutArguments = "--run";
  file.entry.destination = index % 2 == 0 ? u"" : u"%InstallDir%\\sub\\";
  file.entry.shortcutWorkingDir = "work";
  if (file.entry.destinationKind == 11) file.entry.msiUiLevel = 3;
  file.content = FileContent::fromBytes(std::move(content));
  return file;
}

// Xorshift steps with shifts 13, 17 and 5 keep only the low byte of each state, so equal seeds
// always give equal bytes. A zero state would stay zero; the + 1 makes seed 0 start from state 1.
std::vector<uint8_t> noiseBytes(size_t length, uint32_t seed) {
  std::vector<uint8_t> bytes(length);
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = uint8_t(state);
  }
  return bytes;
}

std::vector<uint8_t> buildInstaller(const InstallProject& project, const std::vector<InstallerFile>& files,
                                    const WriterOptions& options) {
  std::vector<uint8_t> installer;
  WriteOutcome outcome = writeInstallerToMemory(smallEngineImage(), project, files, options, installer);
  // EXPECT rather than ASSERT: the writer's error is recorded and the installer, possibly empty,
  // is still returned to the caller.
  EXPECT_TRUE(outcome.ok) << outcome.error;
  return installer;
}

PeSectionLocation setupSectionOf(const std::vector<uint8_t>& installer) {
  MemoryByteSource source(installer);
  std::optional<PeSectionLocation> section = findPeSection(source, kSetupSectionName);
  EXPECT_TRUE(section.has_value());
  // When no section is found the failure is recorded, and a default-constructed location is
  // returned instead of throwing.
  return section.value_or(PeSectionLocation{});
}

// The four bytes from offset onward must lie inside the vector, because no bounds check is made.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset) { return readU32Le(&bytes[offset]); }
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) { writeU32Le(&bytes[offset], value); }

}  // namespace tessaron::fixtures
