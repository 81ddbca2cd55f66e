// The registration record as a list of values: order, types, texts and the values that are
// deleted instead of written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/corrupt_codes.h"
#include "format/option_bits.h"
#include "uninstall/product_registration.h"

namespace tessaron {
namespace {

// One planned step as a line: "Name TYPE data", "Name TYPE -" for a delete, with a subkey
// in front as "Sub\Name". Wide texts are shown as UTF-8.
std::string describe(const PlannedValue& value) {
  // This table is indexed by the enum's numeric value, so its order has to follow
  // PlannedValueType's order.
  static const char* const kTypes[] = {"SZ", "SZ-A", "EXPAND_SZ", "DWORD", "QWORD"};
  // A subkey is joined to the name with a backslash only when there is one, which mirrors how
  // planAdditionalValues splits a path.
  std::string line = utf16ToUtf8(value.subkey.empty() ? value.name : value.subkey + u"\\" + value.name);
  line += ' ';
  line += kTypes[static_cast<int>(value.type)];
  line += ' ';
  // A delete keeps its type in the line and shows "-" in place of the data.
  if (value.remove) return line + "-";
  switch (value.type) {
    case PlannedValueType::WideText:
    case PlannedValueType::ExpandableText:
      return line + utf16ToUtf8(value.text);
    case PlannedValueType::AnsiText:
      return line + value.ansiText;
    // DWORD and QWORD values land here and print their number in decimal.
    default:
      return line + std::to_string(value.number);
  }
}

std::vector<std::string> describeAll(const std::vector<PlannedValue>& values) {
  std::vector<std::string> lines;
  for (const PlannedValue& value : values) lines.push_back(describe(value));
  return lines;
}

// A product with every value set to something of its own.
ProductRegistrationInputs sampleProduct() {
  ProductRegistrationInputs in;
  // The second word 0x2 becomes the high half, so together with the two first-word options the
  // expected ProductFlags is 0x2_00008004.
  in.productFlags = combineOptionWords(kFirstCreateUninstaller | kFirstSaveBackgroundBitmap, 0x2);
  in.productFlags2 = 0x80000002u;
  in.registrationName = u"Qorvex Viewer";
  in.installLocation = u"C:\\Program Files\\Qorvex";
  in.uninstallSubdir = u"uninst";
  in.uninstallerFileName = u"uninstall.exe";
  in.displayName = u"Qorvex Viewer 2";
  in.installSource = u"C:\\Downloads\\Setup.exe";
  in.publisher = u"Qorvex Caf\u00E9";
  in.redirectionOff = true;
  in.displayVersion = "2.15.3";
  in.noDowngradeBelow = "1.8";
  in.productRegistry = u"Qorvex\\Viewer";
  in.productStartMenu = u"Qorvex\\Viewer";
  in.sharedPath = u"C:\\Program Files\\Common Files\\Qorvex";
  in.productFonts = "\"Qorvex Sans\" \"qsans.ttf\"";
  in.uninstallBatch1 = "echo one";
  in.uninstallBatch2 = "echo two";
  // Ansi texts keep their raw bytes, so 0xA9 stays as it is in the expected line, while Publisher,
  // a UTF-16 text, shows its é in UTF-8.
  in.sharedFiles = "\"C:\\Shared\\q.dll^\";\"C:\\Shared\\q.tlb\xA9\"";
  in.addToPathSubfolder = u"bin";
  in.shortcutMode = 1;
  in.notifyUrl = "https://example.test/gone";
  in.supportOffer = "https://example.test/help";
  in.desktopFolder = u"Qorvex";
  // 5 MiB plus 100 bytes gives an EstimatedSize of 5120 whole KiB; the extra 100 bytes are
  // dropped.
  in.installedBytes = 5u * 1024 * 1024 + 100;
  in.displayTitle = u"Qorvex Viewer Setup";
  in.titleColor = 0xFFFFFF;
  in.titleSize = 1.5;
  in.topColor = 0x800000;
  in.bottomColor = 0x200000;
  in.monoColor = false;
  in.titleShadow = 2;
  in.titlePosition = 2;
  in.titleFont = "Tahoma";
  in.taskbarText = u"Qorvex Setup";
  in.copyrightText = u"(c) Qorvex";
  in.copyrightFont = "Arial";
  in.copyrightSize = 0.75;
  in.copyrightColor = 0xC0C0C0;
  in.copyrightPos = 6;
  in.hasBackgroundBitmap = true;
  in.bitmapSize = 80;
  in.bitmapTpi = 3;
  in.stretchMode = 1;
  // This is written as the QWORD 4886718345, a value too big for a DWORD.
  in.session = 0x123456789ull;
  in.exitCodeStyle = 1;
  // Kinds 1, 2 and 4 become SZ, EXPAND_SZ and DWORD; "Options\Home" names both a subkey and a
  // value.
  in.additionalValues = {{"HelpLink", 1, u"https://example.test"},
                         {"Options\\Home", 2, u"%InstallDir%\\home"},
                         {"Build", 4, u"4711"}};
  // This date comes out as InstallDate "240305".
  in.installDate = {2024, 3, 5};
  return in;
}

// The expander handed to the planner replaces the first %InstallDir%, which is 12 characters long,
// with the sample location, so Options\Home comes out expanded.
void expandInstallDir(std::u16string& text) {
  size_t at = text.find(u"%InstallDir%");
  if (at != std::u16string::npos) text.replace(at, 12, u"C:\\Program Files\\Qorvex");
}

TEST(ProductRegistrationPlan, WritesEveryValueInOrderWithItsType) {
  // The whole list is compared, which fixes both the set of values and their order: the uninstall
  // commands come first, the additional values near the end, and InstallLocation and InstallDate
  // last.
  std::vector<std::string> expected = {
      "UninstallString SZ \"C:\\Program Files\\Qorvex\\uninst\\uninstall.exe\" /u:\"Qorvex Viewer\"",
      "QuietUninstallString SZ \"C:\\Program Files\\Qorvex\\uninst\\uninstall.exe\" /a /u:\"Qorvex Viewer\"",
      "DisplayName SZ Qorvex Viewer 2",
      "InstallSource SZ C:\\Downloads\\Setup.exe",
      "Publisher SZ Qorvex Caf\xC3\xA9",
      "Bitness DWORD 1",
      "DisplayVersion SZ-A 2.15.3",
      "NoDowngradeBelow SZ-A 1.8",
      "DisplayIcon SZ C:\\Program Files\\Qorvex\\uninst\\product.ico",
      "VersionMajor DWORD 2",
      "VersionMinor DWORD 15",
      "ProductRegistry SZ Qorvex\\Viewer",
      "ProductStartMenu SZ Qorvex\\Viewer",
      "SharedPath SZ C:\\Program Files\\Common Files\\Qorvex",
      "ProductFonts SZ-A \"Qorvex Sans\" \"qsans.ttf\"",
      "ProductFlags SZ-A 8589967364",  // 0x2_00008004
      "ProductFlags2 SZ-A 2147483650",
      "UninstallBatch1 SZ-A echo one",
      "UninstallBatch2 SZ-A echo two",
      "SharedFiles SZ-A \"C:\\Shared\\q.dll^\";\"C:\\Shared\\q.tlb\xA9\"",
      "UninstallSubdir SZ uninst",
      "AddToPathSubfolder SZ bin",
      "ShortcutMode DWORD 1",
      "NotifyURL SZ-A https://example.test/gone",
      "SupportOffer SZ-A https://example.test/help",
      "DesktopFolder SZ Qorvex",
      "EstimatedSize DWORD 5120",
      "DisplayTitle SZ Qorvex Viewer Setup",
      "TitleColor DWORD 16777215",
      "TitleSize SZ-A 1.5",
      "TopColor DWORD 8388608",
      "BottomColor DWORD 2097152",
      "MonoColor DWORD 0",
      "TitleShadow DWORD 2",
      "TitlePosition DWORD 2",
      "TitleFont SZ-A Tahoma",
      "TaskbarText SZ Qorvex Setup",
      "CopyrightText SZ (c) Qorvex",
      "CopyrightFont SZ-A Arial",
      "CopyrightSize SZ-A 0.75",
      "CopyrightColor SZ-A 12632256",
      "CopyrightPos DWORD 6",
      "Session QWORD 4886718345",
      "ExitCodes DWORD 1",
      "BitmapSize DWORD 80",
      "BitmapTPI DWORD 3",
      "StretchMode DWORD 1",
      "HelpLink SZ https://example.test",
      "Options\\Home EXPAND_SZ C:\\Program Files\\Qorvex\\home",
      "Build DWORD 4711",
      "InstallLocation SZ C:\\Program Files\\Qorvex",
      "InstallDate SZ 240305",
  };
  EXPECT_EQ(describeAll(planProductRegistration(sampleProduct(), true, expandInstallDir)), expected);
}

TEST(ProductRegistrationPlan, DeletesWhatAnEmptyOrAbsentSettingLeavesOut) {
  ProductRegistrationInputs in = sampleProduct();
  // Without kFirstSaveBackgroundBitmap, the three bitmap values are planned as deletes.
  in.productFlags = kFirstCreateUninstaller;  // no background bitmap option
  in.uninstallSubdir.clear();
  in.publisher.clear();
  in.redirectionOff = false;
  // A version with no dot has no major or minor number, so VersionMajor and VersionMinor are
  // deleted.
  in.displayVersion = "7";
  in.noDowngradeBelow.clear();
  in.productRegistry.clear();
  in.productStartMenu.clear();
  in.sharedPath.clear();
  in.productFonts.clear();
  in.uninstallBatch1.clear();
  in.uninstallBatch2.clear();
  in.sharedFiles.clear();
  in.addToPathSubfolder.clear();
  in.shortcutMode = 0;
  in.notifyUrl.clear();
  in.supportOffer.clear();
  in.desktopFolder.clear();
  // Less than one KiB gives no estimate, so EstimatedSize is deleted.
  in.installedBytes = 1023;
  in.monoColor = true;
  in.exitCodeStyle = 0;
  in.additionalValues = {{"Empty", 1, u""}, {"EmptyExpand", 2, u""}, {"Zero", 4, u""}};

  // With a null expander, only the presence of each listed line is checked, not its position.
  std::vector<std::string> lines = describeAll(planProductRegistration(in, false, nullptr));
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // Because the subdir is cleared, the uninstaller sits directly in the install location.
  for (const char* line : {
           "UninstallString SZ \"C:\\Program Files\\Qorvex\\uninstall.exe\" /u:\"Qorvex Viewer\"",
           "Publisher SZ -", "Bitness DWORD 0", "DisplayVersion SZ-A 7", "NoDowngradeBelow SZ-A -",
           "DisplayIcon SZ -", "VersionMajor DWORD -", "VersionMinor DWORD -", "ProductRegistry SZ -",
           "ProductStartMenu SZ -", "SharedPath SZ -", "ProductFonts SZ-A -", "ProductFlags SZ-A 4",
           "UninstallBatch1 SZ-A -", "UninstallBatch2 SZ-A -", "SharedFiles SZ-A -",
           // The folders the uninstaller joins are written even when empty.
           "UninstallSubdir SZ ", "AddToPathSubfolder SZ ", "DesktopFolder SZ ",
           "ShortcutMode DWORD -", "NotifyURL SZ-A -", "SupportOffer SZ-A -", "EstimatedSize DWORD -",
           "BottomColor DWORD -", "MonoColor DWORD 1", "ExitCodes DWORD -", "BitmapSize DWORD -", "BitmapTPI DWORD -",
           "StretchMode DWORD -", "Empty SZ -", "EmptyExpand EXPAND_SZ -",
           // A number is never deleted: an empty text is the number 0.
           "Zero DWORD 0"}) {
    EXPECT_TRUE(has(line)) << line;
  }
}

TEST(ProductRegistrationPlan, BitmapValuesNeedTheOptionAndAPicture) {
  struct Case {
    uint32_t firstWord;
    bool hasBitmap;
    int32_t tpi;
    std::vector<std::string> expected;
  };
  // The bitmap values need both the option bit and a picture; a negative TPI deletes BitmapTPI
  // alone.
  for (const Case& c : std::initializer_list<Case>{
           {kFirstCreateUninstaller | kFirstSaveBackgroundBitmap, true, 3,
            {"BitmapSize DWORD 80", "BitmapTPI DWORD 3", "StretchMode DWORD 1"}},
           {kFirstCreateUninstaller | kFirstSaveBackgroundBitmap, true, -1,
            {"BitmapSize DWORD 80", "BitmapTPI DWORD -", "StretchMode DWORD 1"}},
           {kFirstCreateUninstaller | kFirstSaveBackgroundBitmap, false, 3,
            {"BitmapSize DWORD -", "BitmapTPI DWORD -", "StretchMode DWORD -"}},
           {kFirstCreateUninstaller, true, 3, {"BitmapSize DWORD -", "BitmapTPI DWORD -", "StretchMode DWORD -"}},
       }) {
    ProductRegistrationInputs in = sampleProduct();
    in.productFlags = c.firstWord;
    in.hasBackgroundBitmap = c.hasBitmap;
    in.bitmapTpi = c.tpi;
    std::vector<std::string> lines = describeAll(planProductRegistration(in, true, nullptr));
    // rfind(..., 0) == 0 is a starts-with test. The three bitmap values sit next to each other in
    // the plan, deletes included, so the three lines from the first match are exactly these
    // values.
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Bitmap", 0) == 0; });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 3), c.expected) << c.firstWord << " " << c.tpi;
  }
}

TEST(ProductRegistrationPlan, ProductFlagsCarryTheSecondWordAsTheHighHalf) {
  ProductRegistrationInputs in = sampleProduct();
  // The expected 8589934591 is 0x1_FFFFFFFF: the first word fills all 32 low bits, and
  // ProductFlags2 is printed as a separate 32-bit value.
  in.productFlags = combineOptionWords(0xFFFFFFFFu, kSecondCheckImageChecksum);
  in.productFlags2 = 0xFFFFFFFFu;
  std::vector<std::string> lines = describeAll(planProductRegistration(in, false, nullptr));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ProductFlags SZ-A 8589934591"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ProductFlags2 SZ-A 4294967295"), lines.end());
}

TEST(ProductRegistrationPlan, EstimatedSizeIsWholeKibibytesThatFitInADword) {
  struct Case {
    uint64_t bytes;
    std::optional<uint32_t> kib;
  };
  // The estimate is bytes divided by 1024, rounded down. Zero KiB gives nothing, and 0x100000000 *
  // 1024 bytes, which is 2^32 KiB, gives nothing rather than a wrapped value.
  for (const Case& c : std::initializer_list<Case>{{0, std::nullopt},
                                                   {1023, std::nullopt},
                                                   {1024, 1u},
                                                   {2047, 1u},
                                                   {0xFFFFFFFFull * 1024 + 1023, 0xFFFFFFFFu},
                                                   {0x100000000ull * 1024, std::nullopt}}) {
    EXPECT_EQ(estimatedSizeKiB(c.bytes), c.kib) << c.bytes;
  }
}

TEST(ProductRegistrationPlan, VersionNumbersComeFromEitherSideOfTheFirstDot) {
  struct Case {
    std::string version;
    bool hasNumbers;
    uint32_t majorNumber;
    uint32_t minorNumber;
  };
  // The major number is read from the start of the text up to its first non-digit, so "v1.2" gives
  // 0, and an overflow is clamped to 0xFFFFFFFF. Missing digits after the dot count as 0, and with
  // no dot there are no numbers.
  for (const Case& c : std::initializer_list<Case>{{"2.15.3", true, 2, 15},
                                                   {"10.0", true, 10, 0},
                                                   {"3.", true, 3, 0},
                                                   {".5", true, 0, 5},
                                                   {"1.2beta", true, 1, 2},
                                                   {"v1.2", true, 0, 2},
                                                   {"99999999999.1", true, 0xFFFFFFFFu, 1},
                                                   {"7", false, 0, 0},
                                                   {"", false, 0, 0}}) {
    std::optional<VersionNumbers> numbers = versionMajorMinor(c.version);
    ASSERT_EQ(numbers.has_value(), c.hasNumbers) << c.version;
    if (!numbers) continue;
    EXPECT_EQ(numbers->majorNumber, c.majorNumber) << c.version;
    EXPECT_EQ(numbers->minorNumber, c.minorNumber) << c.version;
  }
}

TEST(ProductRegistrationPlan, AdditionalValuesSplitSubkeysAndReadNumbers) {
  std::vector<RegistrationValue> values = {
      {"Deep\\Er\\Name", 1, u"x"},  // the last backslash separates the value name
      {"Caf\xE9", 1, u"y"},          // names are 8-bit text
      {"Negative", 4, u"  -1"},
      {"Trailing", 4, u"+42 apples"},
      {"Words", 4, u"many"},
  };
  // The 0xE9 byte comes back as the UTF-8 form of U+00E9. Number texts skip leading blanks, take a
  // sign and stop at the first other character, and -1 wraps to 4294967295.
  std::vector<std::string> expected = {"Deep\\Er\\Name SZ x", "Caf\xC3\xA9 SZ y", "Negative DWORD 4294967295",
                                       "Trailing DWORD 42", "Words DWORD 0"};
  EXPECT_EQ(describeAll(planAdditionalValues(values, nullptr)), expected);
  // Only the last backslash splits the path, so "Deep\Er" is the subkey, and describe joins it
  // back for display.
  EXPECT_EQ(planAdditionalValues(values, nullptr)[0].subkey, u"Deep\\Er");
}

TEST(ProductRegistrationPlan, AnUnknownKindIsTheCorruptInstallerCode200) {
  // Any of these kinds makes the whole plan throw CorruptInstaller 200.
  for (uint8_t kind : {0, 3, 5, 255}) {
    ProductRegistrationInputs in = sampleProduct();
    in.additionalValues.push_back({"Odd", kind, u"x"});
    try {
      planProductRegistration(in, true, nullptr);
      // This is reached only when no exception was thrown.
      ADD_FAILURE() << "kind " << int(kind) << " was accepted";
    } catch (const CorruptInstaller& damaged) {
      EXPECT_EQ(damaged.number(), 200);
    }
  }
}

TEST(ProductRegistrationPlan, InstallDateIsTwoDigitsEach) {
  // Year, month and day become two digits each, the year taken modulo 100, so 2100 gives "00".
  EXPECT_EQ(formatInstallDate({2024, 3, 5}), "240305");
  EXPECT_EQ(formatInstallDate({1999, 12, 31}), "991231");
  EXPECT_EQ(formatInstallDate({2100, 1, 9}), "000109");
}

TEST(ProductRegistrationPlan, UninstallPathsJoinTheFoldersOnce) {
  ProductRegistrationInputs in;
  in.uninstallerFileName = u"uninstall.exe";
  struct Case {
    std::u16string location;
    std::u16string subdir;
    std::u16string uninstaller;
  };
  // A trailing backslash on the location is not doubled, and an empty subdir adds no separator.
  for (const Case& c : std::initializer_list<Case>{
           {u"C:\\App", u"", u"C:\\App\\uninstall.exe"},
           {u"C:\\App\\", u"data", u"C:\\App\\data\\uninstall.exe"},
           {u"D:\\", u"u", u"D:\\u\\uninstall.exe"},
       }) {
    in.installLocation = c.location;
    in.uninstallSubdir = c.subdir;
    EXPECT_EQ(uninstallerPathOf(in), c.uninstaller);
  }
  // The path and the product name are each wrapped in quotes, with quotes inside the name left as
  // they are; true adds " /a", as in QuietUninstallString.
  EXPECT_EQ(uninstallCommand(u"C:\\A b\\u.exe", u"A \"B\"", true), u"\"C:\\A b\\u.exe\" /a /u:\"A \"B\"\"");
}

TEST(ProductRegistrationTexts, ABlankNameNamesNoProduct) {
  EXPECT_TRUE(isUsableRegistrationName(u"Qorvex"));
  EXPECT_FALSE(isUsableRegistrationName(u""));
  // Blanks and tabs alone do not count as a name.
  EXPECT_FALSE(isUsableRegistrationName(u" \t"));
}

TEST(ProductRegistrationTexts, ReadBackAndFailureTexts) {
  EXPECT_TRUE(uninstallStringVerified(u"\"C:\\u.exe\" /u:\"P\"", u"\"C:\\u.exe\" /u:\"P\""));
  // An empty read-back fails even though the written command is not empty.
  EXPECT_FALSE(uninstallStringVerified(u"\"C:\\u.exe\" /u:\"P\"", u""));
  std::u16string longCommand(kUninstallStringReadLimit + 1, u'x');
  // A command longer than kUninstallStringReadLimit fails even when the read-back matches it
  // exactly.
  EXPECT_FALSE(uninstallStringVerified(longCommand, longCommand));

  EXPECT_EQ(registryValueFailureText(u"Build", u"Access is denied."),
            u"Failed to save data in registry key \"Build\": Access is denied.\r\n");
  EXPECT_EQ(registrationFailureText(u"Access is denied."),
            u"System error: Access is denied.\r\n\r\n"
            u"Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n");
  // With no system message, the "System error" line is left out and only the warning remains.
  EXPECT_EQ(registrationFailureText(u""),
            u"Unable to save the uninstall information to the registry.  Uninstall will not work properly.\r\n\r\n");
}

}  // namespace
}  // namespace tessaron
